#!/usr/bin/env bash
# Makes the Debian packages of the build (cpack, as `make deb` does) and checks them: the
# window and the command line each in a package of its own, tabrovia-convert depending on no
# Qt library, a machine-readable copyright file and a changelog in each, and lintian (when
# installed) reporting no error and no warning.
# Usage: package_check.sh BUILD_DIR GUI(ON|OFF)
set -uo pipefail
build=$1
gui=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack"; exit 1; }

# package name, then the files it must hold, then (after --) what it must not
check_package() {
  local name=$1
  shift
  local deb
  deb=$(ls "$out"/"${name}"_*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { fail "no package $name"; return; }
  local files
  files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
  local absent=0
  for f in "$@"; do
    if [ "$f" = -- ]; then absent=1; continue; fi
    if grep -qx "$f" <<<"$files"; then
      [ $absent -eq 0 ] || fail "$name holds $f"
    else
      [ $absent -eq 1 ] || fail "$name lacks $f"
    fi
  done

  local doc=/usr/share/doc/$name
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$doc/copyright" >"$out/copyright" 2>/dev/null
  head -n1 "$out/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$name: $doc/copyright is not in the machine-readable format"
  grep -q '^License: Expat' "$out/copyright" || fail "$name: the copyright names no licence"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$doc/changelog.gz" 2>/dev/null | gzip -dc >"$out/changelog" ||
    fail "$name: no $doc/changelog.gz"
  local version logged
  version=$(dpkg-deb -f "$deb" Version)
  logged=$(dpkg-parsechangelog -l "$out/changelog" -S Version 2>/dev/null)
  [ "$logged" = "$version" ] || fail "$name: the changelog's version '$logged' is not '$version'"

  if command -v lintian >/dev/null; then
    local report
    report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian $name: $report"
  fi
}

check_package tabrovia-convert \
  /usr/bin/tabrovia-convert /usr/share/man/man1/tabrovia-convert.1.gz \
  /usr/share/bash-completion/completions/tabrovia-convert \
  /usr/share/doc/tabrovia-convert/copyright /usr/share/doc/tabrovia-convert/changelog.gz \
  -- /usr/bin/tabrovia /usr/share/applications/org.tabrovia.Tabrovia.desktop
# The command line runs on a server without a display: nothing of Qt.
convert_deb=$(ls "$out"/tabrovia-convert_*.deb 2>/dev/null | head -n1)
if [ -n "$convert_deb" ]; then
  depends=$(dpkg-deb -f "$convert_deb" Depends)
  [ -n "$depends" ] || fail "tabrovia-convert depends on nothing: dpkg-shlibdeps did not run"
  if grep -qi 'qt' <<<"$depends"; then fail "tabrovia-convert depends on Qt: $depends"; fi
  # libgsf and the client library are loaded when a run needs them, where dpkg-shlibdeps
  # does not look.
  grep -q 'libgsf-1-' <<<"$depends" || fail "tabrovia-convert does not depend on libgsf: $depends"
  grep -q 'libmariadb' <<<"$depends" || fail "tabrovia-convert does not depend on libmariadb: $depends"
fi

if [ "$gui" = ON ]; then
  check_package tabrovia \
    /usr/bin/tabrovia /usr/share/man/man1/tabrovia.1.gz \
    /usr/share/applications/org.tabrovia.Tabrovia.desktop \
    /usr/share/metainfo/org.tabrovia.Tabrovia.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/tabrovia.svg \
    /usr/share/icons/hicolor/48x48/apps/tabrovia.png \
    /usr/share/doc/tabrovia/copyright /usr/share/doc/tabrovia/changelog.gz \
    -- /usr/bin/tabrovia-convert /usr/share/man/man1/tabrovia-convert.1.gz
fi

if [ $failures -eq 0 ]; then
  echo "packages: $(cd "$out" && ls ./*.deb | tr '\n' ' ')all valid"
fi
exit $((failures > 0))
