#!/usr/bin/env bash
# Builds the libFuzzer binaries (clang, address and undefined-behaviour sanitizers, the whole
# core instrumented for coverage) in their own folder and fuzzes, one after the other, each
# for a bounded time from the real slices in tests/data:
# - log_fuzzer: the log loader and the datagram entries of the four monitor protocols. The
#   target's first byte picks the path (0: a log file; 1, 2, 3, 4: the datagrams of protocol 1,
#   2, text, JSON, each behind a 4-byte length);
# - recording_fuzzer: the recording round trip (any log read, its frames saved as a recording,
#   read back and compared);
# - rcl_fuzzer: the server's text log and the event extraction that reads it.
# The seeds are small (a few kilobytes each, gzip seeds recompressed whole), so an input is cheap.
# One libFuzzer process runs a few thousand inputs a second (its own per-input work bounds
# it), so by default the run is spread over worker processes sharing one corpus; one worker
# is a single process.
# One line per fuzzer: its name, the wall time fuzzed, the inputs run by all workers, the edges
# the corpus reaches (counted by one process replaying it, the same count in both modes) and
# the inputs a second in all and per worker (over that wall time). Exits non-zero when a
# fuzzer found a fault (the input that shows it is left in the build folder).
#   scripts/fuzz.sh [--jobs N] [SECONDS]   (default 60 s a fuzzer; N workers: CORVANE_FUZZ_JOBS, else
#                                the machine's cores, at most 8; CORVANE_BUILD_DIR overrides
#                                build-fuzz, CORVANE_FUZZ_MAX_LEN the longest input, 4096 bytes;
#                                the build runs CORVANE_JOBS compilers, else one a core)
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
cmake --build "$build" -j"${CORVANE_JOBS:-$cores}" --target log_fuzzer recording_fuzzer rcl_fuzzer >/dev/null

# Each corpus grows in a folder of its own; the seeds are made again each run from tests/data.
max_len="${CORVANE_FUZZ_MAX_LEN:-4096}"
body=$((max_len - 1))
data=tests/data
seeds="$build/fuzz-seeds"
rm -rf "$seeds" "$build/recording-fuzz-seeds" "$build/rcl-fuzz-seeds"
mkdir -p "$seeds" "$build/recording-fuzz-seeds" "$build/rcl-fuzz-seeds"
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
# The other targets take their input whole: logs, and the server's text logs.
for log in head-200-v1.rcg head-200-v2.rcg head-200-v3.rcg ten-players-v3.rcg \
    text-v4-shapes.rcg text-v6-short.rcg text-v5-head.rcg.gz; do
  first "$data/$log" "$max_len" >"$build/recording-fuzz-seeds/$log"
done
for log in v6-shot-catch.rcl.gz v6-blocked-shot.rcl.gz v6-fouls-duels.rcl.gz; do
  first "$data/$log" "$max_len" >"$build/rcl-fuzz-seeds/$log"
done

overall=0
# fuzz NAME CORPUS SEEDS: runs one fuzzer and prints its line.
fuzz() {
  # The corpus and seeds are named inside the build folder, where the fuzzer runs.
  local name="$1" corpus="$2" seeds="$3"
  mkdir -p "$build/$corpus"
  log="$build/$name.log"
  # Several workers: independent libFuzzer processes (-jobs) on the one corpus, each reading what
  # the others add; each writes its own log, fuzz-N.log in the build folder.
  rm -f "$build"/fuzz-[0-9]*.log
  workers=()
  [ "$jobs" -gt 1 ] && workers=(-jobs="$jobs" -workers="$jobs")
  status=0
  start="$EPOCHREALTIME"
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 "./bin/$name" -max_total_time="$seconds" \
    -max_len="$max_len" -rss_limit_mb=4096 -print_final_stats=1 "${workers[@]}" "$corpus" "$seeds") \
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
  edges="$( (cd "$build" && ASAN_OPTIONS=detect_leaks=0 "./bin/$name" -runs=0 -max_len="$max_len" \
    "$corpus" "$seeds" 2>&1) | sed -nE 's/^#[0-9]+[[:space:]]+INITED cov: ([0-9]+).*/\1/p' | tail -n 1 || true)"
  read -r wall rate per_worker < <(awk -v n="$runs" -v a="$start" -v b="$end" -v j="$jobs" \
    'BEGIN { t = b - a; if (t <= 0) t = 1; printf "%.1f %d %d\n", t, n / t, n / t / j }')
  echo "$name: fuzzed ${wall} s with ${jobs} worker(s): ${runs} inputs, ${edges:-0} edges," \
    "${rate} inputs a second (${per_worker} a worker)"
  if [ "$status" -ne 0 ]; then
    echo "the fuzzer found a fault (exit $status); see ${logs[*]}" >&2
    for worker_log in "${logs[@]}"; do
      if grep -qE '^==[0-9]+==|^SUMMARY:|deadly signal|ERROR:' "$worker_log"; then tail -n 30 "$worker_log" >&2; fi
    done
    overall="$status"
  fi
}

fuzz log_fuzzer fuzz-corpus fuzz-seeds
fuzz recording_fuzzer recording-fuzz-corpus recording-fuzz-seeds
fuzz rcl_fuzzer rcl-fuzz-corpus rcl-fuzz-seeds
exit "$overall"
