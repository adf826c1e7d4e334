#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program on the
# installed sample match from a folder of its own: it must find its two libraries in the
# install's library folder, the logo table with its logos and the server parameters in the
# installed data.
set -eu
build="$1"
source="$(cd "$(dirname "$0")/../.." && pwd)"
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
# The installed tools run on their own, and find the installed server parameters: the
# action report is the one of the build with the source tree's server.conf.
"$tmp/prefix/bin/corvane-dump" summary "$data/sample-match.rcg.gz" | grep -q HELIOS_base
"$tmp/prefix/bin/corvane-dump" actions "$data/sample-match.rcg.gz" >installed-actions.txt 2>/dev/null
"$build/bin/corvane-dump" actions "$data/sample-match.rcg.gz" --server-conf "$source/data/server.conf" \
  >built-actions.txt 2>/dev/null
cmp -s installed-actions.txt built-actions.txt
"$tmp/prefix/bin/corvane-serve" --help | grep -q '^usage: corvane-serve '
# Under the address sanitizer the build's test list names the libraries the program keeps loaded.
env -u CORVANE_VIEW_LIBRARY CORVANE_SCREENSHOT_DIR="$tmp/shot" CORVANE_SCREENSHOT_DELAY_MS=2000 \
  LD_PRELOAD="${CORVANE_SANITIZER_PRELOAD:-${LD_PRELOAD:-}}" \
  XDG_CONFIG_HOME="$tmp/config" "$tmp/prefix/bin/corvane" "$data/sample-match.rcg.gz"
grep -qx "title=Corvane II - $data/sample-match.rcg.gz" "$tmp/shot/state.txt"
grep -Eq '^pane2=[1-9][0-9]*/[0-9]+$' "$tmp/shot/state.txt"
grep -q "Left:HELIOS_base (Icon: $data/logos/helios_base.bmp)" Corvane.log
grep -q "Server parameters: .*share/corvane/server.conf" Corvane.log
echo "installed program ran from $tmp/prefix"
