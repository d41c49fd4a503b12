#!/usr/bin/env bash
# Makes docs/window.png: the real program under Xvfb after an OCR run on a
# sample snip, pasted from the clipboard with Ctrl+V and confirmed with Yes.
# Usage: scripts/screenshot.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=docs/window.png

for file in "$build/bin/Pelorix" "$build/bin/liboneocr.so"; do
  if [ ! -f "$file" ]; then
    echo "$file is missing: build first (./test.sh, or cmake --build $build)" >&2
    exit 1
  fi
done
for tool in Xvfb xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program runs from a folder of its own, so the run writes nothing beside
# the build.
mkdir "$work/program"
# The engine finds its networks beside itself.
cp "$build/bin/Pelorix" "$build/bin/liboneocr.so" "$build"/bin/*.onnx "$work/program/"
printf '[Form]\r\nLeft=24\r\nTop=24\r\n' >"$work/program/Pelorix.ini"

# A screen snip: a title block of a drawing, dark background, coloured text.
/usr/bin/python3 - "$work/snip.png" <<'PYTHON'
import sys
from PIL import Image, ImageDraw, ImageFont
font = ImageFont.truetype('/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc', 16, index=0)
snip = Image.new('RGB', (420, 130), (24, 28, 36))
draw = ImageDraw.Draw(snip)
draw.rectangle((4, 4, 415, 125), outline=(90, 100, 120))
for text, top, colour in (('図面番号 A-102 配管平面図', 14, (240, 240, 240)),
                          ('縮尺 1:50  設計 山田', 50, (120, 220, 255)),
                          ('Pump room P-3 25m3/h', 86, (255, 220, 120))):
    draw.text((16, top), text, font=font, fill=colour)
snip.save(sys.argv[1])
PYTHON

display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY

wait_for() { # seconds command...
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  echo "timed out: $*" >&2
  exit 1
}

display_up() { xdotool getmouselocation >/dev/null 2>&1; }
wait_for 10 display_up
(cd "$work" && exec "$work/program/Pelorix") >/dev/null 2>&1 &
pids+=($!)
wait_for 30 xdotool search --onlyvisible --name 'Pelorix Ver' >/dev/null
window=$(xdotool search --onlyvisible --name 'Pelorix Ver' | head -n 1)
xdotool windowsize --sync "$window" 560 460

xclip -quiet -selection clipboard -t image/png -i "$work/snip.png" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --clearmodifiers ctrl+v
wait_for 30 xdotool search --onlyvisible --name '^Pelorix$' >/dev/null
question=$(xdotool search --onlyvisible --name '^Pelorix$' | head -n 1)
xdotool windowfocus --sync "$question"
sleep 0.3
xdotool key Return

wait_for 120 test -f "$work/program/result.dxf"
sleep 1
# The mouse away from the controls, so that no tooltip shows.
xdotool mousemove 790 590
sleep 0.5
import -window "$window" "$output"
echo "Wrote $output"
