#!/usr/bin/env bash
# Builds the engine as it was before our own line model came in (commit
# 642e3d0; the figures before the text detector came from 6e81361), for the
# benchmark's "before" row, into .cache/old-engine-COMMIT/build (not committed).
# Only the engine library is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit=642e3d0
old="$root/.cache/old-engine-$commit"
if [ ! -f "$old/CMakeLists.txt" ]; then
  mkdir -p "$old"
  git -C "$root" archive "$commit" | tar -x -C "$old"
fi
cmake -S "$old" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORIX_BUILD_APP=OFF -DPELORIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$old/build" -j2 --target oneocr
echo "$old/build/bin/liboneocr.so"
