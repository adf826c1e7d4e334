#!/usr/bin/env bash
# CPU the whole viewer uses (cores, from /proc/PID/stat) while it plays the sample match and
# while it stands stopped: 20 s of forward play, then 10 s after Stop, at 1280 x 720, in the
# 3D view and then in the 2D tactical view with every overlay on and a player selected (or
# in the one view given). Runs the real program under Xvfb (started here when there is no
# display).
#   bench/view/cpu_use.sh [BUILD_DIR] [3d|2d]      (default: build-test, both views)
# Goals: playing <= 0.35 cores, stopped <= 0.02 cores, in either view.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$here/build-test}" && pwd)"
views="${2:-3d 2d}"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$build" "$views"
fi

warmup=4 playing=20 settle=2 stopped=10
run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT
ln -s "$here/data/teams.conf" "$run/teams.conf"
ln -s "$here/data/logos" "$run/logos"
cd "$run"
export XDG_CONFIG_HOME="$run/config"
export CORVANE_SPEECH_TEXT="$run/speech.txt"
export CORVANE_STOP_AFTER_MS=$(((warmup + playing) * 1000 + 500))
hz=$(getconf CLK_TCK)
cores() { awk -v a="$1" -v b="$2" -v s="$3" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) / hz / s }'; }

for view in $views; do
  # The 2D view with its heaviest drawing: every overlay and the selected player's.
  mkdir -p "$run/config/Ardenholt"
  printf '[Analysis]\nView=%s\nOverlays=255\n' "$view" >"$run/config/Ardenholt/Corvane II.conf"
  CORVANE_VIEW_SIZE=1280x720 CORVANE_SELECT="left 9" \
    "$build/bin/corvane" --server-conf "$here/data/server.conf" "$here/data/sample-match.rcg.gz" \
    >"$run/out.txt" 2>&1 &
  pid=$!
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  sleep "$warmup"
  a=$(ticks); sleep "$playing"; b=$(ticks)
  sleep "$((settle + 1))"
  c=$(ticks); sleep "$stopped"; d=$(ticks)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$view viewer playing the sample match: $(cores "$a" "$b" "$playing") cores over ${playing} s (goal 0.35)"
  echo "$view viewer stopped: $(cores "$c" "$d" "$stopped") cores over ${stopped} s (goal 0.02)"
done
