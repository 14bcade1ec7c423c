#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when any is missing.
# Non-interactive, idempotent, quiet when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ccache pkg-config clang-format
  qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  unixodbc-dev tdsodbc odbc-mdbtools mdbtools mdbtools-dev libglib2.0-dev
  postgresql
  fonts-arphic-uming fonts-arphic-ukai fonts-liberation
  xvfb xauth x11-apps
  poppler-utils
  systemd man-db lintian
  g++-mingw-w64-x86-64-posix wine wine64 nsis
)
if [ "${1:-}" = "--with-clang" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

# The Windows build's NSIS installer is a 32-bit program: Wine runs it with its 32-bit half.
foreign=()
dpkg --print-foreign-architectures | grep -qx i386 || foreign+=(i386)
packages+=(wine32:i386)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  for architecture in "${foreign[@]}"; do $sudo dpkg --add-architecture "$architecture"; done
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
