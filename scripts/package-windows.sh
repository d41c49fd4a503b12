#!/usr/bin/env bash
# Makes dist/Pelorix-<version>-win64.zip: Pelorix.exe and pelorix-cli.exe,
# linked statically and stripped, our recognition engine pelorix-ocr.dll with
# its networks and Tesseract's models in models\, NOTICE.txt with the
# licences of what the engine holds, and ENGINE.txt on using the Snipping
# Tool's engine instead.
# Usage: scripts/package-windows.sh [BUILD_FOLDER]
#   Without a build folder, builds the Windows tree in Release (build-win-release)
#   with mingw-w64 first, with the engine's libraries of scripts/windows-deps.sh,
#   installing what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh

build=${1:-}
if [ -z "$build" ]; then
  build=build-win-release
  install_packages cmake ninja-build g++-mingw-w64-x86-64-posix python3 \
    tesseract-ocr-script-jpan tesseract-ocr-jpn-vert tesseract-ocr-eng \
    openssl python3-onnx python3-numpy
  command -v npm >/dev/null || install_packages npm
  deps=$(scripts/windows-deps.sh)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELORIX_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DPELORIX_WINDOWS_DEPS="$deps" >/dev/null
  cmake --build "$build" --target Pelorix pelorix-cli tesseract_engine -j"$(nproc)"
fi
deps=$(sed -n 's/^PELORIX_WINDOWS_DEPS:PATH=//p' "$build/CMakeCache.txt")
models=(ch_PP-OCRv4_det_infer.onnx ch_ppocr_mobile_v2.0_cls_infer.onnx
  pelorix_jpn.traineddata Japanese.traineddata jpn_vert.traineddata eng.traineddata)
for file in Pelorix.exe pelorix-cli.exe pelorix-ocr.dll "${models[@]/#/models/}"; do
  if [ ! -f "$build/bin/$file" ]; then
    echo "$build/bin/$file is missing: build the Windows tree with the engine first" \
      "(-DPELORIX_WINDOWS_DEPS=\$(scripts/windows-deps.sh))" >&2
    exit 1
  fi
done

version=$(scripts/project-version.sh "$build")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/Pelorix/models" "$stage/Pelorix/licenses"
for program in Pelorix.exe pelorix-cli.exe pelorix-ocr.dll; do
  x86_64-w64-mingw32-strip -o "$stage/Pelorix/$program" "$build/bin/$program"
done
for model in "${models[@]}"; do
  cp "$build/bin/models/$model" "$stage/Pelorix/models/$model"
done
# CR LF, so that Notepad shows them as they are.
sed 's/$/\r/' NOTICE >"$stage/Pelorix/NOTICE.txt"
# The copyright files of Debian's source packages the engine was built from,
# kept with the libraries, and of what else the zip holds: Tesseract's models
# and the compiler's runtime.
for package in protobuf leptonlib tesseract opencv zlib; do
  sed 's/$/\r/' "$deps/share/licenses/$package/copyright" >"$stage/Pelorix/licenses/$package.txt"
done
for package in tesseract-ocr-script-jpan:tessdata gcc-mingw-w64-base:gcc-runtime \
  mingw-w64-common:mingw-w64-runtime; do
  sed 's/$/\r/' "/usr/share/doc/${package%%:*}/copyright" \
    >"$stage/Pelorix/licenses/${package##*:}.txt"
done
sed 's/$/\r/' /usr/share/common-licenses/Apache-2.0 >"$stage/Pelorix/licenses/Apache-2.0.txt"
# UTF-8 with a byte-order mark and CR LF, so that Notepad shows it as it is.
{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' <<'TEXT'
Pelorix - 文字認識エンジン / The text recognition engines

Pelorix は文字認識エンジン (pelorix-ocr.dll と models フォルダ) を同梱しています。
zip を展開して Pelorix.exe を起動すれば、そのまま文字を読み取れます。

Windows 11 の Snipping Tool の文字認識エンジンを使うこともできます。SnippingTool.exe と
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

モデルキーは Snipping Tool のモデルファイル (oneocr.onemodel) を開く鍵です。
Pelorix には含まれておらず、Pelorix から入手することはできません。

どちらのエンジンで読むかは、同じ [OCR] の Engine= で決めます:

    Engine=auto     oneocr.dll があり、モデルキーが書かれていれば Snipping Tool の
                    エンジン、そうでなければ同梱のエンジン (Engine= がないときと、
                    auto, oneocr, builtin 以外の値のときも同じ)
    Engine=oneocr   いつも Snipping Tool のエンジン
    Engine=builtin  いつも同梱のエンジン

読み取りを始めると、メモ欄の最初の行に使っているエンジンが表示されます。
Engine=auto で Snipping Tool のエンジンを使えないとき (oneocr.dll を読み込めない、
モデルキーが違う) は、同梱のエンジンで読み取り、メモ欄の最初の行にそのことと
理由が表示されます。Engine=oneocr のときはエラーになります。

Pelorix.exe を書き込みできないフォルダ (C:\Program Files など) に置いた場合は、
設定ファイルと結果のファイルは %APPDATA%\Pelorix に置かれます。モデルキーもそこの
Pelorix.ini に書きます。

Pelorix comes with its own text recognition engine (pelorix-ocr.dll and the models
folder): unzip it and start Pelorix.exe. It can use the text recognition engine of the
Windows 11 Snipping Tool instead: copy the three files above from the folder of
SnippingTool.exe (inside the folder that the PowerShell command above prints) into the
folder of Pelorix.exe, and put the model key into Pelorix.ini beside Pelorix.exe, in the
section [OCR] as ModelKey=<key>. Engine= in the same section chooses: auto (also when it
is missing or unknown) takes the Snipping Tool's engine when oneocr.dll is there and a
key is set, and the bundled one otherwise; oneocr and builtin always take that engine.
The memo's first line names the engine while it reads. With auto, when the Snipping
Tool's engine cannot be loaded or cannot open its model (say, with a wrong key), the
bundled engine reads instead and the memo's first line says so and why; with oneocr
that is an error. The model key opens the Snipping Tool's model file; Pelorix does not
include it and cannot give it to you.
In a folder it may not write to (such as C:\Program Files), Pelorix keeps its
settings and results in %APPDATA%\Pelorix instead, and the key goes into the
Pelorix.ini there. Pelorix loads both engines from its own folder only.
TEXT
} >"$stage/Pelorix/ENGINE.txt"

mkdir -p dist
zip="$PWD/dist/Pelorix-$version-win64.zip"
rm -f "$zip"
(cd "$stage" && python3 -m zipfile -c "$zip" Pelorix)
echo "Wrote dist/Pelorix-$version-win64.zip"
