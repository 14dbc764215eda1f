#!/usr/bin/env bash
# Installs what is missing, builds quivel (Release, in build-release/) and starts it;
# `./run.sh quivelcd` builds and starts the CD-label edition instead.
# Without a display set QT_QPA_PLATFORM=offscreen to run it headless.
set -euo pipefail
cd "$(dirname "$0")"

program=quivel
if [ "${1:-}" = "quivelcd" ]; then
  program=quivelcd
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [quivelcd]" >&2
  exit 2
fi

./scripts/install-deps

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIVEL_BUILD_TESTS=OFF \
  -DQUIVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "$program"

exec "$build/apps/quivel/$program"
