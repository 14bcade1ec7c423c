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
# The offscreen platform of the Qt for Windows reads its fonts from one folder
# (QT_QPA_FONTDIR, scripts/windows/run-test.sh) instead of the system's: the host's fonts the
# window tests measure with, gathered there.
mkdir -p "$build_dir/fonts"
find /usr/share/fonts/truetype/{arphic,dejavu,liberation} -name '*.tt[cf]' \
  -exec ln -sf {} "$build_dir/fonts/" \; 2>/dev/null || true
# One Wine server for the whole run instead of one started for each test program. Its services
# start with the first program run and stay: started here by the first one (reg), away from
# ctest's output, which would otherwise wait on them to the first test's time-out.
wineserver -p
trap 'wineserver -k' EXIT
# Windows has its "SQL Server" ODBC driver; Wine has none. The connection-string tests map to
# it and connect to nothing: its name is registered as Windows has it, in the 64-bit view of the
# registry (wine starts the 32-bit reg).
wine reg add 'HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers' /v 'SQL Server' /t REG_SZ \
  /d Installed /f /reg:64 </dev/null >/dev/null 2>&1
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@" 2>&1 | tee "$build_dir/ctest.log"
