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
#
# DIR defaults to build/mariadb under the project. A server that does not start fails with its
# log shown.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
command=${1:-}
shift || true
dir=$project/build/mariadb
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

server_pid() {
  [ -s "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile")
  kill -0 "$pid" 2>/dev/null || return 1
  # A pid file left by a server that died may name an unrelated process by now.
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "mariadbd.*--pid-file=$pidfile" || return 1
  echo "$pid"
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

show_log() {
  echo "--- $log" >&2
  tail -n 60 "$log" >&2 2>/dev/null || true
}

port_in_use() {
  ss -ltnH "sport = :$1" 2>/dev/null | grep -q .
}

stop_server() {
  local pid
  if pid=$(server_pid); then
    kill -TERM "$pid"
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "test-server: the server (pid $pid) did not stop in 30 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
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
  rm -rf "$data" "$socket" "$pidfile" "$envfile" "$log" "$dir/install.log"
  mkdir -p "$data"
  # mariadbd refuses to run as root unless told to; it then keeps the caller's identity.
  local user
  user=$(id -un)
  if ! mariadb-install-db --no-defaults --datadir="$data" --user="$user" \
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
    mariadbd --no-defaults --datadir="$data" --user="$user" --socket="$socket" \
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

  # root over TCP from 127.0.0.1 (no name resolution, so 'localhost' would not match it),
  # with a fresh password for each start.
  local password
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  if ! mariadb --no-defaults --socket="$socket" --user=root >>"$log" 2>&1 <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
  then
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
    [ "${1:-}" = "--" ] && shift
    [ $# -gt 0 ] || { echo "test-server: run needs a command" >&2; exit 2; }
    start_server
    trap stop_server EXIT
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
    ;;
  *)
    echo "usage: $0 start|stop|env [DIR] | run [DIR] -- COMMAND..." >&2
    exit 2
    ;;
esac
