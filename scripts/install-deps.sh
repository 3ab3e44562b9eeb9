#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the fuzzers, the benchmarks and the
# Debian package (make deb) need.
# Idempotent: it asks apt only for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libzip-dev zlib1g-dev libexpat1-dev libisal-dev libgsf-1-dev libicu-dev
  libmariadb-dev mariadb-server mariadb-client galera-4 rsync
  libxlsxwriter-dev libspreadsheet-writeexcel-perl libole-storage-lite-perl
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  fonts-wine fonts-dejavu-extra unzip time openssl
  librsvg2-bin desktop-file-utils appstream man-db groff-base file dpkg-dev bash-completion
  lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
