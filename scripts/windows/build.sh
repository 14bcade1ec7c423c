#!/usr/bin/env bash
# Cross-builds ROZAV.exe, rozav_seed.exe and the tests for 64-bit Windows with MinGW-w64 into
# the folder given (default: build-windows), with the Qt for Windows scripts/windows/qt-prefix.sh
# finds. The programs land in the folder itself, beside the DLLs and plugins they load.
#   scripts/windows/build.sh [folder] [-DOPTION=value ...] [target ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
shift || true
qt=$(scripts/windows/qt-prefix.sh "$build_dir")
# Qt's toolchain file adds the Qt for Windows and the host's moc, rcc and uic to the project's
# own MinGW-w64 toolchain; the rest is the native build's (a later -D wins).
scripts/build.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" "$@"
