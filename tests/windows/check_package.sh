#!/usr/bin/env bash
# Checks the zip that users download: the two programs, our engine with its
# models, the notices and ENGINE.txt in one folder; programs and engine that
# need no DLL beside them but Windows' own (the runtime and the engine's
# libraries linked statically; the engine is loaded at run time), and an
# engine that exports the entry points the binding looks up and nothing else;
# and that README gives the zip's size as it is.
# Usage: tests/windows/check_package.sh dist/Pelorix-<version>-win64.zip
set -euo pipefail
zip=$1

listing=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 && $1 !~ /\/$/ { print $1 }' | sort)
expected=$(printf 'Pelorix/%s\n' ENGINE.txt NOTICE.txt Pelorix.exe pelorix-cli.exe pelorix-ocr.dll \
  models/ch_PP-OCRv4_det_infer.onnx models/ch_ppocr_mobile_v2.0_cls_infer.onnx \
  models/pelorix_jpn.traineddata models/Japanese.traineddata models/jpn_vert.traineddata \
  models/eng.traineddata \
  licenses/Apache-2.0.txt licenses/gcc-runtime.txt licenses/leptonlib.txt \
  licenses/mingw-w64-runtime.txt licenses/opencv.txt licenses/protobuf.txt \
  licenses/tessdata.txt licenses/tesseract.txt licenses/zlib.txt | sort)
if [ "$listing" != "$expected" ]; then
  printf 'The zip holds:\n%s\nnot:\n%s\n' "$listing" "$expected" >&2
  exit 1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
python3 -m zipfile -e "$zip" "$unpacked"
# Windows' own libraries only: the API sets and the DLLs of the system folder.
system='^(api-ms-win-[a-z0-9-]+|kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|imm32|uxtheme|dwmapi|msvcrt|advapi32|shlwapi|ws2_32|bcrypt|ntdll)\.dll$'
for program in Pelorix.exe pelorix-cli.exe pelorix-ocr.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$unpacked/Pelorix/$program" |
    sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [ -z "$imports" ]; then
    echo "$program: objdump lists no imports" >&2
    exit 1
  fi
  foreign=$(grep -Ev "$system" <<<"$imports" || true)
  if [ -n "$foreign" ]; then
    echo "$program needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

# The export table's names: the lines after "[Ordinal/Name Pointer] Table".
exports=$(x86_64-w64-mingw32-objdump -p "$unpacked/Pelorix/pelorix-ocr.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[\s*[0-9]*\] //p' | sort)
entryPoints=$(printf '%s\n' CreateOcrInitOptions OcrInitOptionsSetUseModelDelayLoad \
  CreateOcrPipeline CreateOcrProcessOptions OcrProcessOptionsSetMaxRecognitionLineCount \
  RunOcrPipeline GetOcrLineCount GetOcrLine GetOcrLineContent GetOcrLineBoundingBox \
  ReleaseOcrResult ReleaseOcrProcessOptions ReleaseOcrPipeline ReleaseOcrInitOptions | sort)
if [ "$exports" != "$entryPoints" ]; then
  printf 'pelorix-ocr.dll exports:\n%s\nnot:\n%s\n' "$exports" "$entryPoints" >&2
  exit 1
fi
if ! grep -q 'ModelKey=' "$unpacked/Pelorix/ENGINE.txt" ||
  ! grep -q 'Engine=builtin' "$unpacked/Pelorix/ENGINE.txt"; then
  echo "ENGINE.txt does not say where the model key goes and how the engine is chosen" >&2
  exit 1
fi
# README gives the zip's size and what it unpacks to, in whole MB as Explorer
# counts them (MiB); they are checked here so that they cannot go stale.
read -r zipMb unpackedMb < <(python3 - "$zip" <<'PYTHON'
import os, sys, zipfile
zip = sys.argv[1]
unpacked = sum(entry.file_size for entry in zipfile.ZipFile(zip).infolist())
print(f"{os.path.getsize(zip) / 2**20:.1f} {unpacked / 2**20:.1f}")
PYTHON
)
echo "The zip: $zipMb MB, unzipped $unpackedMb MB"
readme="$(dirname "$0")/../../README.md"
stated="$(printf '%.0f MB; %.0f MB unzipped' "$zipMb" "$unpackedMb")"
if ! grep -qF "($stated" "$readme"; then
  echo "README.md does not give the zip's size as \"($stated\"" >&2
  exit 1
fi
echo "The package holds Pelorix.exe, pelorix-cli.exe, the engine with its models, the notices" \
  "and ENGINE.txt; nothing needs a DLL beside it, the engine exports its entry points only"
