#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, offscreen: ctest in the Windows build folder, whose
# test commands start with wine (cmake/mingw-w64.cmake). The Wine prefix lives in the build
# folder; made at the first run (about half a minute), kept for the next ones. The log stays in
# the build folder (ctest.log) for test.sh's summary.
#   scripts/windows/test.sh [folder] [ctest option ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
shift || true
export WINEPREFIX=$PWD/$build_dir/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" QT_QPA_PLATFORM=offscreen
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i
  wineserver -w
fi
# One Wine server for the whole run instead of one started for each test program.
wineserver -p
trap 'wineserver -k' EXIT
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@" 2>&1 | tee "$build_dir/ctest.log"
