#!/usr/bin/env bash
# Configures and builds out of source into the folder given (default: build).
#   scripts/build.sh [folder] [-DOPTION=value ...] [target ...]
# Arguments beginning with "-" go to the configure step; the others name the targets to build
# (without any, everything is built: the program, the seeder, the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
configure=()
targets=()
for argument in "$@"; do
  if [[ $argument == -* ]]; then configure+=("$argument"); else targets+=(--target "$argument"); fi
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
