#!/usr/bin/env bash
# Cross-builds the platform layer, the core and their tests for Windows with MinGW-w64 and runs
# the tests under Wine with CTest. Installs the cross compiler and Wine when they are missing.
# ORVANE_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

ORVANE_SETUP_EXTRA="${ORVANE_SETUP_EXTRA:-} g++-mingw-w64-x86-64-posix wine64 wine" ./scripts/setup.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then
    werror=ON
fi
jobs=${ORVANE_JOBS:-$(nproc)}
root=$(pwd)
build=$root/build-windows
toolchain=$root/cmake/toolchain-mingw-w64-x86_64.cmake
gtest_prefix=$build/googletest-install

# GoogleTest from Debian's sources, built once with the cross compiler and kept in the build folder.
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "== GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_disable_pthreads=ON >/dev/null
    cmake --build "$build/googletest" -j "$jobs"
    cmake --install "$build/googletest" >/dev/null
fi

echo "== Windows build"
cmake -S . -B "$build/orvane" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=$werror \
      -DORVANE_GUI=OFF -DORVANE_BENCH=OFF -DGTest_DIR="$gtest_prefix/lib/cmake/GTest"
cmake --build "$build/orvane" -j "$jobs"

echo "== Windows tests under Wine"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-wine.XXXXXX")
export WINEPREFIX=$scratch/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
mkdir -p "$WINEPREFIX"
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$scratch"
}
trap stop_wine EXIT
# A persistent server: otherwise every test program waits for the server to time out and exit.
wineserver -p
# Creates the prefix before the tests start. Windows does not hide names that begin with a dot,
# so neither may Wine.
wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1

# Wine cannot make junctions or symbolic links itself, but shows a Unix link to a folder as a
# folder reparse point; the tests take this prepared one when they cannot make their own.
links=$scratch/links
mkdir -p "$links/root" "$links/target"
printf plain >"$links/root/plain.txt"
printf inside >"$links/target/inside.txt"
ln -s ../target "$links/root/folder-link"
ORVANE_TEST_FOLDER_LINK_ROOT=$(winepath -w "$links/root")
export ORVANE_TEST_FOLDER_LINK_ROOT

ctest --test-dir "$build/orvane" --output-on-failure -j "$jobs"
