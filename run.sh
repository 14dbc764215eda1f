#!/usr/bin/env bash
# Installs what is missing, builds quivel (Release, in build-release/) and starts it.
# Without a display set QT_QPA_PLATFORM=offscreen to run it headless.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIVEL_BUILD_TESTS=OFF \
  -DQUIVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quivel

exec "$build/apps/quivel/quivel"
