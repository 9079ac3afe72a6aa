#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the core tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then
    werror=ON
fi
jobs=$(nproc)

echo "== build"
cmake -S . -B build -G Ninja -DORVANE_WERROR=$werror
cmake --build build -j "$jobs"

echo "== tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== core tests with sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON \
      -DORVANE_GUI=OFF -DORVANE_BENCH=OFF -DORVANE_WERROR=$werror
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
./scripts/test-windows.sh
