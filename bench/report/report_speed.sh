#!/usr/bin/env bash
# The time of one match report against the time of corvane-dump stats on the same log: both
# whole processes, interleaved, five rounds, medians of the wall time.
#   bench/report/report_speed.sh [BUILD_DIR] [LOG]   (default: build-test, the sample match)
# Goals: the report of a whole real match in under a second, and <= 3x the stats.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$here/build-test}" && pwd)"
log="${2:-$here/data/sample-match.rcg.gz}"
run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT

seconds() {  # seconds the command takes, its output dropped
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

report=() stats=()
for round in 1 2 3 4 5; do
  report+=("$(seconds "$build/bin/corvane-report" "$log" -o "$run/report.html")")
  stats+=("$(seconds "$build/bin/corvane-dump" stats "$log")")
done
r="$(printf '%s\n' "${report[@]}" | median)"
s="$(printf '%s\n' "${stats[@]}" | median)"
awk -v r="$r" -v s="$s" -v f="$(basename "$log")" -v l="$(cut -d' ' -f1 /proc/loadavg)" -v n="$(nproc)" 'BEGIN {
  printf "%s: load average %s on %s cores, medians of 5 interleaved runs\n", f, l, n
  printf "report %.3f s, corvane-dump stats %.3f s: report/stats ratio %.2f (goals: report < 1 s, ratio <= 3)\n", r, s, r / s
}'
