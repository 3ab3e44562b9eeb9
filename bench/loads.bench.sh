#!/usr/bin/env bash
# The transfer of the 200,000 x 10 workbook with no option given, into InnoDB and MyISAM,
# beside the ingest limit (the server's own LOAD DATA INFILE of the same rows from its own
# disk: no client, no network) and the mariadb client loading the --rows-per-insert 1000 dump
# of the same sheet. The tables' checksums are compared. Prints a markdown section;
# bench/run.sh collects it into RESULTS.md. Then the same on the test Galera cluster (InnoDB
# alone: a node refuses MyISAM), run by this script again under scripts/test-server.sh
# cluster-run, where the cluster's coordinates stand for the server's.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BENCH_BUILD_DIR:-build-bench}
convert=$bin/src/cli/tabrovia-convert
runs=${SERVER_RUNS:-3}
out=$PWD/bench/out/loads
mkdir -p "$out"
book=bench/out/mixed_200000x10.xlsx
[ -f "$book" ] || "$bin/bench/tabrovia_make_workbook" --rows 200000 --cols 10 --out "$book"

cluster=
if [ -n "${TABROVIA_TEST_CLUSTER_HOST:-}" ]; then
  cluster=yes
  TABROVIA_TEST_MYSQL_HOST=$TABROVIA_TEST_CLUSTER_HOST
  TABROVIA_TEST_MYSQL_PORT=${TABROVIA_TEST_CLUSTER_PORTS%%,*}
  TABROVIA_TEST_MYSQL_USER=$TABROVIA_TEST_CLUSTER_USER
  TABROVIA_TEST_MYSQL_PASSWORD=$TABROVIA_TEST_CLUSTER_PASSWORD
fi
engines=(InnoDB MyISAM)
[ -n "$cluster" ] && engines=(InnoDB)

echo "## tabrovia-convert: loads at the server's own speed${cluster:+, on a 3-node Galera cluster}"
echo
if [ -z "${TABROVIA_TEST_MYSQL_HOST:-}" ]; then
  echo "Left out: no private server (it runs under \`make bench\`)."
  exit 0
fi
export MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD TABROVIA_PASSWORD=$TABROVIA_TEST_MYSQL_PASSWORD
client=(mariadb --no-defaults --host="$TABROVIA_TEST_MYSQL_HOST" --port="$TABROVIA_TEST_MYSQL_PORT"
        --user="$TABROVIA_TEST_MYSQL_USER")
target=(--ssl-mode DISABLED --host "$TABROVIA_TEST_MYSQL_HOST" --port "$TABROVIA_TEST_MYSQL_PORT"
        --user "$TABROVIA_TEST_MYSQL_USER")
rows=199999

