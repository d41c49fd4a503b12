#!/usr/bin/env bash
# Builds the engine as it was at a commit, for the benchmark's "before" row,
# into .cache/old-engine-COMMIT/build (not committed); only the engine library.
#
#   bench/build_old_engine.sh [COMMIT]
#
# The default, 7a3730d, is the engine before stroke fonts, unsmoothed and
# ClearType-like screens came into the benchmark. Earlier rounds compared with
# 642e3d0 (before our own line model) and 6e81361 (before the text detector).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
commit=${1:-7a3730d}
old="$root/.cache/old-engine-$commit"
if [ ! -f "$old/CMakeLists.txt" ]; then
  mkdir -p "$old"
  git -C "$root" archive "$commit" | tar -x -C "$old"
fi
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root/..}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$old" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELORIX_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$old/build" -j2 --target oneocr
echo "$old/build/bin/liboneocr.so"
