#!/usr/bin/env bash
# Sets up the machine, builds, and shows the bundled sample match playing in 3D.
# The viewer runs in build/run, where teams.conf and the logos resolve and where it writes
# its commentary log Corvane.log, so that nothing lands in the source tree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
run="$here/build/run"
mkdir -p "$run"
ln -sfn "$here/data/teams.conf" "$run/teams.conf"
ln -sfn "$here/data/logos" "$run/logos"
cd "$run"
exec "$here/build/bin/corvane" --server-conf "$here/data/server.conf" \
  "$here/data/sample-match.rcg.gz"
