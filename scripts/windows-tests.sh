#!/usr/bin/env bash
# Builds everything but the Qt front-end and the Linux engine for 64-bit Windows with mingw-w64 and runs their
# tests under Wine twice: with Wine's default ANSI code page (1252) and with the
# Japanese one (932). Installs the cross compiler, Wine and the Japanese locale
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$(date +%s)
build="$PWD/build-win"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for package in g++-mingw-w64-x86-64-posix wine wine64 locales; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page from the locale; the Japanese run needs the
# locale itself too, so that file names and output reach Linux as UTF-8.
locales=$(locale -a 2>/dev/null || true)
if ! grep -qix 'ja_JP\.utf-\?8' <<<"$locales"; then
  echo "Generating the ja_JP.UTF-8 locale"
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi

# One Wine server for the whole stage, detached from our pipes: without it every
# test program waits for a lingering server, and CTest can hang on the pipe it
# inherits. The build needs it too, to list the tests of each program.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true # fails when one already runs for the prefix
wine wineboot -i </dev/null >/dev/null 2>&1

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)"

# The tests check that each run has the code page it asks for.
for run in "C.UTF-8 1252" "ja_JP.UTF-8 932"; do
  read -r locale codePage <<<"$run"
  echo "Windows tests under Wine, ANSI code page $codePage ($locale)"
  LC_ALL="$locale" PELORIX_EXPECTED_ACP="$codePage" \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
done

echo "Windows tests under Wine: $(($(date +%s) - started)) s"
