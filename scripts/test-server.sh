#!/usr/bin/env bash
# A private MariaDB server for the tests and the benchmarks: its own data directory, its own
# socket, TCP on 127.0.0.1 only at a free port, and a root login whose password this script
# sets. Nothing of the machine's own MariaDB is used or touched.
#
#   test-server.sh start [DIR]      install a fresh data directory in DIR and start the server
#   test-server.sh stop [DIR]       stop the server started in DIR (by its pid)
#   test-server.sh env [DIR]        print the export lines of its coordinates:
#                                   TABROVIA_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD, _SOCKET,
#                                   and _SSL_CA, the CA that signed its TLS certificate
#   test-server.sh run [DIR] -- COMMAND...
#                                   start, run COMMAND with the coordinates exported, stop
#                                   (also when COMMAND fails or is interrupted); COMMAND's status
#   test-server.sh cluster-start|cluster-stop|cluster-env [DIR]
#   test-server.sh cluster-run [DIR] -- COMMAND...
#                                   the same for a 3-node Galera cluster on 127.0.0.1 (galera-4,
#                                   rsync state transfer; started by root, the nodes run as the
#                                   mysql user); its coordinates are TABROVIA_TEST_CLUSTER_HOST,
#                                   _PORTS (three, separated by commas), _USER and _PASSWORD.
#                                   DIR defaults to build/galera; the nodes' data is in a private
#                                   folder under /tmp, removed when the cluster stops.
#
# DIR defaults to build/mariadb under the project. A server that does not start fails with its
# log shown.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
command=${1:-}
shift || true
case "$command" in
  cluster-*) dir=$project/build/galera ;;
  *) dir=$project/build/mariadb ;;
esac
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  dir=$1
  shift
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data=$dir/data
socket=$dir/mysqld.sock
pidfile=$dir/mysqld.pid
log=$dir/server.log
envfile=$dir/env

# The pid of the mariadbd that wrote the pid file $1, while it runs.
pid_of() {
  local file=$1
  [ -s "$file" ] || return 1
  local pid
  pid=$(cat "$file")
  kill -0 "$pid" 2>/dev/null || return 1
  # A pid file left by a server that died may name an unrelated process by now.
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "mariadbd.*--pid-file=$file" || return 1
  echo "$pid"
}

server_pid() { pid_of "$pidfile"; }

