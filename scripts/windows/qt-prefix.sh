#!/usr/bin/env bash
# Prints the folder of the Qt for Windows the cross-build uses: QT_WINDOWS_PREFIX when set,
# otherwise the Qt archive of the shared toolchains folder (ROZAV_TOOLCHAINS, default
# ../shared/toolchains beside the checkout), unpacked once into <build folder>/toolchain.
# Without either it says why on the error output and fails.
#   scripts/windows/qt-prefix.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$1

if [ -n "${QT_WINDOWS_PREFIX:-}" ]; then
  if [ ! -x "$QT_WINDOWS_PREFIX/bin/qt-cmake" ]; then
    echo "QT_WINDOWS_PREFIX=$QT_WINDOWS_PREFIX holds no Qt (no bin/qt-cmake)" >&2
    exit 1
  fi
  echo "$QT_WINDOWS_PREFIX"
  exit 0
fi

toolchains=${ROZAV_TOOLCHAINS:-../shared/toolchains}
archive=$toolchains/qt-6.4.2-mingw64.tar.xz
if [ ! -f "$archive" ]; then
  echo "no Qt for Windows: neither QT_WINDOWS_PREFIX nor $archive" >&2
  exit 1
fi
prefix=$PWD/$build_dir/toolchain/qt-6.4.2-mingw64
if [ ! -x "$prefix/bin/qt-cmake" ] || [ "$archive" -nt "$prefix/bin/qt-cmake" ]; then
  rm -rf "$prefix"
  mkdir -p "$build_dir/toolchain"
  tar -xJf "$archive" -C "$build_dir/toolchain"
  touch "$prefix/bin/qt-cmake"
fi
echo "$prefix"
