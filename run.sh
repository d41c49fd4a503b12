#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Pelorix.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start build-release/bin/Pelorix from a desktop session." >&2
  exit 1
fi
exec build-release/bin/Pelorix "$@"
