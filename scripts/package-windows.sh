#!/usr/bin/env bash
# Makes dist/Pelorix-<version>-win64.zip: Pelorix.exe and pelorix-cli.exe,
# linked statically and stripped, and ENGINE.txt on where the three engine
# files come from and where the model key goes.
# Usage: scripts/package-windows.sh [BUILD_FOLDER]
#   Without a build folder, builds the Windows tree in Release (build-win-release)
#   with mingw-w64 first, installing the cross compiler when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh

build=${1:-}
if [ -z "$build" ]; then
  build=build-win-release
  install_packages cmake ninja-build g++-mingw-w64-x86-64-posix python3
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIX_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$build" --target Pelorix pelorix-cli -j"$(nproc)"
fi
for program in Pelorix.exe pelorix-cli.exe; do
  if [ ! -f "$build/bin/$program" ]; then
    echo "$build/bin/$program is missing: build the Windows tree first" >&2
    exit 1
  fi
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Pelorix"
for program in Pelorix.exe pelorix-cli.exe; do
  x86_64-w64-mingw32-strip -o "$stage/Pelorix/$program" "$build/bin/$program"
done
# UTF-8 with a byte-order mark and CR LF, so that Notepad shows it as it is.
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' <<'TEXT'
Pelorix - OCR エンジンの入れ方 / How to add the OCR engine

Pelorix は Windows の Snipping Tool の文字認識エンジンを使います。SnippingTool.exe と
同じフォルダにある次の 3 つのファイルを、Pelorix.exe と同じフォルダにコピーしてください。

    oneocr.dll
    oneocr.onemodel
    onnxruntime.dll

Snipping Tool のフォルダは PowerShell の次のコマンドで表示されます。その中の
SnippingTool.exe のあるフォルダに 3 つのファイルがあります。

    (Get-AppxPackage Microsoft.ScreenSketch).InstallLocation

モデルキーは Pelorix.exe と同じフォルダの Pelorix.ini に書きます:

    [OCR]
    ModelKey=<モデルキー>

Pelorix.exe を書き込みできないフォルダ (C:\Program Files など) に置いた場合は、
設定ファイルと結果のファイルは %APPDATA%\Pelorix に置かれます。モデルキーもそこの
Pelorix.ini に書きます。

Pelorix uses the text recognition engine of the Windows Snipping Tool. Copy the three
files above from the folder of SnippingTool.exe (inside the folder that the PowerShell
command above prints) into the folder of Pelorix.exe, and put the model key into
Pelorix.ini beside Pelorix.exe, in the section [OCR] as ModelKey=<key>.
In a folder it may not write to (such as C:\Program Files), Pelorix keeps its
settings and results in %APPDATA%\Pelorix instead, and the key goes into the
Pelorix.ini there. Pelorix loads oneocr.dll from its own folder only.
TEXT
} >"$stage/Pelorix/ENGINE.txt"

mkdir -p dist
zip="$PWD/dist/Pelorix-$version-win64.zip"
rm -f "$zip"
(cd "$stage" && python3 -m zipfile -c "$zip" Pelorix)
echo "Wrote dist/Pelorix-$version-win64.zip"
