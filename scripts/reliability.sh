#!/usr/bin/env bash
# The reliability checks that are not CTest tests, and longer forms of those that are.
#
#   scripts/reliability.sh fuzz [seconds]   every fuzz target for that long (default 5); skipped
#                                           cleanly when clang is missing
#   scripts/reliability.sh crash [trials]   the SIGKILL tests of the stores with more trials
#                                           (default 500), in the sanitizer build
#   scripts/reliability.sh rounds [count]   chained headless rounds in one process under the
#                                           sanitizer build (default 200): live objects and memory
#   scripts/reliability.sh all              fuzz 120, crash 500, rounds 200
#
# Fuzz corpora stay in build-fuzz/corpus/ between runs (seeded from fuzz/corpus/ where a target
# has seeds); a crashing input lands in
# build-fuzz/artifacts/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
fuzz_targets=(fuzz_host_notices fuzz_nickname fuzz_settings_values fuzz_pictures fuzz_replay_file
  fuzz_loopback_answers)

build_asan() {
  scripts/setup.sh build-asan -DARENA_SANITIZE=ON -DARENA_BENCHMARKS=OFF
}

run_fuzz() {
  local seconds="${1:-5}"
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: skipped (clang++ not found)"
    return 0
  fi
  local probe
  probe="$(mktemp -d)"
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
    >/dev/null 2>&1; then
    rm -rf "$probe"
    echo "fuzz: skipped (clang++ has no libFuzzer runtime)"
    return 0
  fi
  rm -rf "$probe"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DARENA_FUZZ=ON -DARENA_TESTS=OFF \
    -DARENA_BENCHMARKS=OFF -DARENA_WINDOW=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target "${fuzz_targets[@]}"
  mkdir -p build-fuzz/artifacts
  local target log
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    # Seed inputs kept in the repository join the corpus the runs grow.
    if [ -d "fuzz/corpus/$target" ]; then cp -n fuzz/corpus/"$target"/* "build-fuzz/corpus/$target/"; fi
    log="build-fuzz/$target.log"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" >"$log" 2>&1; then
      tail -n 40 "$log"
      echo "fuzz: $target FAILED (input in build-fuzz/artifacts/, log in $log)"
      return 1
    fi
    echo "fuzz: $target survived $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") runs" \
      "in ${seconds}s ($(find "build-fuzz/corpus/$target" -type f | wc -l) inputs in the corpus)"
  done
}

run_crash() {
  local trials="${1:-500}"
  build_asan
  ARENA_CRASH_TRIALS="$trials" ASAN_OPTIONS=detect_leaks=1 build-asan/tests/reliability_tests \
    --gtest_filter='SettingsCrash.*:AnalyticsCrash.*' 2>&1 | grep -E '^\[|crash:'
  test "${PIPESTATUS[0]}" -eq 0
}

run_rounds() {
  local rounds="${1:-200}"
  build_asan
  # A small quarantine: freed memory that ASan holds back would otherwise swamp the figure.
  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8 UBSAN_OPTIONS=print_stacktrace=1 \
    build-asan/tests/chained_rounds --rounds "$rounds"
}

case "${1:-all}" in
  fuzz) run_fuzz "${2:-5}" ;;
  crash) run_crash "${2:-500}" ;;
  rounds) run_rounds "${2:-200}" ;;
  all) run_fuzz 120 && run_crash 500 && run_rounds 200 ;;
  *)
    echo "usage: $0 fuzz|crash|rounds|all [amount]" >&2
    exit 2
    ;;
esac
