#!/usr/bin/env bash
# The value check's cost: tabrovia-convert writing the dump of the 200,000 x 10 workbook with
# the check (the default) beside the same dump with --no-check, once with every field
# VARCHAR(255) and once with the types proposed from the data (aim: the check adds at most
# 10%). Both write the same bytes. Prints a markdown section; bench/run.sh collects it into
# RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BENCH_BUILD_DIR:-build-bench}
convert=$bin/src/cli/tabrovia-convert
runs=${RUNS:-9}
out=bench/out/value_check
mkdir -p "$out"
book=bench/out/mixed_200000x10.xlsx
[ -f "$book" ] || "$bin/bench/tabrovia_make_workbook" --rows 200000 --cols 10 --out "$book"

# measure LABEL COMMAND...: runs it once and appends "wall cpu" to $out/LABEL.runs.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S" -o "$out/$label.time" "$@" >/dev/null
  awk '{ print $1, $2 + $3 }' "$out/$label.time" >> "$out/$label.runs"
}

median() {  # median of column $1 of $out/$2.runs
  awk -v c="$1" '{ print $c }' "$out/$2.runs" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rm -f "$out"/*.runs
for _ in $(seq "$runs"); do
  for types in plain typed; do
    detect=()
    [ "$types" = typed ] && detect=(--detect-types)
    # Each run writes a new file, as truncating the last run's would wait for the disk.
    rm -f "$out/unchecked_$types.SQL" "$out/checked_$types.SQL"
    measure "unchecked_$types" "$convert" --quiet --names "${detect[@]}" --no-check \
      -o "$out/unchecked_$types.SQL" "$book"
    measure "checked_$types" "$convert" --quiet --names "${detect[@]}" \
      -o "$out/checked_$types.SQL" "$book"
  done
done
for types in plain typed; do
  cmp -s "$out/unchecked_$types.SQL" "$out/checked_$types.SQL" ||
    { echo "the checked and unchecked $types dumps differ" >&2; exit 1; }
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0) ? a / b : 0 }'; }

echo "## tabrovia-convert: the value check"
echo
echo "The 200,000 x 10 workbook dumped with the value check (the default) and with --no-check;"
echo "medians of $runs runs, the two taking turns. *CPU* is user + system time. Both dumps are"
echo "byte-identical. Aim: the check adds at most 10% (1.10x). The readers keep facts of each"
echo "column as they read the sheet (kinds, longest text, least and greatest number); the check"
echo "looks at single cells only in the columns those facts leave unsure, none in this workbook."
echo
echo "| fields | --no-check wall (s) | CPU (s) | checked wall (s) | CPU (s) | wall ratio | CPU ratio |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for types in plain typed; do
  uw=$(median 1 "unchecked_$types"); uc=$(median 2 "unchecked_$types")
  cw=$(median 1 "checked_$types"); cc=$(median 2 "checked_$types")
  label="every field VARCHAR(255)"
  [ "$types" = typed ] && label="types proposed (--detect-types)"
  echo "| $label | $uw | $uc | $cw | $cc | $(ratio "$cw" "$uw") | $(ratio "$cc" "$uc") |"
done
