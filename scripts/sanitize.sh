#!/usr/bin/env bash
# Builds the tree with one sanitizer variant in its own build folder and runs every test
# under Xvfb; the exit code is ctest's.
#   scripts/sanitize.sh address,undefined   (build-sanitize-asan)
#   scripts/sanitize.sh thread              (build-sanitize-tsan)
# Extra arguments go to ctest; CORVANE_BUILD_DIR overrides the folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

variant="${1:-}"
case "$variant" in
  address,undefined) build="build-sanitize-asan" ;;
  thread) build="build-sanitize-tsan" ;;
  *)
    echo "usage: $0 address,undefined|thread [ctest arguments...]" >&2
    exit 2
    ;;
esac
shift
build="${CORVANE_BUILD_DIR:-$build}"

./scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WERROR=ON \
  -DCORVANE_SANITIZE="$variant" >/dev/null
jobs="${CORVANE_JOBS:-$(nproc)}"
cmake --build "$build" -j"$jobs"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"
