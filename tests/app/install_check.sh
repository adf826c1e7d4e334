#!/bin/sh
# Installs the build into a temporary prefix (with a blank in its name) and starts the
# installed program, as its desktop entry says, on the installed sample match from a folder
# of its own: it must find its two libraries in the install's library folder, the logo table
# with its logos and the server parameters in the installed data. The desktop entry and the
# MIME entry must be what a desktop takes.
set -eu
build="$1"
source="$(cd "$(dirname "$0")/../.." && pwd)"
if [ -z "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
  echo "needs an X display (run under xvfb-run)"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/the prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
test -f "$prefix/lib/corvane/libview.so"
test -f "$prefix/lib/corvane/libspeech.so"
test -f "$prefix/share/icons/hicolor/scalable/apps/corvane.svg"
test -x "$prefix/bin/corvane-dump"
test -x "$prefix/bin/corvane-serve"
data="$prefix/share/corvane"

# The desktop entry: valid, declaring the game logs, and running this prefix's program with
# no server parameter file named (it finds the one of its prefix).
entry="$prefix/share/applications/corvane.desktop"
desktop-file-validate "$entry"
grep -qx 'MimeType=application/x-robocup-rcg;application/x-robocup-rcg-compressed;' "$entry"
grep -qx "TryExec=$prefix/bin/corvane" "$entry"
# The Exec value as a launcher reads it: string escapes undone, the field code left out,
# then split into words by its quoting rules.
words="$(sed -n 's/^Exec=//p' "$entry" | sed 's/\\\\/\\/g; s/ %F$//')"
eval "set -- $words"
if [ $# -ne 1 ] || [ "$1" != "$prefix/bin/corvane" ]; then
  echo "Exec runs: $*"
  exit 1
fi
program="$1"
"$program" --version | grep -q '^Corvane II '
# The MIME entry: update-mime-database takes it, and both kinds of log get their type.
update-mime-database "$prefix/share/mime"
grep -qx '50:application/x-robocup-rcg:\*\.rcg' "$prefix/share/mime/globs2"
grep -qx '50:application/x-robocup-rcg-compressed:\*\.rcg\.gz' "$prefix/share/mime/globs2"

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
# The installed tools run on their own, and find the installed server parameters: the
# action report is the one of the build with the source tree's server.conf.
"$prefix/bin/corvane-dump" summary "$data/sample-match.rcg.gz" | grep -q HELIOS_base
"$prefix/bin/corvane-dump" frames "$data/sample-match.rcg.gz" 2>/dev/null | tail -n 1 |
  grep -qF "\"logos\":[\"$data/logos/helios_base.bmp\",\"$data/logos/helios_opponent.bmp\"]"
"$prefix/bin/corvane-dump" actions "$data/sample-match.rcg.gz" >installed-actions.txt 2>/dev/null
"$build/bin/corvane-dump" actions "$data/sample-match.rcg.gz" --server-conf "$source/data/server.conf" \
  >built-actions.txt 2>/dev/null
cmp -s installed-actions.txt built-actions.txt
"$prefix/bin/corvane-serve" --help | grep -q '^usage: corvane-serve '
# Under the address sanitizer the build's test list names the libraries the program keeps loaded.
env -u CORVANE_VIEW_LIBRARY CORVANE_SCREENSHOT_DIR="$tmp/shot" CORVANE_SCREENSHOT_DELAY_MS=2000 \
  LD_PRELOAD="${CORVANE_SANITIZER_PRELOAD:-${LD_PRELOAD:-}}" \
  XDG_CONFIG_HOME="$tmp/config" "$program" "$data/sample-match.rcg.gz"
grep -qx "title=Corvane II - $data/sample-match.rcg.gz" "$tmp/shot/state.txt"
grep -Eq '^pane2=[1-9][0-9]*/[0-9]+$' "$tmp/shot/state.txt"
grep -q "Left:HELIOS_base (Icon: $data/logos/helios_base.bmp)" Corvane.log
grep -q "Server parameters: .*share/corvane/server.conf" Corvane.log
echo "installed program ran from $prefix"
