#!/usr/bin/env bash
# Installs what building and running Tolvane needs, builds the browser alone (no tests, no
# benchmarks) in build-release/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF
cmake --build build-release -j"$(nproc)" --target tolvane
exec build-release/ui/tolvane
