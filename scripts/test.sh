#!/usr/bin/env bash
# Installs what building, packaging and testing Tolvane needs, builds it with its tests and
# benchmarks in build/ and runs every test. With --sanitize, the build uses AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run package test

dir=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  flags=(-DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
