#!/usr/bin/env bash
# The .xls reader on 65,000 x 10 mixed cells written by Spreadsheet::WriteExcel, beside the
# .xlsx reader on the same cells written by libxlsxwriter: open, activate, read every cell.
# Prints a markdown section; the workbooks are cached in bench/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build-bench/bench/xls_read_bench
runs=${XLS_BENCH_RUNS:-7}
xls=bench/out/xls_read.xls
xlsx=bench/out/xls_read.xlsx
mkdir -p bench/out
[ -s "$xls" ] || perl bench/xls_write.pl "$xls"
[ -s "$xlsx" ] || "$bench" to-xlsx "$xls" "$xlsx"

declare -A ms cpu cells failure
while read -r file rest; do
  if [[ $rest == failed* ]]; then
    failure[$file]=${rest#failed }
  else
    read -r ms[$file] cpu[$file] cells[$file] <<< "$rest"
  fi
done < <("$bench" time "$runs" "$xls" "$xlsx" 2>/dev/null)

size() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
row() {
  local label=$1 file=$2
  if [ -n "${failure[$file]:-}" ]; then
    echo "| $label | $(size "$file") | not measured: ${failure[$file]} | | |"
  else
    echo "| $label | $(size "$file") | ${ms[$file]} ms | ${cpu[$file]} ms | ${cells[$file]} |"
  fi
}

echo "## .xls reader: 65,000 x 10 mixed cells"
echo
echo "Open the workbook, activate its sheet, read every cell of the used range, in one process;"
echo "median of $runs runs, the two readers taking turns. *CPU* is the process's CPU time, steadier"
echo "when the machine is shared."
echo
echo "| reader | file | wall | CPU | used cells |"
echo "|---|---|---:|---:|---:|"
row ".xls (BIFF8, Spreadsheet::WriteExcel)" "$xls"
row ".xlsx (libxlsxwriter, same cells)" "$xlsx"
echo
if [ -n "${ms[$xls]:-}" ] && [ -n "${ms[$xlsx]:-}" ]; then
  awk -v a="${ms[$xls]}" -v b="${ms[$xlsx]}" -v c="${cpu[$xls]}" -v d="${cpu[$xlsx]}" \
    'BEGIN { printf "Ratio .xls / .xlsx: %.2f wall, %.2f CPU (aim: at most 0.50).\n", a / b, c / d }'
else
  echo "Ratio .xls / .xlsx: not measured."
fi
