#!/usr/bin/env bash
# The picture of the Windows build's main window in the README: ROZAV.exe under Wine on a
# virtual display (Xvfb), on a demo outlet made by the Windows seeder, with the automatic read
# switched on in the registry so the window opens with the day read, shown on its page 禮券
# (a click on the tab through the X server's test extension).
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

Xvfb :77 -screen 0 1024x768x24 -br -nolisten tcp &
xvfb=$!
export DISPLAY=:77
sleep 2
wine "$outlet/ROZAV.exe" &
sleep "${ROZAV_SCREENSHOT_WAIT:-40}"
# The root window grabbed with xwd, as PNG cut to what is not the black root: the program's
# window. The tab 禮券 is clicked where it lies in that window, and the window grabbed again.
python3 - "$picture" <<'PY'
import ctypes, struct, subprocess, sys, time, zlib

def grab():
    data = subprocess.run(['xwd', '-root', '-silent'], check=True, capture_output=True).stdout
    h = struct.unpack('>25I', data[:100])
    header, width, height, order, bpp, line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    assert bpp in (24, 32), bpp  # as Xvfb writes depth 24
    masks = h[14:17]
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    size, endian = bpp // 8, 'little' if order == 0 else 'big'
    pixels = data[header + 12 * ncolors:]
    def pixel(x, y):
        start = y * line + x * size
        p = int.from_bytes(pixels[start:start + size], endian)
        return bytes(((p & m) >> s) & 0xFF for m, s in zip(masks, shifts))
    return width, height, pixel

width, height, pixel = grab()
shown = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2) if any(pixel(x, y))]
left, top = min(x for x, _ in shown), min(y for _, y in shown)
right, bottom = min(max(x for x, _ in shown) + 2, width), min(max(y for _, y in shown) + 2, height)

x11, xtst = ctypes.CDLL('libX11.so.6'), ctypes.CDLL('libXtst.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
xtst.XTestFakeMotionEvent(display, 0, left + 116, top + 45, 0)  # the tab 禮券
xtst.XTestFakeButtonEvent(display, 1, True, 0)
xtst.XTestFakeButtonEvent(display, 1, False, 0)
x11.XFlush(display)
time.sleep(5)

_, _, pixel = grab()
rows = [b'\0' + b''.join(pixel(x, y) for x in range(left, right)) for y in range(top, bottom)]
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
png = b'\x89PNG\r\n\x1a\n'
png += chunk(b'IHDR', struct.pack('>IIBBBBB', right - left, bottom - top, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
open(sys.argv[1], "wb").write(png)
PY
echo "$picture"
