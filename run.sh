#!/usr/bin/env bash
# Sets up the machine, builds, and shows the bundled sample match.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/corvane-dump summary data/sample-match.rcg.gz
