#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program. Without a settings file beside the
# program, the demo outlet is created first, so the program opens on real data.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Only what it runs: a first start does not wait for the test suite to compile.
scripts/build.sh build ROZAV rozav_seed
program_dir=build
if [ ! -f "$program_dir/ROZAV.INI" ]; then
  build/rozav_seed --sqlite "$program_dir/demo.db" --ini "$program_dir/ROZAV.INI"
  # The demo day read once, as 讀取點單 does, so the first window lists its gift vouchers.
  "$program_dir/ROZAV" --read ||
    echo "The demo day's read failed (see $program_dir/ROZAV.ERR); the window opens without it." >&2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the program under a virtual display (Xvfb)."
  exec xvfb-run -a "$program_dir/ROZAV"
fi
exec "$program_dir/ROZAV"
