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

declare -A ms cells failure
while read -r file rest; do
  if [[ $rest == failed* ]]; then
    failure[$file]=${rest#failed }
  else
    read -r ms[$file] cells[$file] <<< "$rest"
  fi
done < <("$bench" time "$runs" "$xls" "$xlsx" 2>/dev/null)

size() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
row() {
  local label=$1 file=$2
  if [ -n "${failure[$file]:-}" ]; then
    echo "| $label | $(size "$file") | not measured: ${failure[$file]} | |"
  else
    echo "| $label | $(size "$file") | ${ms[$file]} ms | ${cells[$file]} |"
  fi
}

echo "## .xls reader: 65,000 x 10 mixed cells"
echo
echo "Open the workbook, activate its sheet, read every cell of the used range; median of $runs runs, the two readers taking turns."
echo
echo "| reader | file | time | used cells |"
echo "|---|---|---|---|"
row ".xls (BIFF8, Spreadsheet::WriteExcel)" "$xls"
row ".xlsx (libxlsxwriter, same cells)" "$xlsx"
echo
if [ -n "${ms[$xls]:-}" ] && [ -n "${ms[$xlsx]:-}" ]; then
  awk -v a="${ms[$xls]}" -v b="${ms[$xlsx]}" \
    'BEGIN { printf "Ratio .xls / .xlsx: %.2f (aim: at most 0.50).\n", a / b }'
else
  echo "Ratio .xls / .xlsx: not measured."
fi
