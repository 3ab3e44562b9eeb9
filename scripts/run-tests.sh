#!/usr/bin/env bash
# Runs every test of the normal build and of the sanitizer build under one private MariaDB
# server (scripts/test-server.sh), which is stopped when the tests end, pass or fail; then the
# tests labelled "cluster" of the normal build under a 3-node Galera cluster. Fails when a run
# fails or a server does not start.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
bash scripts/test-server.sh run build/mariadb -- bash -c '
  status=0
  ctest --test-dir build --output-on-failure -j "$(nproc)" -LE cluster || status=1
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE cluster || status=1
  exit $status' || status=1
bash scripts/test-server.sh cluster-run build/galera -- \
  ctest --test-dir build --output-on-failure -L cluster || status=1
exit $status
