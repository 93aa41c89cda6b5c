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
# The real Gopher server the transport is checked against: Debian's package, unpacked here and
# never installed (it would enable a service on port 70). The build itself fetches nothing.
tests/support/unpack_gophernicus.sh "$dir/gophernicus"
flags+=(-DTOLVANE_GOPHERNICUS="$PWD/$dir/gophernicus/usr/sbin/gophernicus")
cmake -S . -B "$dir" "${flags[@]}"
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
