#!/usr/bin/env bash
# Builds Tolvane and starts the browser.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF
cmake --build build-release -j"$(nproc)"
if [ -x build-release/ui/tolvane ]; then
  exec build-release/ui/tolvane
fi
echo "Built everything; the browser window is not part of the build yet."
