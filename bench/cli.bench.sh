#!/usr/bin/env bash
# tabrovia-convert on the 200,000 x 10 workbook of the readers' benchmark: writing the dump
# beside the inflate-only floor (unzip -p of the sheet part and the shared strings), the same
# dump with the field types proposed from the data (aim: at most 1.2 times the plain dump),
# and sending it to the private server beside the mariadb client running the same dump into
# an empty database. Prints a markdown section; bench/run.sh collects it into RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BENCH_BUILD_DIR:-build-bench}
convert=$bin/src/cli/tabrovia-convert
runs=${RUNS:-5}
server_runs=${SERVER_RUNS:-3}
out=bench/out/cli
mkdir -p "$out"

book=bench/out/mixed_200000x10.xlsx
[ -f "$book" ] || "$bin/bench/tabrovia_make_workbook" --rows 200000 --cols 10 --out "$book"
dump=$out/mixed_200000x10.SQL

# measure LABEL COMMAND...: runs it once with standard output discarded and appends
# "wall cpu peak-KiB" to $out/LABEL.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$out/$label.time" "$@" >/dev/null
  awk '{ print $1, $2 + $3, $4 }' "$out/$label.time" >> "$out/$label.runs"
}

median() {  # median of column $1 of $out/$2.runs
  awk -v c="$1" '{ print $c }' "$out/$2.runs" | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rm -f "$out"/*.runs
for _ in $(seq "$runs"); do
  measure floor unzip -p "$book" xl/worksheets/sheet1.xml xl/sharedStrings.xml
  measure dump "$convert" --quiet --names -o "$dump" "$book"
  measure typed "$convert" --quiet --names --detect-types -o "$out/typed.SQL" "$book"
done
rows=$(grep -o 'insert into ' "$dump" | wc -l)

server=no
if [ -n "${TABROVIA_TEST_MYSQL_HOST:-}" ]; then
  server=yes
  # Both read the password from the environment, never from the command line.
  export MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD TABROVIA_PASSWORD=$TABROVIA_TEST_MYSQL_PASSWORD
  client=(mariadb --no-defaults --host="$TABROVIA_TEST_MYSQL_HOST"
          --port="$TABROVIA_TEST_MYSQL_PORT" --user="$TABROVIA_TEST_MYSQL_USER")
  for i in $(seq "$server_runs"); do
    db=cli_bench_$$_$i
    "${client[@]}" -e "CREATE DATABASE $db"
    measure client "${client[@]}" "$db" -e "source $dump"
    "${client[@]}" -e "DROP DATABASE $db; CREATE DATABASE $db"
    measure transfer "$convert" --quiet --names --host "$TABROVIA_TEST_MYSQL_HOST" \
      --port "$TABROVIA_TEST_MYSQL_PORT" --user "$TABROVIA_TEST_MYSQL_USER" --database "$db" "$book"
    sent=$("${client[@]}" -N -e "SELECT COUNT(*) FROM $db.new_table")
    "${client[@]}" -e "DROP DATABASE $db"
    [ "$sent" = "$rows" ] || { echo "cli.bench: the transfer sent $sent rows of $rows" >&2; exit 1; }
  done
fi

line() {  # line LABEL DESCRIPTION [BASELINE-LABEL]; the floor converts no rows
  awk -v what="$2" -v wall="$(median 1 "$1")" -v cpu="$(median 2 "$1")" -v kib="$(median 3 "$1")" \
      -v base_wall="${3:+$(median 1 "${3:-}")}" -v base_cpu="${3:+$(median 2 "${3:-}")}" \
      -v rows="$rows" -v floor="$([ "$1" = floor ] && echo 1)" 'BEGIN {
    wall_ratio = base_wall == "" ? "" : sprintf("%.2fx", wall / base_wall)
    cpu_ratio = base_cpu == "" ? "" : sprintf("%.2fx", cpu / base_cpu)
    rate = floor ? "" : sprintf("%.0f", rows / wall)
    printf "| %s | %.2f | %.2f | %s | %s | %s | %.1f |\n", what, wall, cpu, wall_ratio, cpu_ratio,
      rate, kib / 1024
  }'
}

echo "## tabrovia-convert: dump file and transfer"
echo
echo "The 200,000 x 10 workbook of the readers' benchmark ($(du -m "$book" | cut -f1) MB," \
     "$rows rows with data under a row of column names). Medians of $runs runs (server:" \
     "$server_runs). Ratios are to the line above; *CPU* is user + system time of the timed" \
     "process (for the client and the transfer, not the server's), steadier than the wall clock" \
     "when the machine is shared. Peak memory is the timed process's" \
     "maximum resident set."
echo
echo "| run | wall (s) | CPU (s) | wall ratio | CPU ratio | rows/s | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|---:|---:|"
line floor "unzip -p of the sheet part and the shared strings (inflate floor)"
line dump "tabrovia-convert -o (the dump file)" floor
line typed "tabrovia-convert --detect-types -o (types proposed from the data; aim: at most 1.20x)" dump
if [ "$server" = yes ]; then
  line client "mariadb client running that dump into an empty database"
  line transfer "tabrovia-convert --host (the transfer)" client
else
  echo
  echo "Server runs left out: no private server (they run under \`make bench\`)."
fi