# Stops the server of pid $1: TERM, then KILL when it has not stopped within 30 s.
stop_pid() {
  local pid=$1
  kill -TERM "$pid"
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "test-server: the server (pid $pid) did not stop in 30 s; killing it" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

# A CA and a server certificate signed by it, for 127.0.0.1 and localhost, made afresh for
# each start so that the TLS tests verify a chain they did not have before.
make_certificates() {
  local tls=$dir/tls
  rm -rf "$tls"
  mkdir -p "$tls"
  (
    cd "$tls"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tabrovia test CA" \
      -keyout ca-key.pem -out ca.pem
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" \
      -keyout server-key.pem -out server.csr
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >san.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
      -extfile san.ext -out server-cert.pem
  ) >"$dir/tls.log" 2>&1 || { echo "test-server: openssl failed" >&2; cat "$dir/tls.log" >&2; return 1; }
}

new_password() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'; }

# root over TCP from 127.0.0.1 (no name resolution, so 'localhost' would not match it), with
# the password $2, set through the socket $1; a fresh password for each start.
set_root_password() {
  mariadb --no-defaults --socket="$1" --user=root <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$2';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$2';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
}

show_log() {
  echo "--- $log" >&2
  tail -n 60 "$log" >&2 2>/dev/null || true
}

port_in_use() {
  ss -ltnH "sport = :$1" 2>/dev/null | grep -q .
}

stop_server() {
  local pid
  if pid=$(server_pid); then stop_pid "$pid"; fi
  rm -f "$pidfile" "$envfile"
}

# Waits until the server answers on its socket; fails when it exits or takes over a minute.
wait_ready() {
  local pid=$1
  for _ in $(seq 1 600); do
    if ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    if mariadb-admin --no-defaults --socket="$socket" --user=root --connect-timeout=2 \
         ping >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

start_server() {
  if server_pid >/dev/null; then
    echo "test-server: already running in $dir" >&2
    return 0
  fi
  rm -rf "$data" "$socket" "$pidfile" "$envfile" "$log" "$dir/install.log" "$dir/tmp"
  # Temporary tables go to a folder of the server's own: in a /tmp shared with other servers
  # (other checkouts, other sandboxes) their names can meet, and the install then fails with
  # "Could not remove temporary table".
  mkdir -p "$data" "$dir/tmp"
  # mariadbd refuses to run as root unless told to; it then keeps the caller's identity.
  local user
  user=$(id -un)
  if ! mariadb-install-db --no-defaults --datadir="$data" --tmpdir="$dir/tmp" --user="$user" \
         --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1; then
    echo "test-server: mariadb-install-db failed" >&2
    cat "$dir/install.log" >&2
    return 1
  fi

  make_certificates || return 1
  local port pid attempt
  for attempt in 1 2 3 4 5; do
    port=$(( 20000 + RANDOM % 40000 ))
    port_in_use "$port" && continue
    mariadbd --no-defaults --datadir="$data" --tmpdir="$dir/tmp" --user="$user" --socket="$socket" \
      --pid-file="$pidfile" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
      --log-error="$log" --skip-log-bin --innodb-buffer-pool-size=64M \
      --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
      --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server-cert.pem" \
      --ssl-key="$dir/tls/server-key.pem" \
      </dev/null >>"$log" 2>&1 &
    pid=$!
    if wait_ready "$pid"; then
      echo "$pid" >"$pidfile"
      break
    fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Another program may have taken the port between the test and the bind: try another.
    if grep -q 'Bind on TCP/IP port' "$log" && [ "$attempt" -lt 5 ]; then continue; fi
    echo "test-server: mariadbd did not start" >&2
    show_log
    return 1
  done
  [ -n "${pid:-}" ] && [ -s "$pidfile" ] || { echo "test-server: no free port found" >&2; return 1; }

  local password
  password=$(new_password)
  if ! set_root_password "$socket" "$password" >>"$log" 2>&1; then
    echo "test-server: could not set the root password" >&2
    show_log
    stop_server
    return 1
  fi
  (
    umask 077
    cat >"$envfile" <<ENV
export TABROVIA_TEST_MYSQL_HOST=127.0.0.1
export TABROVIA_TEST_MYSQL_PORT=$port
export TABROVIA_TEST_MYSQL_USER=root
export TABROVIA_TEST_MYSQL_PASSWORD=$password
export TABROVIA_TEST_MYSQL_SOCKET=$socket
export TABROVIA_TEST_MYSQL_SSL_CA=$dir/tls/ca.pem
ENV
  )
  echo "test-server: MariaDB running on 127.0.0.1:$port (pid $(cat "$pidfile"), data in $dir)" >&2
}

# --- The Galera cluster: three nodes, each with its own data directory, socket, SQL port,
# group communication port, incremental state transfer port and rsync state transfer port.
#
# The nodes' folders are not in DIR but in a private folder under the system's temporary
# folder, owned by the nodes' user: started by root, the nodes run as the mysql user, which
# can't enter a checkout in a home folder of mode 0700 (mariadb-install-db then fails on
# aria_log_control). DIR/cluster-home names the folder.
cluster_home() { cat "$dir/cluster-home" 2>/dev/null || true; }

node_pidfile() { echo "$(cluster_home)/node$1/mariadbd.pid"; }

node_pid() { pid_of "$(node_pidfile "$1")"; }

stop_cluster() {
  local n pid home
  # The last node to start goes first, so that the first keeps the cluster's state to the end.
  for n in 3 2 1; do
    if pid=$(node_pid "$n"); then stop_pid "$pid"; fi
  done
  home=$(cluster_home)
  # Only a folder this script made: the name is read from a file.
  case "$home" in
    */tabrovia-galera.*) rm -rf "$home" ;;
  esac
  rm -f "$envfile" "$dir/cluster-home"
}

# Three free ports in a row from a random base, four for each node.
pick_cluster_ports() {
  local attempt base p busy
  for attempt in $(seq 1 20); do
    base=$(( 20000 + RANDOM % 40000 ))
    busy=0
    for p in $(seq "$base" $(( base + 11 ))); do
      port_in_use "$p" && { busy=1; break; }
    done
    [ "$busy" -eq 0 ] && { echo "$base"; return 0; }
  done
  return 1
}

# Waits until node N says it is Synced with the others; fails when it exits or takes over two
# minutes (a joining node first copies the data of another).
wait_synced() {
  local n=$1 pid=$2
  for _ in $(seq 1 1200); do
    kill -0 "$pid" 2>/dev/null || return 1
    if mariadb --no-defaults --socket="$(cluster_home)/node$n/mysqld.sock" --user=root \
         --password="$cluster_password" -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" \
         2>/dev/null | grep -q Synced; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

start_node() {
  local n=$1 base=$2 first=${3:-}
  local sql=$(( base + (n - 1) * 4 )) gcomm=$(( base + (n - 1) * 4 + 1 ))
  local ist=$(( base + (n - 1) * 4 + 2 )) sst=$(( base + (n - 1) * 4 + 3 ))
  local members="127.0.0.1:$(( base + 1 )),127.0.0.1:$(( base + 5 )),127.0.0.1:$(( base + 9 ))"
  local node
  node=$(cluster_home)/node$n
  mariadbd --no-defaults --datadir="$node/data" --user="$node_user" \
    --socket="$node/mysqld.sock" --pid-file="$(node_pidfile "$n")" --port="$sql" \
    --bind-address=127.0.0.1 --skip-name-resolve --log-error="$node/server.log" \
    --innodb-buffer-pool-size=32M --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_general_ci \
    --wsrep-on=ON --wsrep-provider=/usr/lib/galera/libgalera_smm.so \
    --wsrep-cluster-name=tabrovia-test --wsrep-node-name="node$n" \
    --wsrep-cluster-address="gcomm://$members" --wsrep-node-address="127.0.0.1:$gcomm" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$gcomm;ist.recv_addr=127.0.0.1:$ist;gcache.size=32M" \
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$sst" \
    --wsrep-sst-auth="root:$cluster_password" \
    --binlog-format=ROW --innodb-autoinc-lock-mode=2 $first \
    </dev/null >>"$node/server.log" 2>&1 &
  local pid=$!
  if ! wait_synced "$n" "$pid"; then
    echo "test-server: Galera node $n did not start" >&2
    tail -n 60 "$node/server.log" >&2
    return 1
  fi
  echo "$sql"
}

start_cluster() {
  if node_pid 1 >/dev/null; then
    echo "test-server: a cluster is already running in $dir" >&2
    return 0
  fi
  local n base home
  stop_cluster
  home=$(mktemp -d /tmp/tabrovia-galera.XXXXXX)
  echo "$home" >"$dir/cluster-home"
  for n in 1 2 3; do
    mkdir -p "$home/node$n/data"
  done
  # mariadbd refuses to run as root unless told to; anyone else runs the nodes as themselves.
  if [ "$(id -u)" -eq 0 ]; then
    node_user=mysql
    chown -R mysql:mysql "$home"
  else
    node_user=$(id -un)
  fi
  if ! mariadb-install-db --no-defaults --datadir="$home/node1/data" \
         --user="$node_user" --auth-root-authentication-method=normal --skip-test-db \
         >"$dir/install.log" 2>&1; then
    echo "test-server: mariadb-install-db failed" >&2
    cat "$dir/install.log" >&2
    stop_cluster
    return 1
  fi
  base=$(pick_cluster_ports) || {
    echo "test-server: no free ports for the cluster" >&2
    stop_cluster
    return 1
  }
  cluster_password=''
  local ports port
  port=$(start_node 1 "$base" --wsrep-new-cluster) || { stop_cluster; return 1; }
  ports=$port
  # The password is set on the first node before the others join: they copy its data.
  local password
  password=$(new_password)
  if ! set_root_password "$home/node1/mysqld.sock" "$password"; then
    echo "test-server: could not set the cluster's root password" >&2
    stop_cluster
    return 1
  fi
  cluster_password=$password
  for n in 2 3; do
    port=$(start_node "$n" "$base") || { stop_cluster; return 1; }
    ports=$ports,$port
  done
  (
    umask 077
    cat >"$envfile" <<ENV
export TABROVIA_TEST_CLUSTER_HOST=127.0.0.1
export TABROVIA_TEST_CLUSTER_PORTS=$ports
export TABROVIA_TEST_CLUSTER_USER=root
export TABROVIA_TEST_CLUSTER_PASSWORD=$password
ENV
  )
  echo "test-server: Galera cluster of 3 nodes on 127.0.0.1:$ports (data in $home)" >&2
}

# Runs "$@" with the coordinates in $envfile exported, stopping with `stop` when it ends or a
# signal comes; its status.
run_with() {
  local stop=$1
  shift
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || { echo "test-server: run needs a command" >&2; exit 2; }
  trap "$stop" EXIT
  # shellcheck disable=SC1090
  source "$envfile"
  # The command runs in the background so that a signal reaches this script at once (bash
  # holds traps while a foreground child runs); it is passed on, then the server stops.
  "$@" &
  child=$!
  trap 'kill -TERM "$child" 2>/dev/null; exit 130' INT
  trap 'kill -TERM "$child" 2>/dev/null; exit 143' TERM
  status=0
  wait "$child" || status=$?
  exit $status
}

case "$command" in
  start) start_server ;;
  stop) stop_server ;;
  env)
    if ! server_pid >/dev/null || [ ! -s "$envfile" ]; then
      echo "test-server: no server running in $dir" >&2
      exit 1
    fi
    cat "$envfile"
    ;;
  run)
    start_server
    run_with stop_server "$@"
    ;;
  cluster-start) start_cluster ;;
  cluster-stop) stop_cluster ;;
  cluster-env)
    if ! node_pid 1 >/dev/null || [ ! -s "$envfile" ]; then
      echo "test-server: no cluster running in $dir" >&2
      exit 1
    fi
    cat "$envfile"
    ;;
  cluster-run)
    start_cluster
    run_with stop_cluster "$@"
    ;;
  *)
    echo "usage: $0 start|stop|env [DIR] | run [DIR] -- COMMAND..." >&2
    echo "       $0 cluster-start|cluster-stop|cluster-env [DIR] | cluster-run [DIR] -- COMMAND..." >&2
    exit 2
    ;;
esac
