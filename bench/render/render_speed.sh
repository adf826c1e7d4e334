#!/usr/bin/env bash
# Seconds of rendering per second of match: corvane-render on 30 s of the sample match at
# 1280 x 720 and 25 pictures a second, with commentary, on whatever OpenGL the display has
# (Mesa's software renderer under Xvfb, started here when there is no display).
#   bench/render/render_speed.sh [BUILD_DIR]      (default: build-test)
# Goal: <= 1.0 (faster than the match).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$here/build-test}" && pwd)"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

from=1000 to=1300
run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT
ln -s "$here/data/teams.conf" "$run/teams.conf"
ln -s "$here/data/logos" "$run/logos"
cd "$run"
renderer="$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p' || true)"
load="$(cut -d' ' -f1 /proc/loadavg)"
start=$(date +%s.%N)
"$build/bin/corvane-render" "$here/data/sample-match.rcg.gz" --from $from --to $to \
  -o "$run/bench.mp4" --size 1280x720 --fps 25 --server-conf "$here/data/server.conf" 2>/dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v c=$((to - from)) -v r="${renderer:-not known (glxinfo missing)}" -v l="$load" -v n="$(nproc)" 'BEGIN {
  match_s = c / 10; took = e - s
  printf "renderer: %s; load average %s on %s cores\n", r, l, n
  printf "rendered %.1f s of match at 1280x720, 25 fps in %.2f s: %.2f s per match second (goal <= 1.0)\n", match_s, took, took / match_s
}'
