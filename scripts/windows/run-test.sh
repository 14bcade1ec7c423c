#!/usr/bin/env bash
# Runs one Windows test program under Wine and prints its log: Qt Test hands its log to the
# debugger's channel when the program has no console window of its own, as under Wine, so the
# log goes to a file instead.
#   scripts/windows/run-test.sh program.exe [argument ...]
# Programs the test copies elsewhere (a program folder of its own) find the DLLs and the Qt
# plugins of the build folder through the search path.
set -uo pipefail
folder=$(cd "$(dirname "$1")" && pwd)
export WINEPATH="Z:${folder//\//\\}" QT_PLUGIN_PATH="Z:${folder//\//\\}"
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
wine "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
exit $status
