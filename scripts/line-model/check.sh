#!/usr/bin/env bash
# The line model recipe's short run, for the tests: makes the float models
# (float-model.sh) and checks that
#   - the extended model lacks none of the drawing characters;
#   - the float model reads a set of drawn lines (check-lines.txt in four
#     fonts) as the integer model does: every line the integer model reads
#     right, and most others alike (their arithmetic differs);
#   - the extended model reads them exactly as the float model does: the
#     characters added take nothing from the others;
#   - the training text shares no word with the benchmark's (overlap.py).
# About half a minute once the tool is built; building it first takes about
# 5 minutes on 2 cores.
#
#   scripts/line-model/check.sh [WORKDIR]   (default: a temporary folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
japanese=${PELORIX_JAPANESE_MODEL:-/usr/share/tesseract-ocr/5/tessdata/Japanese.traineddata}
if [ $# -gt 0 ]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

"$here/float-model.sh" "$work"
mkdir -p "$work/int"
ln -sf "$japanese" "$work/int/Japanese.traineddata"

echo "The integer model's character set:"
"$here/charset_check.py" "$work/int/Japanese.traineddata"
echo "The extended model's character set:"
"$here/charset_check.py" "$work/extended/Japanese.traineddata" | tee "$work/extended.charset"
grep -qx "lacks 0 in all" "$work/extended.charset"

"$here/render_lines.py" "$here/check-lines.txt" "$work/lines"
echo "A: the integer model, B: the float model"
"$here/compare_models.py" "$work/lines" "$work/int" "$work/float"
echo "A: the float model, B: the extended float model"
"$here/compare_models.py" --identical "$work/lines" "$work/float" "$work/extended"

"$here/make_lines.py" "$work/extended/Japanese.traineddata" "$work/training-lines.tsv" --count 500
"$here/overlap.py" "$work/training-lines.tsv"
