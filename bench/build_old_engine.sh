#!/usr/bin/env bash
# Builds the engine as it was before the text detector came in (commit
# 6e81361), for the benchmark's "before" row, into .cache/old-engine/build
# (not committed). Only the engine library is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
old="$root/.cache/old-engine"
if [ ! -f "$old/CMakeLists.txt" ]; then
  mkdir -p "$old"
  git -C "$root" archive 6e81361 | tar -x -C "$old"
fi
cmake -S "$old" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORIX_BUILD_APP=OFF -DPELORIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$old/build" -j2 --target oneocr
echo "$old/build/bin/liboneocr.so"
