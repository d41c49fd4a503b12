#!/usr/bin/env bash
# Makes docs/window-windows.png: Pelorix.exe under Wine in Xvfb after an OCR
# run on a snip pasted with Ctrl+V and confirmed with Yes, taken by the
# end-to-end test on its way.
# Usage: scripts/screenshot-windows.sh [BUILD_FOLDER]   (default: build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
for file in Pelorix.exe oneocr.dll window_text.exe; do
  if [ ! -f "$build/bin/$file" ]; then
    echo "$build/bin/$file is missing: build first (scripts/windows-tests.sh)" >&2
    exit 1
  fi
done
python3 tests/app/win32/e2e/e2e.py --program "$build/bin/Pelorix.exe" \
  --engine "$build/bin/oneocr.dll" --probe "$build/bin/window_text.exe" \
  --work "$build/tests/app/win32/e2e" --screenshot docs/window-windows.png
