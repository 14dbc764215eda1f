#!/usr/bin/env bash
# Builds quivel's tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# headless. The exit code is the tests'.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

build=build-test
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIVEL_SANITIZE=ON \
  -DQUIVEL_BUILD_TESTS=ON -DQUIVEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
