#!/usr/bin/env bash
# Makes the Windows installer (cpack -G NSIS in the Windows build folder) and tries it as an
# outlet would: a silent install under Wine into a folder with a space and Chinese in its name,
# the installed ROZAV.exe's --version, a demo outlet made by the installed seeder beside it, and
# --check on that outlet. Each step's outcome is checked; the first one that fails ends the run.
#   scripts/windows/installer-test.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
# A Wine prefix of its own, made afresh each run as a terminal that never had the program: the
# installer finds no earlier install to remove, and the tests' prefix stays as it is.
export WINEPREFIX=$PWD/$build_dir/wineprefix-installer WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH WINEQT_PLUGIN_PATH # the installed program finds its DLLs and plugins by itself
fail() {
  echo "installer test: $*" >&2
  exit 1
}

start=$SECONDS
rm -f "$build_dir"/rozav-*-win64.exe
(cd "$build_dir" && cpack -G NSIS >/dev/null)
installer=$(ls "$PWD/$build_dir"/rozav-*-win64.exe) || fail "cpack made no installer"
version=${installer##*/rozav-}
version=${version%-win64.exe}
echo "installer: $(basename "$installer"), $(du -k "$installer" | cut -f1) KB, \
made in $((SECONDS - start)) s"

start=$SECONDS
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
folder='C:\POS\ROZAV 門市'
unix_folder="$WINEPREFIX/drive_c/POS/ROZAV 門市"
# NSIS takes /D= last and unquoted, spaces and all. Wine would quote an argument holding a space;
# cmd hands the line over as it is written.
wine cmd /c "Z:${installer//\//\\} /S /D=$folder" || fail "the installer ended with $?"
for file in ROZAV.exe rozav_seed.exe Qt6Core.dll libstdc++-6.dll platforms/qwindows.dll \
  sqldrivers/qsqlite.dll sqldrivers/qsqlodbc.dll Uninstall.exe; do
  [ -f "$unix_folder/$file" ] || fail "not installed: $file"
done
echo "installed into $folder in $((SECONDS - start)) s (a fresh Wine prefix included)"

run() {
  local output status=0
  output=$(wine "$folder\\ROZAV.exe" "$@" 2>&1 | tr -d '\r') || status=$?
  printf '%s\n' "$output" >&2
  printf '%s\n' "$output"
  return "$status"
}
run --version | grep -q " V$version\$" || fail "--version does not name version $version"

wine "$folder\\rozav_seed.exe" --sqlite "$folder\\demo.db" --ini "$folder\\ROZAV.INI" >/dev/null ||
  fail "the installed seeder ended with $?"
check=$(run --check) || fail "--check on the demo outlet ended with $?"
grep -q '^\[正常\] 營業日期 (xxPARAM.OPDATE): [0-9]\{4\}/[0-9][0-9]/[0-9][0-9]$' <<<"$check" ||
  fail "--check names no business date"
grep -q '^檢查完成: 沒有妨礙作業的問題' <<<"$check" || fail "--check found a fault"
echo "installer test passed"
