#!/bin/sh
# Installs the build into a temporary prefix and starts the installed program on the
# installed sample match: it must find its two libraries in the install's library folder.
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
cd "$tmp/prefix/share/corvane"
# Under the address sanitizer the build's test list names the libraries the program keeps loaded.
env -u CORVANE_VIEW_LIBRARY CORVANE_SCREENSHOT_DIR="$tmp/shot" CORVANE_SCREENSHOT_DELAY_MS=2000 \
  LD_PRELOAD="${CORVANE_SANITIZER_PRELOAD:-${LD_PRELOAD:-}}" \
  XDG_CONFIG_HOME="$tmp/config" "$tmp/prefix/bin/corvane" --server-conf server.conf sample-match.rcg.gz
grep -qx 'title=Corvane II - sample-match.rcg.gz' "$tmp/shot/state.txt"
grep -Eq '^pane2=[1-9][0-9]*/[0-9]+$' "$tmp/shot/state.txt"
echo "installed program ran from $tmp/prefix"
