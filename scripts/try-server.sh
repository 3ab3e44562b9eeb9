#!/usr/bin/env bash
# A MariaDB server to try Tabrovia on, for a machine that has none (or whose own lets root in
# through its socket only): started as the tests' server is (scripts/test-server.sh: its own
# data in build/try-server/, TCP on 127.0.0.1 only, nothing of the machine's own MariaDB used),
# with a database `shop` and a user `shop` whose password is made afresh at each start.
#
#   try-server.sh start   start it, unless it runs already; write build/try-server/my.cnf (a
#                         [client] group: socket, user, password, database) and print the
#                         commands that use it
#   try-server.sh stop    stop it (by its pid)
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
dir=$project/build/try-server
cnf=$dir/my.cnf
test_server=$project/scripts/test-server.sh

# A path as it is typed: from the project's folder (where make runs) relative, else whole.
typed() {
  if [ "$PWD" = "$project" ]; then realpath -m --relative-to="$project" "$1"; else echo "$1"; fi
}

print_use() {
  local port=$1
  local convert file workbook
  convert=$(typed "$project/build/src/cli/tabrovia-convert")
  file=$(typed "$cnf")
  workbook=$(typed "$project/build/sample/orders.xlsx")
  cat <<TEXT
Send the sample workbook (make sample) to the database shop:
  $convert --defaults-extra-file=$file --names --table orders $workbook
Look at the table:
  mariadb --defaults-extra-file=$file -e 'SELECT * FROM orders'
In the window (make run), on the server page: Host 127.0.0.1, Port $port, User shop, and the
password= line of $file as the Password; Connect, then pick shop.
Stop the server with: make try-server-stop
TEXT
}

# The port of the running server, from the coordinates test-server.sh keeps.
running_port() {
  bash "$test_server" env "$dir" 2>/dev/null | sed -n 's/^export TABROVIA_TEST_MYSQL_PORT=//p'
}

start() {
  local port
  if port=$(running_port) && [ -n "$port" ] && [ -s "$cnf" ]; then
    echo "try-server: already running on 127.0.0.1:$port (data in $(typed "$dir"))"
    print_use "$port"
    return 0
  fi
  bash "$test_server" start "$dir"
  local coordinates
  coordinates=$(bash "$test_server" env "$dir")
  eval "$coordinates"
  local password
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  # The root password goes by the environment of this one client, never on a command line
  # that others can list.
  MYSQL_PWD=$TABROVIA_TEST_MYSQL_PASSWORD mariadb --no-defaults \
    --socket="$TABROVIA_TEST_MYSQL_SOCKET" --user=root <<SQL
CREATE DATABASE IF NOT EXISTS shop CHARACTER SET utf8mb4;
CREATE USER 'shop'@'localhost' IDENTIFIED BY '$password';
CREATE USER 'shop'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON shop.* TO 'shop'@'localhost', 'shop'@'127.0.0.1';
SQL
  (
    umask 077
    cat >"$cnf" <<CNF
# The try server's login (make try-server), made afresh at each start.
[client]
socket=$TABROVIA_TEST_MYSQL_SOCKET
user=shop
password=$password
database=shop
CNF
  )
  echo "try-server: MariaDB for trying Tabrovia on 127.0.0.1:$TABROVIA_TEST_MYSQL_PORT, database shop, user shop (login in $(typed "$cnf"))"
  print_use "$TABROVIA_TEST_MYSQL_PORT"
}

stop() {
  bash "$test_server" stop "$dir"
  rm -f "$cnf"
  echo "try-server: stopped"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
