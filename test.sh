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

# The programs as ./run.sh builds them (Release), with warnings as errors: GCC reports some only
# where it optimises fully, never in the build above. A folder of its own, so that ./run.sh
# still builds past a warning.
release=build-release-check
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIVEL_BUILD_TESTS=OFF \
  -DQUIVEL_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$release" -j "$jobs" --target quivel quivelcd

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
