#!/usr/bin/env bash
# Runs every bench/*.bench.sh against the release build in build-bench and writes their
# sections, with the machine they ran on, to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p bench/out
{
  echo "# Benchmark results"
  echo
  echo "Written by \`make bench\` on $(date -u +%Y-%m-%d). Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/Mem:/{print $2}') GiB."
  echo "Figures are medians of repeated runs made in the same session; compare ratios, not seconds."
  for script in bench/*.bench.sh; do
    [ -e "$script" ] || continue
    echo
    bash "$script"
  done
  # Analyses made by hand (profiles, before-and-after figures) follow the measured sections.
  for notes in bench/where_the_time_goes.md; do
    [ -e "$notes" ] || continue
    echo
    cat "$notes"
  done
} > bench/out/RESULTS.md.new
mv bench/out/RESULTS.md.new bench/RESULTS.md
cat bench/RESULTS.md
