#!/usr/bin/env bash
# Makes platform/cp932/Cp932Table.inc anew from Windows' own conversion: builds
# the generator for Windows with mingw-w64 (build folder build-win) and runs it
# under Wine. Look at the difference with git diff before committing it; the
# Windows tests then check the table against the system for every code unit and
# every pair of bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in x86_64-w64-mingw32-g++-posix wine cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: run scripts/windows-tests.sh once, which installs it" >&2
    exit 1
  fi
done

build="$PWD/build-win"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target cp932_table_generator

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export LC_ALL=C.UTF-8
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine wineboot -i </dev/null >/dev/null 2>&1

table=platform/cp932/Cp932Table.inc
wine "$build/bin/cp932_table_generator.exe" "$table.new" </dev/null
mv "$table.new" "$table"
echo "Wrote $table"
