#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Pelorix.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"

if [ -x build-release/bin/Pelorix ]; then
  exec build-release/bin/Pelorix "$@"
fi
# Without the window: the drawing of the sample records.
build-release/bin/pelorix-cli --records samples/result.txt --size 640x200 -o build-release
echo "The drawing of samples/result.txt went to build-release/result.dxf"
