#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build, and the aarch64
# build with a short check under qemu that both processors play the same rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/setup.sh build
summary="build/test-summary.log"
: > "$summary"
(cd build && ctest --output-on-failure -j"$jobs") | tee -a "$summary"

scripts/setup.sh build-asan -DARENA_SANITIZE=ON -DARENA_BENCHMARKS=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs") | tee -a "$summary"


# A short run of the native-ad data fuzzer (libFuzzer); skipped where clang is not installed.
if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DARENA_FUZZ=ON \
    -DARENA_TESTS=OFF -DARENA_BENCHMARKS=OFF -DARENA_WINDOW=OFF >/dev/null
  cmake --build build-fuzz --target native_ad_data_fuzz
  corpus="$(mktemp -d)"
  trap 'rm -rf "$corpus"' EXIT
  cp tests/game/fuzz/corpus/* "$corpus"/
  build-fuzz/tests/game/fuzz/native_ad_data_fuzz -max_total_time=5 -max_len=4096 \
    -artifact_prefix=build-fuzz/ "$corpus"
else
  echo "test: clang++ not found, fuzz run skipped"
fi

# The aarch64 cross build and three rounds per stage on both processors, which must print the same
# hashes. The aarch64 tests under qemu are the separate command `scripts/arm64.sh`.
echo "test: the aarch64 build and the cross-processor hash check (its tests: scripts/arm64.sh)"
scripts/arm64.sh --quick 3 | tee -a "$summary"

# Short forms of the reliability checks: a few seconds of each fuzz target (skipped without
# clang) and a short chain of rounds under the sanitizers.
scripts/reliability.sh fuzz 5
scripts/reliability.sh rounds 20

# One line for both CTest runs (the normal and the sanitizer build); any failure stopped us above.
grep -hoE "tests failed out of [0-9]+" "$summary" |
  awk '{ total += $NF } END { printf "tests: %d passed, 0 failed\n", total }'
