#!/usr/bin/env bash
# The .xlsx reader against the inflate-only floor: for each benchmark workbook, the time to
# open it, activate its sheet and read every cell of the used range (xlsx_read_bench), beside
# the time `unzip -p` takes only to inflate the sheet part and the shared strings. Prints a
# markdown section; bench/run.sh collects it into RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build-bench/bench
runs=${RUNS:-5}
mkdir -p bench/out

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "## .xlsx reader: whole sheet read against the inflate floor"
echo
echo "Median of $runs runs each. *Wall* is the clock; *CPU* is user + system time, steadier when"
echo "the machine is shared. The floor is \`unzip -p\` of the sheet part and the shared strings."
echo "Peak memory is the reader process's maximum resident set; the budget is 64 bytes a used"
echo "cell plus the inflated shared-strings part. The reader uses every core (here $(nproc)): each"
echo "part inflates on a thread of its own while its pieces are parsed side by side, so its CPU"
echo "time exceeds its wall time."
echo
echo "| workbook | used cells | XML inflated (MB) | floor wall (s) | floor CPU (s) | read wall (s) | read CPU (s) | CPU ratio | wall ratio | peak memory (MB) | budget (MB) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for shape in 200000x10 20000x100; do
  rows=${shape%x*}
  cols=${shape#*x}
  book=bench/out/mixed_$shape.xlsx
  [ -f "$book" ] || "$bin/tabrovia_make_workbook" --rows "$rows" --cols "$cols" --out "$book"
  parts="xl/worksheets/sheet1.xml xl/sharedStrings.xml"
  xml_bytes=$(unzip -l "$book" $parts | awk 'END {print $1}')
  sst_bytes=$(unzip -l "$book" xl/sharedStrings.xml | awk 'END {print $1}')
  floor_wall=() floor_cpu=() read_wall=() read_cpu=() read_rss=()
  for _ in $(seq "$runs"); do
    t=$( { /usr/bin/time -f "%e %U %S" unzip -p "$book" $parts >/dev/null; } 2>&1 )
    floor_wall+=("$(echo "$t" | awk '{print $1}')")
    floor_cpu+=("$(echo "$t" | awk '{print $2 + $3}')")
    read -r wall cpu rss cells _ < <("$bin/xlsx_read_bench" "$book")
    read_wall+=("$wall") read_cpu+=("$cpu") read_rss+=("$rss")
  done
  fw=$(printf '%s\n' "${floor_wall[@]}" | median)
  fc=$(printf '%s\n' "${floor_cpu[@]}" | median)
  rw=$(printf '%s\n' "${read_wall[@]}" | median)
  rc=$(printf '%s\n' "${read_cpu[@]}" | median)
  rss=$(printf '%s\n' "${read_rss[@]}" | median)
  awk -v book="mixed $shape" -v cells="$cells" -v xml="$xml_bytes" -v fw="$fw" -v fc="$fc" \
      -v rw="$rw" -v rc="$rc" -v rss="$rss" -v sst="$sst_bytes" 'BEGIN {
    printf "| %s | %d | %.1f | %.2f | %.2f | %.2f | %.2f | %.1fx | %.1fx | %.1f | %.1f |\n",
      book, cells, xml / 1e6, fw, fc, rw, rc, rc / fc, rw / fw, rss / 1024, (64 * cells + sst) / 1048576
  }'
done
