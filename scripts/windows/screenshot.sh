#!/usr/bin/env bash
# The picture of the Windows build's main window in the README: ROZAV.exe under Wine on a
# virtual display (Xvfb), on a demo outlet made by the Windows seeder, with the automatic read
# switched on in the registry so the window opens with the day read.
#   scripts/windows/screenshot.sh [build folder] [picture]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-windows}
picture=${2:-docs/fmROZAV-windows.png}
# A Wine prefix of its own: the switch put in its registry stays out of the tests' one.
export WINEPREFIX=$PWD/$build_dir/wineprefix-screenshot WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM # Qt's own Windows platform: a real window
outlet=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; [ -n "${xvfb:-}" ] && kill "$xvfb"; rm -rf "$outlet"' EXIT
cp "$build_dir"/*.exe "$build_dir"/*.dll "$outlet"/
rm -f "$outlet"/tst_*.exe "$outlet"/rozav-*.exe
cp -r "$build_dir"/{platforms,sqldrivers,styles,imageformats} "$outlet"/
wine "$outlet/rozav_seed.exe" --sqlite "Z:${outlet//\//\\}\\demo.db" --ini "Z:${outlet//\//\\}\\ROZAV.INI"
wine reg add 'HKCU\Software\VB and VBA Program Settings\QD35\ROZAV' /v chkAutoRead /t REG_SZ /d Y /f

Xvfb :77 -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
export DISPLAY=:77
sleep 2
wine "$outlet/ROZAV.exe" &
sleep "${ROZAV_SCREENSHOT_WAIT:-40}"
xwd -root -silent >"$outlet/screen.xwd"
# XWD (24 or 32 bits a pixel, as Xvfb writes it at depth 24) to PNG.
python3 - "$outlet/screen.xwd" "$picture" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header, width, height, order, bpp, line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
masks = h[14:17]
assert bpp in (24, 32), bpp
size, endian = bpp // 8, 'little' if order == 0 else 'big'
pixels = data[header + 12 * ncolors:]
shifts = [(m & -m).bit_length() - 1 for m in masks]
rows = []
for y in range(height):
    row = bytearray(b'\0')
    for x in range(width):
        start = y * line + x * size
        p = int.from_bytes(pixels[start:start + size], endian)
        row += bytes(((p & m) >> s) & 0xFF for m, s in zip(masks, shifts))
    rows.append(bytes(row))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
PY
echo "$picture"
