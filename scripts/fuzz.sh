#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a bounded time:
#   scripts/fuzz.sh TARGET [SECONDS]      (TARGET: gopher_menu, gopher_text, spartan_text,
#                                          page_source, page_builder or address; SECONDS: 60
#                                          unless given)
# Builds with clang, ASan and UBSan in build-fuzz/, starts from the seed corpus fuzz/corpus/TARGET
# and keeps the inputs it learns in build-fuzz/corpus/TARGET. An input that fails is written to
# build-fuzz/artifacts/; copy it into fuzz/corpus/TARGET once fixed, so the tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}

CXX=clang++ cmake -S . -B build-fuzz -DTOLVANE_FUZZ=ON -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target" -j"$(nproc)"
mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
# One input may take at most 10 s: longer counts as a hang.
exec "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="build-fuzz/artifacts/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target"
