#!/usr/bin/env bash
# Runs every test of the normal build and of the sanitizer build; fails when either fails.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1
exit $status
