#!/usr/bin/env bash
# tabrovia-convert on the workbooks of the readers' benchmark (200,000 x 10 and 20,000 x 100):
# writing the dump beside the inflate-only floor (unzip -p of the sheet part and the shared
# strings), and the dump's statements written alone, one write() each as the dump file once
# delivered them, beside the same bytes in the 64 KiB writes it now gathers them into; the first's dump with the field types proposed
# from the data (aim: at most 1.2 times the plain dump); sending the first to the private
# server beside the mariadb client running the same dump into an empty database; then the
# same with 1,000 rows to an INSERT, the transfer beside the per-row one and the client's load
# of that dump beside its load of the per-row dump, with the tables' checksums compared.
# Prints a markdown section; bench/run.sh collects it into RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BENCH_BUILD_DIR:-build-bench}
convert=$bin/src/cli/tabrovia-convert
runs=${RUNS:-9}
server_runs=${SERVER_RUNS:-3}
out=bench/out/cli
mkdir -p "$out"

shapes=(200000x10 20000x100)
for shape in "${shapes[@]}"; do
  [ -f "bench/out/mixed_$shape.xlsx" ] || "$bin/bench/tabrovia_make_workbook" --rows "${shape%x*}" \
    --cols "${shape#*x}" --out "bench/out/mixed_$shape.xlsx"
done
book=bench/out/mixed_200000x10.xlsx
dump=$out/mixed_200000x10.SQL
dump1000=$out/mixed_200000x10.rows1000.SQL

# measure LABEL COMMAND...: runs it once with standard output discarded and appends
# "wall cpu peak-KiB" to $out/LABEL.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$out/$label.time" "$@" >/dev/null
  awk '{ print $1, $2 + $3, $4 }' "$out/$label.time" >> "$out/$label.runs"
}

