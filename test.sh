#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest; then
# the line model recipe's short run (scripts/line-model/check.sh), then
# builds the Debian package and checks it (as root: installs it, runs it as a
# normal user and removes it), the Windows tests under Wine, the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz
# target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
scripts/line-model/check.sh
scripts/package-tests.sh build
scripts/windows-tests.sh
scripts/sanitizer-tests.sh
scripts/fuzz-smoke.sh 5
