#!/usr/bin/env bash
# Runs one Windows test program under Wine and prints its log: Qt Test hands its log to the
# debugger's channel when the program has no console window of its own, as under Wine, so the
# log goes to a file instead.
#   scripts/windows/run-test.sh program.exe [argument ...]
# Programs the test copies elsewhere (a program folder of its own) find the DLLs and the Qt
# plugins of the build folder through the search path.
set -uo pipefail
# Wine keeps the QT_ variables of the Unix side away from Windows programs (they belong to the
# host's Qt); WINEQT_... reach them as QT_....
folder=$(cd "$(dirname "$1")" && pwd)
export WINEPATH="Z:${folder//\//\\}" WINEQT_PLUGIN_PATH="Z:${folder//\//\\}"
[ -z "${QT_QPA_PLATFORM:-}" ] || export WINEQT_QPA_PLATFORM=$QT_QPA_PLATFORM
[ ! -d "$folder/fonts" ] || export WINEQT_QPA_FONTDIR="Z:${folder//\//\\}\\fonts"
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
wine "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
exit $status
