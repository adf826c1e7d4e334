#!/usr/bin/env bash
# Sets up the machine, builds with warnings as errors, and runs every test.
# Tests that need a real window run under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
./scripts/setup.sh
build="${CORVANE_BUILD_DIR:-build-test}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON \
  ${CORVANE_SANITIZE:+-DCORVANE_SANITIZE="$CORVANE_SANITIZE"} >/dev/null
jobs="${CORVANE_JOBS:-$(nproc)}"
cmake --build "$build" -j"$jobs"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"
