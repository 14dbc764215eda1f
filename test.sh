#!/usr/bin/env bash
# Builds quivel's tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them
# headless. The exit code is the tests'.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps
# The virtual cups-pdf printer of the printing tests (they skip where it cannot be set up).
./scripts/cups-pdf-queue

# Every C++ file of ours is formatted as .clang-format says.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  find src tests bench apps -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format --dry-run --Werror
fi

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
