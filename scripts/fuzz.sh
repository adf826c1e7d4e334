#!/usr/bin/env bash
# Builds the libFuzzer binary (clang, address and undefined-behaviour sanitizers, the whole
# core instrumented for coverage) in its own folder and fuzzes the log reader, the loader and
# the datagram entry for a bounded time, starting from the real log slices in tests/data
# (their first 16 KB: small inputs keep a run cheap).
# Prints the inputs run and the edges covered; exits non-zero when the fuzzer found a fault
# (the input that shows it is left in the build folder).
#   scripts/fuzz.sh [SECONDS]   (default 60; CORVANE_BUILD_DIR overrides build-fuzz)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

seconds="${1:-60}"
build="${CORVANE_BUILD_DIR:-build-fuzz}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_LIBFUZZER=ON \
  -DCORVANE_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j8 --target log_fuzzer

# The corpus grows in a folder of its own; the slices in tests/data stay as they are.
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp -n tests/data/head-200-v*.rcg* tests/data/ten-players-v3.rcg "$corpus"/
log="$build/fuzz.log"
status=0
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 ./bin/log_fuzzer -max_total_time="$seconds" \
  -max_len=16384 -rss_limit_mb=4096 -print_final_stats=1 fuzz-corpus) >"$log" 2>&1 || status=$?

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
