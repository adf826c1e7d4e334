#!/usr/bin/env bash
# Builds the libFuzzer binary (clang, address and undefined-behaviour sanitizers, the whole
# core instrumented for coverage) in its own folder and fuzzes the log loader and the
# datagram entries of the three monitor protocols for a bounded time, starting from the real
# log slices and captures in tests/data. The target's first byte picks the path (0: a log
# file; 1, 2, 3: the datagrams of protocol 1, 2, text, each behind a 4-byte length); the
# seeds are small (a few kilobytes each, gzip seeds recompressed whole), so an input is cheap.
# Prints the inputs run, the edges covered and the rate; exits non-zero when the fuzzer found
# a fault (the input that shows it is left in the build folder).
#   scripts/fuzz.sh [SECONDS]   (default 60; CORVANE_BUILD_DIR overrides build-fuzz,
#                                CORVANE_FUZZ_MAX_LEN the longest input, 4096 bytes)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

seconds="${1:-60}"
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
    head-200-v3.rcg.gz text-v5-head.rcg.gz; do
  seed "$log" 0 <"$data/$log"
done
# Whole gzip members of the logs' first bytes, their trailers included.
for log in head-200-v1.rcg head-200-v2.rcg head-200-v3.rcg text-v5-head.rcg.gz; do
  first "$data/$log" $((3 * max_len)) | gzip -c | seed "$log-whole.gz" 0
done
first "$data/live-v1-head.cap.gz" "$body" | seed live-v1.cap 1
first "$data/live-v2-head.cap.gz" "$body" | seed live-v2.cap 2
first "$data/live-text-head.cap.gz" "$body" | seed live-text.cap 3
log="$build/fuzz.log"
status=0
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 ./bin/log_fuzzer -max_total_time="$seconds" \
  -max_len="$max_len" -rss_limit_mb=4096 -print_final_stats=1 fuzz-corpus fuzz-seeds) \
  >"$log" 2>&1 || status=$?

# libFuzzer's last status line: "#RUNS DONE cov: EDGES ft: FEATURES ...".
last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
runs="$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")"
edges="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
rate="$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)"
echo "fuzzed ${seconds} s: ${runs:-0} inputs, ${edges:-0} edges, ${rate:-0} inputs a second"
if [ "$status" -ne 0 ]; then
  echo "the fuzzer found a fault (exit $status); see $log" >&2
  tail -n 30 "$log" >&2
fi
exit "$status"
