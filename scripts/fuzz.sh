#!/usr/bin/env bash
# Builds the libFuzzer binary (clang, address and undefined-behaviour sanitizers, the whole
# core instrumented for coverage) in its own folder and fuzzes the log loader and the
# datagram entries of the four monitor protocols for a bounded time, starting from the real
# log slices and captures in tests/data. The target's first byte picks the path (0: a log
# file; 1, 2, 3, 4: the datagrams of protocol 1, 2, text, JSON, each behind a 4-byte length); the
# seeds are small (a few kilobytes each, gzip seeds recompressed whole), so an input is cheap.
# One libFuzzer process runs a few thousand inputs a second (its own per-input work bounds
# it), so by default the run is spread over worker processes sharing one corpus; one worker
# is a single process.
# Its last line: the wall time fuzzed, the inputs run by all workers, the edges the corpus
# reaches (counted by one process replaying it, the same count in both modes) and the inputs
# a second in all and per worker (over that wall time). Exits non-zero when the fuzzer found
# a fault (the input that shows it is left in the build folder).
#   scripts/fuzz.sh [--jobs N] [SECONDS]   (default 60 s; N workers: CORVANE_FUZZ_JOBS, else
#                                the machine's cores, at most 8; CORVANE_BUILD_DIR overrides
#                                build-fuzz, CORVANE_FUZZ_MAX_LEN the longest input, 4096 bytes)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

cores="$(nproc 2>/dev/null || echo 1)"
jobs="${CORVANE_FUZZ_JOBS:-$((cores < 8 ? cores : 8))}"
if [ "${1:-}" = "--jobs" ]; then
  jobs="${2:?--jobs needs a count}"
  shift 2
fi
seconds="${1:-60}"
case "$jobs" in '' | *[!0-9]* | 0) echo "fuzz.sh: bad worker count: $jobs" >&2; exit 2 ;; esac
case "$seconds" in '' | *[!0-9]* | 0) echo "fuzz.sh: bad seconds: $seconds" >&2; exit 2 ;; esac
build="${CORVANE_BUILD_DIR:-build-fuzz}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_LIBFUZZER=ON \
  -DCORVANE_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j8 --target log_fuzzer >/dev/null

# The corpus grows in a folder of its own; the seeds are made again each run from tests/data.
corpus="$build/fuzz-corpus"
seeds="$build/fuzz-seeds"
max_len="${CORVANE_FUZZ_MAX_LEN:-4096}"
body=$((max_len - 1))
mkdir -p "$corpus"
rm -rf "$seeds"
mkdir -p "$seeds"
data=tests/data
# first FILE COUNT: the first bytes of FILE, decompressed when it is gzip.
first() { zcat -f "$1" | head -c "$2" || true; }
# seed NAME PATH-BYTE: the bytes on stdin behind the byte that picks the path.
seed() { { printf "\\$(printf '%03o' "$2")"; head -c "$body" || true; } >"$seeds/$1"; }
for log in head-200-v1.rcg head-200-v2.rcg head-200-v3.rcg ten-players-v3.rcg \
    text-v4-shapes.rcg text-v6-short.rcg head-200-v1.rcg.gz head-200-v2.rcg.gz \
    head-200-v3.rcg.gz text-v5-head.rcg.gz json-head.rcg.gz; do
  seed "$log" 0 <"$data/$log"
done
# Whole gzip members of the logs' first bytes, their trailers included.
for log in head-200-v1.rcg head-200-v2.rcg head-200-v3.rcg text-v5-head.rcg.gz; do
  first "$data/$log" $((3 * max_len)) | gzip -c | seed "$log-whole.gz" 0
done
first "$data/live-v1-head.cap.gz" "$body" | seed live-v1.cap 1
first "$data/live-v2-head.cap.gz" "$body" | seed live-v2.cap 2
first "$data/live-text-head.cap.gz" "$body" | seed live-text.cap 3
first "$data/live-json-head.cap.gz" "$body" | seed live-json.cap 4
log="$build/fuzz.log"
# Several workers: independent libFuzzer processes (-jobs) on the one corpus, each reading what
# the others add; each writes its own log, fuzz-N.log in the build folder.
rm -f "$build"/fuzz-[0-9]*.log
workers=()
[ "$jobs" -gt 1 ] && workers=(-jobs="$jobs" -workers="$jobs")
status=0
start="$EPOCHREALTIME"
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 ./bin/log_fuzzer -max_total_time="$seconds" \
  -max_len="$max_len" -rss_limit_mb=4096 -print_final_stats=1 "${workers[@]}" fuzz-corpus fuzz-seeds) \
  >"$log" 2>&1 || status=$?
end="$EPOCHREALTIME"
logs=("$log")
[ "$jobs" -gt 1 ] && logs=("$build"/fuzz-[0-9]*.log)

# Each process's last status line, "#RUNS DONE cov: EDGES ...", counts its own inputs.
runs=0
for worker_log in "${logs[@]}"; do
  n="$(grep -E '^#[0-9]+' "$worker_log" | tail -n 1 | sed -nE 's/^#([0-9]+).*/\1/p' || true)"
  runs=$((runs + ${n:-0}))
done
# The edges of the corpus and the seeds as one process replaying them counts them.
edges="$( (cd "$build" && ASAN_OPTIONS=detect_leaks=0 ./bin/log_fuzzer -runs=0 -max_len="$max_len" \
  fuzz-corpus fuzz-seeds 2>&1) | sed -nE 's/^#[0-9]+[[:space:]]+INITED cov: ([0-9]+).*/\1/p' | tail -n 1 || true)"
read -r wall rate per_worker < <(awk -v n="$runs" -v a="$start" -v b="$end" -v j="$jobs" \
  'BEGIN { t = b - a; if (t <= 0) t = 1; printf "%.1f %d %d\n", t, n / t, n / t / j }')
echo "fuzzed ${wall} s with ${jobs} worker(s): ${runs} inputs, ${edges:-0} edges," \
  "${rate} inputs a second (${per_worker} a worker)"
if [ "$status" -ne 0 ]; then
  echo "the fuzzer found a fault (exit $status); see ${logs[*]}" >&2
  for worker_log in "${logs[@]}"; do
    if grep -qE '^==[0-9]+==|^SUMMARY:|deadly signal|ERROR:' "$worker_log"; then tail -n 30 "$worker_log" >&2; fi
  done
fi
exit "$status"
