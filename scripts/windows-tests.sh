#!/usr/bin/env bash
# Builds everything but the Qt front-end for 64-bit Windows with mingw-w64 (the
# engine with the libraries of scripts/windows-deps.sh, built once into their
# cache) and runs the tests under Wine twice: with Wine's default ANSI code
# page (1252) and with the Japanese one (932), in an Xvfb for the tests that
# make windows. Then runs Pelorix.exe end to end under Wine once (the tests
# labelled e2e bring their own Xvfb and window manager), checks that the
# Windows engine reads the engine's fixtures and the benchmark's held-out snips
# as the Linux engine of the Linux build (PELORIX_LINUX_BUILD, by default
# build, which ./test.sh makes first) reads them, builds and checks the zip
# that users download, and reads a snip with the programs unzipped from it.
# Installs the cross compiler, Wine, the X tools, Tesseract's models and the
# Japanese locale when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh

started=$(date +%s)
build="$PWD/build-win"

packages=(
  g++-mingw-w64-x86-64-posix wine wine64 locales
  # the window's tests and the end-to-end test: a display, a window manager,
  # keys, the clipboard, screenshots and reading them, Japanese glyphs, and the
  # headers of the drag source and of the bell's listener
  xvfb openbox xdotool xclip x11-utils imagemagick tesseract-ocr fonts-noto-cjk libx11-dev gcc g++
  python3
  # the engine's models: Tesseract's, and what fetches and converts the networks
  tesseract-ocr-script-jpan tesseract-ocr-jpn-vert tesseract-ocr-eng openssl python3-onnx
  python3-numpy
  # the benchmark's snips that both engines read
  python3-pil fonts-ipafont
)
install_packages "${packages[@]}"
command -v npm >/dev/null || install_packages npm
deps=$(scripts/windows-deps.sh)
# Wine takes its ANSI code page from the locale; the Japanese run needs the
# locale itself too, so that file names and output reach Linux as UTF-8.
install_locale ja_JP.UTF-8

# A display for the tests that make windows, started before Wine so that
# Wine's desktop uses it, with a window manager: without one Wine waits two
# seconds for every window it hides.
xvfb=""
openbox=""
trap 'wineserver -k >/dev/null 2>&1 || true; kill $openbox $xvfb 2>/dev/null || true' EXIT
display=90
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -noreset -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  if xdpyinfo >/dev/null 2>&1; then break; fi
  sleep 0.1
done
openbox --sm-disable >/dev/null 2>&1 &
openbox=$!
# xprop prints "window" in its error text too, before the manager is up.
for _ in $(seq 50); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'; then break; fi
  sleep 0.1
done

# One Wine server for the whole stage, detached from our pipes: without it every
# test program waits for a lingering server, and CTest can hang on the pipe it
# inherits. The build needs it too, to list the tests of each program.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true # fails when one already runs for the prefix
wine wineboot -i </dev/null >/dev/null 2>&1

# Line tables only: nobody steps through these programs under Wine, and full
# debugging information costs a third of the compile time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DPELORIX_WINDOWS_DEPS="$deps" >/dev/null
cmake --build "$build" -j"$(nproc)"

# Every stage runs even when an earlier one failed, so that one failure hides
# no other; the script fails at the end.
failed=()

# The tests check that each run has the code page it asks for.
for run in "C.UTF-8 1252" "ja_JP.UTF-8 932"; do
  read -r locale codePage <<<"$run"
  echo "Windows tests under Wine, ANSI code page $codePage ($locale)"
  LC_ALL="$locale" PELORIX_EXPECTED_ACP="$codePage" \
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -LE e2e ||
    failed+=("tests in code page $codePage")
done

echo "Pelorix.exe end to end under Wine"
ctest --test-dir "$build" --output-on-failure -L e2e || failed+=("end-to-end test")

echo "The Windows engine against the Linux engine: the fixtures and the benchmark's held-out snips"
/usr/bin/python3 tests/windows/parity.py --linux "${PELORIX_LINUX_BUILD:-build}" --windows "$build" \
  --work "$build/parity" || failed+=("Windows and Linux engines reading alike")

version=$(scripts/project-version.sh "$build")
zip="dist/Pelorix-$version-win64.zip"
{ scripts/package-windows.sh "$build" && tests/windows/check_package.sh "$zip"; } ||
  failed+=("package")

echo "The zip unzipped into an empty folder: reading with the bundled engine under Wine"
python3 tests/windows/bundled_e2e.py --zip "$zip" --probe "$build/bin/window_text.exe" \
  --work "$build/bundled-e2e" --version "$version" || failed+=("bundled engine end to end")

echo "Windows tests under Wine: $(($(date +%s) - started)) s"
if ((${#failed[@]} > 0)); then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
