#!/usr/bin/env bash
# tabrovia-convert on the 200,000 x 10 workbook of the readers' benchmark: writing the dump
# beside the inflate-only floor (unzip -p of the sheet part and the shared strings), and
# sending it to the private server beside the mariadb client running the same dump into an
# empty database. Prints a markdown section; bench/run.sh collects it into RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-bench}
convert=$build/src/cli/tabrovia-convert
measure=$build/bench/measure_run
out=bench/out/cli
repeats=${CLI_BENCH_REPEATS:-5}
server_repeats=${CLI_BENCH_SERVER_REPEATS:-3}
mkdir -p "$out"

book=$(bash bench/bench-workbook.sh "$build")
sheet_part=xl/worksheets/sheet1.xml
strings_part=xl/sharedStrings.xml

# run_measured LABEL COMMAND...: runs it once, appends "seconds kib" to $out/LABEL.
run_measured() {
  local label=$1
  shift
  "$measure" "$@" 3>>"$out/$label.figures" >/dev/null
}

median() {  # the median of column $1 of file $2
  sort -n -k"$1","$1" "$2" | awk -v c="$1" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rm -f "$out"/*.figures
dump=$out/dump.SQL
for _ in $(seq "$repeats"); do
  run_measured floor unzip -p "$book" "$sheet_part" "$strings_part"
  run_measured dump "$convert" --quiet --names -o "$dump" "$book"
done
rows=$(grep -o 'insert into ' "$dump" | wc -l)

server=no
if [ -n "${TABROVIA_TEST_MYSQL_HOST:-}" ]; then
  server=yes
  export MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD TABROVIA_PASSWORD=$TABROVIA_TEST_MYSQL_PASSWORD
  client=(mariadb --no-defaults --host="$TABROVIA_TEST_MYSQL_HOST"
          --port="$TABROVIA_TEST_MYSQL_PORT" --user="$TABROVIA_TEST_MYSQL_USER")
  # The client reads the script as the converter wrote it, byte-order mark aside.
  tail -c +4 "$dump" > "$out/client.SQL"
  for i in $(seq "$server_repeats"); do
    db=cli_bench_$$_$i
    "${client[@]}" -e "CREATE DATABASE $db"
    run_measured transfer "$convert" --quiet --names --table new_table \
      --host "$TABROVIA_TEST_MYSQL_HOST" --port "$TABROVIA_TEST_MYSQL_PORT" \
      --user "$TABROVIA_TEST_MYSQL_USER" --database "$db" "$book"
    "${client[@]}" -e "DROP DATABASE $db; CREATE DATABASE $db"
    run_measured client "${client[@]}" "$db" < "$out/client.SQL"
    "${client[@]}" -e "DROP DATABASE $db"
  done
fi

row() {  # row LABEL NAME BASELINE-LABEL
  local s kib
  s=$(median 1 "$out/$1.figures")
  kib=$(median 2 "$out/$1.figures")
  local base ratio="1.00"
  if [ -n "$3" ]; then
    base=$(median 1 "$out/$3.figures")
    ratio=$(awk -v a="$s" -v b="$base" 'BEGIN { printf "%.2f", a / b }')
  fi
  printf '| %s | %s | %sx | %s | %s |\n' "$2" "$s" "$ratio" \
    "$(awk -v r="$rows" -v s="$s" 'BEGIN { printf "%.0f", r / s }')" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')"
}

echo "## tabrovia-convert"
echo
echo "Workbook: $(basename "$book") ($(du -k "$book" | cut -f1) KiB), $rows rows with data of 10 cells." \
     "Medians of $repeats runs (server: $server_repeats)."
echo
echo "| run | seconds | ratio | rows/s | peak MiB |"
echo "|---|---|---|---|---|"
row floor "unzip -p of the sheet part and shared strings (inflate floor)" ""
row dump "tabrovia-convert -o (dump file)" floor
if [ "$server" = yes ]; then
  row client "mariadb client running the dump into an empty database" ""
  row transfer "tabrovia-convert --host (transfer)" client
else
  echo
  echo "Server runs skipped: no private server (run through \`make bench\`)."
fi