# timed LABEL COMMAND...: appends its wall time to $out/LABEL.runs.
timed() {
  local label=$1
  shift
  /usr/bin/time -f "%e" -o "$out/$label.time" "$@" >/dev/null
  cat "$out/$label.time" >> "$out/$label.runs"
}
median() {
  sort -g "$out/$1.runs" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
checksum() { "${client[@]}" -N -e "CHECKSUM TABLE $1" | cut -f2; }

rm -f "$out"/*.runs
declare -A sums
way=()
for engine in "${engines[@]}"; do
  e=${engine,,}
  dump=$out/rows1000_$e.SQL
  "$convert" --quiet --names --engine "$engine" --rows-per-insert 1000 -o "$dump" "$book"
  for i in $(seq "$runs"); do
    db=loads_bench_$$_$i
    "${client[@]}" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db"
    timed "transfer_$e" "$convert" --quiet --names --engine "$engine" "${target[@]}" \
      --database "$db" "$book"
    sums["transfer_$e"]=$(checksum "$db.new_table")
    # The server writes the rows to its own disk, then reads them back into a table alike. A
    # node of the cluster runs as another user: its file goes beside its data, which goes
    # with the cluster.
    rows_file=$out/rows_$e.tsv
    [ -n "$cluster" ] && rows_file=../tabrovia_bench_rows_$$_$i.tsv
    rm -f "$rows_file"
    "${client[@]}" -e "SELECT * INTO OUTFILE '$rows_file' FROM $db.new_table;
                       CREATE TABLE $db.ingest LIKE $db.new_table"
    timed "ingest_$e" "${client[@]}" "$db" -e "LOAD DATA INFILE '$rows_file' INTO TABLE ingest"
    sums["ingest_$e"]=$(checksum "$db.ingest")
    "${client[@]}" -e "DROP DATABASE $db; CREATE DATABASE $db"
    timed "client_$e" "${client[@]}" "$db" -e "source $dump"
    sums["client_$e"]=$(checksum "$db.new_table")
    "${client[@]}" -e "DROP DATABASE $db"
  done
  # How the transfer went, from its closing line.
  db=loads_bench_$$_way
  "${client[@]}" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db"
  way[${#way[@]}]="$engine: $("$convert" --names --engine "$engine" "${target[@]}" --database "$db" "$book" 2>&1 | sed -n 's/.* by //p')"
  "${client[@]}" -e "DROP DATABASE $db"
done 2>/dev/null

# Where the server's local_infile is OFF (MySQL 8's default, many managed servers): auto's
# way on MariaDB, the array binding, beside batched INSERTs.
"${client[@]}" -e "SET GLOBAL local_infile = 0"
for method in bulk insert; do
  for i in $(seq "$runs"); do
    db=loads_bench_$$_$i
    "${client[@]}" -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db"
    timed "off_$method" "$convert" --quiet --names --engine InnoDB --load-method "$method" \
      "${target[@]}" --database "$db" "$book"
    sums["off_$method"]=$(checksum "$db.new_table")
    "${client[@]}" -e "DROP DATABASE $db"
  done
done 2>/dev/null
"${client[@]}" -e "SET GLOBAL local_infile = 1"

echo "The 200,000 x 10 workbook of the readers' benchmark ($rows rows) sent with no option" \
     "but the engine, beside the server's own LOAD DATA INFILE of the same rows from its own" \
     "disk (the ingest limit: no client, no network) and the mariadb client loading the" \
     "--rows-per-insert 1000 dump. Wall times, medians of $runs runs, in one session."
echo
echo "| engine | transfer (s) | server's LOAD DATA INFILE (s) | client, 1,000-row dump (s) | transfer / ingest (aim ≤ 1.3x) | transfer / client (aim ≤ 0.6x) | rows/s |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for engine in "${engines[@]}"; do
  e=${engine,,}
  awk -v en="$engine" -v t="$(median "transfer_$e")" -v i="$(median "ingest_$e")" \
      -v c="$(median "client_$e")" -v rows="$rows" 'BEGIN {
    printf "| %s | %.2f | %.2f | %.2f | %.2fx | %.2fx | %.0f |\n", en, t, i, c, t / i, t / c, rows / t
  }'
done
echo
same=yes
for engine in "${engines[@],,}"; do
  for k in ingest client; do
    [ "${sums[transfer_$engine]}" = "${sums[${k}_$engine]}" ] || same=no
  done
done
echo "With the server's local_infile OFF, into InnoDB: MariaDB's array binding (\`--load-method" \
     "bulk\`, auto's way there) $(median off_bulk) s, batched INSERTs (\`--load-method insert\`)" \
     "$(median off_insert) s: $(awk -v b="$(median off_bulk)" -v i="$(median off_insert)" \
     'BEGIN { printf "%.2fx", b / i }') of the INSERTs' time, $(awk -v b="$(median off_bulk)" \
     -v i="$(median ingest_innodb)" 'BEGIN { printf "%.2fx", b / i }') of the ingest's; CHECKSUM" \
     "TABLE $([ "${sums[off_bulk]}" = "${sums[transfer_innodb]}" ] &&
               [ "${sums[off_insert]}" = "${sums[transfer_innodb]}" ] && echo equal ||
               echo "NOT EQUAL") to the other ways'."
echo
echo "The transfer went by: $(printf '%s; ' "${way[@]}" | sed 's/; $//'). CHECKSUM TABLE of the transfer's, the ingest's and the" \
     "client's tables, each engine: $([ "$same" = yes ] && echo equal || echo "NOT EQUAL")."

if [ -z "$cluster" ]; then
  echo
  if [ -e /usr/lib/galera/libgalera_smm.so ]; then
    bash scripts/test-server.sh cluster-run "$bin/galera" -- bash bench/loads.bench.sh ||
      echo "The Galera cluster did not start: its run is left out."
  else
    echo "Galera is not installed: the cluster's run is left out."
  fi
fi
