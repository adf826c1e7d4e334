#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program on the
# installed sample match from a folder of its own: it must find its two libraries in the
# install's library folder and the logo table with its logos in the installed data.
set -eu
build="$1"
if [ -z "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  echo "needs an X display (run under xvfb-run)"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
test -f "$tmp/prefix/lib/corvane/libview.so"
test -f "$tmp/prefix/lib/corvane/libspeech.so"
test -f "$tmp/prefix/share/applications/corvane.desktop"
test -f "$tmp/prefix/share/icons/hicolor/scalable/apps/corvane.svg"
test -x "$tmp/prefix/bin/corvane-dump"
test -x "$tmp/prefix/bin/corvane-serve"
data="$tmp/prefix/share/corvane"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
# The installed tools run on their own.
"$tmp/prefix/bin/corvane-dump" summary "$data/sample-match.rcg.gz" | grep -q HELIOS_base
"$tmp/prefix/bin/corvane-serve" --help | grep -q '^usage: corvane-serve '
# Under the address sanitizer the build's test list names the libraries the program keeps loaded.
env -u CORVANE_VIEW_LIBRARY CORVANE_SCREENSHOT_DIR="$tmp/shot" CORVANE_SCREENSHOT_DELAY_MS=2000 \
  LD_PRELOAD="${CORVANE_SANITIZER_PRELOAD:-${LD_PRELOAD:-}}" \
  XDG_CONFIG_HOME="$tmp/config" "$tmp/prefix/bin/corvane" --server-conf "$data/server.conf" \
  "$data/sample-match.rcg.gz"
grep -qx "title=Corvane II - $data/sample-match.rcg.gz" "$tmp/shot/state.txt"
grep -Eq '^pane2=[1-9][0-9]*/[0-9]+$' "$tmp/shot/state.txt"
grep -q "Left:HELIOS_base (Icon: $data/logos/helios_base.bmp)" Corvane.log
echo "installed program ran from $tmp/prefix"
