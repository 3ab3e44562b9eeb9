#!/usr/bin/env bash
# Runs every test of the normal build and of the sanitizer build under one private MariaDB
# server (scripts/test-server.sh), which is stopped when the tests end, pass or fail; fails
# when either run fails or the server does not start.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/test-server.sh run build/mariadb -- bash -c '
  status=0
  ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1
  exit $status'
