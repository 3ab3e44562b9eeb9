#!/usr/bin/env bash
# Runs every libFuzzer target of build-fuzz for the given number of seconds each, seeded with
# the corpus workbooks of its format (or their parts) and the fixtures. A crash leaves its input in
# build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
corpus=${TABROVIA_CORPUS_DIR:-../shared/corpus}
status=0
for fuzzer in build-fuzz/tests/engines/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=build-fuzz/findings/$name
  seeds=build-fuzz/seeds/$name
  mkdir -p "$work" "$seeds"
  ext=${name#fuzz_}
  cp -f "$corpus"/*."$ext" "$seeds"/ 2>/dev/null || true
  cp -f tests/engines/fixtures/*."$ext" "$seeds"/ 2>/dev/null || true
  if [ "$name" = fuzz_pieces ] || [ "$name" = fuzz_scanner ]; then
    # Its inputs are parts: the worksheets and shared strings of the corpus workbooks.
    for book in "$corpus"/*.xlsx; do
      unzip -o -qq "$book" 'xl/worksheets/*.xml' 'xl/sharedStrings.xml' \
        -d "$seeds/$(basename "$book" .xlsx)" 2>/dev/null || true
    done
  fi
  if [ "$name" = fuzz_deflate ]; then
    # Its inputs are a byte that picks the chunk size, then raw deflate data: the corpus
    # workbooks' sheets deflated by gzip at two levels, its header and trailer cut off.
    for book in "$corpus"/*.xlsx; do
      for level in 1 9; do
        { printf '\007'; unzip -p "$book" 'xl/worksheets/sheet1.xml' 2>/dev/null | head -c 200000 |
            gzip -n "-$level" | tail -c +11 | head -c -8; } > "$seeds/$(basename "$book" .xlsx)-$level" || true
      done
    done
  fi
  echo "== $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$work/" "$work" "$seeds" || status=1
done
exit $status