median() {  # median of column $1 of $out/$2.runs; nothing where the runs have no such column
  awk -v c="$1" '$c != "" { print $c }' "$out/$2.runs" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rm -f "$out"/*.runs
for _ in $(seq "$runs"); do
  for shape in "${shapes[@]}"; do
    measure "floor_$shape" unzip -p "bench/out/mixed_$shape.xlsx" xl/worksheets/sheet1.xml xl/sharedStrings.xml
    # A hundred VARCHAR(255) fields make a row wider than a server takes: the value check
    # refuses that table, so its dump is made without the check.
    check=()
    [ "$shape" = 20000x100 ] && check=(--no-check)
    # Each run writes a new file: truncating the last run's 50 MB while the system still
    # writes it back would make the run wait for the disk.
    rm -f "$out/mixed_$shape.SQL"
    measure "dump_$shape" "$convert" --quiet --names "${check[@]}" -o "$out/mixed_$shape.SQL" "bench/out/mixed_$shape.xlsx"
    # The same statements written alone, one write() each, then in 64 KiB writes: what the
    # dump file's delivery costs by itself ("wall cpu" of each, the number of writes last).
    "$bin/bench/statement_writes" "$out/mixed_$shape.SQL" "$out/writes.SQL" > "$out/writes.time"
    sed -n 1p "$out/writes.time" | cut -d' ' -f1,2 >> "$out/writes_$shape.runs"
    sed -n 2p "$out/writes.time" | cut -d' ' -f1,2 >> "$out/blocks_$shape.runs"
  done
  rm -f "$out/typed.SQL"
  measure typed "$convert" --quiet --names --detect-types -o "$out/typed.SQL" "$book"
done
"$convert" --quiet --names --rows-per-insert 1000 -o "$dump1000" "$book"
declare -A rows_of
for shape in "${shapes[@]}"; do
  rows_of[$shape]=$(grep -o 'insert into ' "$out/mixed_$shape.SQL" | wc -l)
done
rows=${rows_of[200000x10]}

server=no
if [ -n "${TABROVIA_TEST_MYSQL_HOST:-}" ]; then
  server=yes
  # Both read the password from the environment, never from the command line.
  export MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD TABROVIA_PASSWORD=$TABROVIA_TEST_MYSQL_PASSWORD
  client=(mariadb --no-defaults --host="$TABROVIA_TEST_MYSQL_HOST"
          --port="$TABROVIA_TEST_MYSQL_PORT" --user="$TABROVIA_TEST_MYSQL_USER")
  # Both sides unencrypted, as the client runs by default: the figures compare the ways of
  # sending, not TLS.
  target=(--ssl-mode DISABLED --host "$TABROVIA_TEST_MYSQL_HOST" --port "$TABROVIA_TEST_MYSQL_PORT"
          --user "$TABROVIA_TEST_MYSQL_USER")
  checksums=()
  # load LABEL DB COMMAND...: runs it into a fresh database DB, checks the row count, and
  # keeps the table's checksum.
  load() {
    local label=$1 db=$2
    shift 2
    "${client[@]}" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db"
    measure "$label" "$@"
    local sent
    sent=$("${client[@]}" -N -e "SELECT COUNT(*) FROM $db.new_table")
    [ "$sent" = "$rows" ] || { echo "cli.bench: $label put $sent rows of $rows" >&2; exit 1; }
    checksums+=("$("${client[@]}" -N -e "CHECKSUM TABLE $db.new_table" | cut -f2)")
    "${client[@]}" -e "DROP DATABASE $db"
  }
  for i in $(seq "$server_runs"); do
    db=cli_bench_$$_$i
    load client "$db" "${client[@]}" "$db" -e "source $dump"
    load transfer "$db" "$convert" --quiet --names --rows-per-insert 1 "${target[@]}" \
      --database "$db" "$book"
    load transfer1000 "$db" "$convert" --quiet --names --rows-per-insert 1000 "${target[@]}" \
      --database "$db" "$book"
    load client1000 "$db" "${client[@]}" "$db" -e "source $dump1000"
  done
  same_checksums=$(printf '%s\n' "${checksums[@]}" | sort -u | wc -l)
fi

line() {  # line LABEL DESCRIPTION [BASELINE-LABEL [ROWS]]; the floor converts no rows
  awk -v what="$2" -v wall="$(median 1 "$1")" -v cpu="$(median 2 "$1")" -v kib="$(median 3 "$1")" \
      -v base_wall="${3:+$(median 1 "${3:-}")}" -v base_cpu="${3:+$(median 2 "${3:-}")}" \
      -v rows="${4:-$rows}" -v floor="$(case $1 in floor*) echo 1 ;; esac)" 'BEGIN {
    wall_ratio = base_wall == "" ? "" : sprintf("%.2fx", wall / base_wall)
    cpu_ratio = base_cpu == "" ? "" : sprintf("%.2fx", cpu / base_cpu)
    rate = floor ? "" : sprintf("%.0f", rows / wall)
    peak = kib == "" ? "" : sprintf("%.1f", kib / 1024)
    printf "| %s | %.2f | %.2f | %s | %s | %s | %s |\n", what, wall, cpu, wall_ratio, cpu_ratio,
      rate, peak
  }'
}

echo "## tabrovia-convert: dump file and transfer"
echo
echo "The 200,000 x 10 workbook of the readers' benchmark ($(du -m "$book" | cut -f1) MB," \
     "$rows rows with data under a row of column names), and its 20,000 x 100 workbook for the" \
     "dump only (with --no-check: its hundred VARCHAR(255) fields make a row wider than a" \
     "server takes, which the value check refuses); each dump goes to a new file. Medians of $runs runs (server:" \
     "$server_runs). Ratios are to the line above, or to the base the line names; *CPU* is" \
     "user + system time of the timed process (for the client and the transfer, not the" \
     "server's), steadier than the wall clock when the machine is shared. Peak memory is the" \
     "timed process's maximum resident set."
echo
echo "| run | wall (s) | CPU (s) | wall ratio | CPU ratio | rows/s | peak memory (MB) |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for shape in "${shapes[@]}"; do
  line "floor_$shape" "$shape: unzip -p of the sheet part and the shared strings (inflate floor)"
  line "dump_$shape" "$shape: tabrovia-convert -o (the dump file; aim: at most 1.00x)" "floor_$shape" "${rows_of[$shape]}"
  line "writes_$shape" "$shape: its statements written alone, one write() each as the dump file once delivered them (ratio to the floor)" "floor_$shape" "${rows_of[$shape]}"
  line "blocks_$shape" "$shape: the same bytes written alone in 64 KiB writes, as the dump file now gathers them (ratio to the floor)" "floor_$shape" "${rows_of[$shape]}"
done
line typed "200000x10: tabrovia-convert --detect-types -o (types proposed from the data; ratio to the plain 200000x10 dump; aim: at most 1.20x)" dump_200000x10
if [ "$server" = yes ]; then
  line client "mariadb client running that dump into an empty database"
  line transfer "tabrovia-convert --host --rows-per-insert 1 (a statement a row, many to a round trip)" client
  line transfer1000 "tabrovia-convert --host --rows-per-insert 1000" transfer
  line client "mariadb client running the per-row dump (again, as the base of the next line)"
  line client1000 "mariadb client running the --rows-per-insert 1000 dump" client
  echo
  echo "Aims: the transfer at most 0.80x the client; with 1,000 rows to an INSERT at most 0.33x" \
       "the per-row transfer; the client's load of the 1,000-row dump at most 0.20x its load of" \
       "the per-row dump. CHECKSUM TABLE of all ${#checksums[@]} loaded tables:" \
       "$([ "$same_checksums" = 1 ] && echo "equal (${checksums[0]})" || echo "NOT EQUAL")."
else
  echo
  echo "Server runs left out: no private server (they run under \`make bench\`)."
fi
