#!/usr/bin/env bash
# Installs the Debian packages of one or more sets:
#   run     building and running the window and the command line (make run, make install)
#   sample  run, and what writes the sample workbook (make sample)
#   try     a private MariaDB server to try a transfer on (make try-server)
#   test    everything: the tests, the test servers and the Galera cluster, the sanitizer
#           build, the fuzzers, the benchmarks and the Debian packages (make test, make deb)
# With no set named it installs the test set, which holds all the others.
# Idempotent: it asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

run_packages=(
  build-essential cmake make pkg-config
  qt6-base-dev libgl-dev
  libzip-dev zlib1g-dev libexpat1-dev libisal-dev libgsf-1-dev libicu-dev libmariadb-dev
  # The icons are drawn from the SVG at configure time; the window's faces.
  librsvg2-bin fonts-wine fonts-dejavu-extra
)
sample_packages=("${run_packages[@]}" libxlsxwriter-dev)
try_packages=(mariadb-server mariadb-client openssl)
test_packages=(
  "${sample_packages[@]}" "${try_packages[@]}"
  clang libclang-rt-14-dev
  galera-4 rsync
  libspreadsheet-writeexcel-perl libole-storage-lite-perl
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  unzip time
  desktop-file-utils appstream man-db groff-base file dpkg-dev bash-completion
  lintian clang-format
)

[ $# -gt 0 ] || set -- test
packages=()
for set_name in "$@"; do
  case "$set_name" in
    run) packages+=("${run_packages[@]}") ;;
    sample) packages+=("${sample_packages[@]}") ;;
    try) packages+=("${try_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    *)
      echo "install-deps: unknown set \"$set_name\" (run, sample, try or test)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
# A package named by two sets is asked for once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
