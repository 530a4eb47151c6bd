#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/setup.sh build
(cd build && ctest --output-on-failure -j"$jobs")

scripts/setup.sh build-asan -DARENA_SANITIZE=ON -DARENA_BENCHMARKS=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")

# Short forms of the reliability checks: a few seconds of each fuzz target (skipped without
# clang) and a short chain of rounds under the sanitizers.
scripts/reliability.sh fuzz 5
scripts/reliability.sh rounds 20
