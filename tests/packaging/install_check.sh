#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a package or `make install` would, and checks
# what an installation must hold: every file in its place, a desktop entry and metainfo that
# their validators accept, and man pages that render without a single groff warning.
# Usage: install_check.sh BUILD_DIR GUI(ON|OFF)
set -uo pipefail
build=$1
gui=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null || fail "cmake --install"
usr=$root/usr

expected=(
  bin/tabrovia-convert
  share/man/man1/tabrovia-convert.1.gz
  share/bash-completion/completions/tabrovia-convert
  share/doc/tabrovia-convert/copyright
  share/doc/tabrovia-convert/changelog.gz
)
if [ "$gui" = ON ]; then
  expected+=(
    bin/tabrovia
    share/man/man1/tabrovia.1.gz
    share/applications/org.tabrovia.Tabrovia.desktop
    share/metainfo/org.tabrovia.Tabrovia.metainfo.xml
    share/icons/hicolor/scalable/apps/tabrovia.svg
    share/icons/hicolor/32x32/apps/tabrovia.png
    share/icons/hicolor/48x48/apps/tabrovia.png
    share/icons/hicolor/128x128/apps/tabrovia.png
    share/icons/hicolor/256x256/apps/tabrovia.png
    share/doc/tabrovia/copyright
    share/doc/tabrovia/changelog.gz
  )
fi
for f in "${expected[@]}"; do
  [ -s "$usr/$f" ] || fail "missing $f"
done
for program in "$usr"/bin/*; do
  [ -x "$program" ] || fail "$program is not executable"
done
# Nothing else: an installation carries no test, sample or static library.
extra=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files: $extra"

if [ "$gui" = ON ]; then
  out=$(desktop-file-validate "$usr/share/applications/org.tabrovia.Tabrovia.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  out=$(appstreamcli validate --no-net "$usr/share/metainfo/org.tabrovia.Tabrovia.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
  for size in 32 48 128 256; do
    file "$usr/share/icons/hicolor/${size}x${size}/apps/tabrovia.png" |
      grep -q "PNG image data, $size x $size," || fail "the ${size}px icon is not a $size by $size PNG"
  done
fi

# man -l with every groff warning on; any output on standard error is a fault of the page.
for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $(basename "$page"): $warnings"
  warnings=$(zcat "$page" | groff -ww -man -Tutf8 -z 2>&1)
  [ -z "$warnings" ] || fail "groff -ww $(basename "$page"): $warnings"
done

if [ $failures -eq 0 ]; then
  echo "installation holds ${#expected[@]} files, all valid"
fi
exit $((failures > 0))
