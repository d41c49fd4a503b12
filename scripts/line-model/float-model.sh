#!/usr/bin/env bash
# Makes the float models that training continues from, out of Debian's
# integer Japanese model:
#
#   scripts/line-model/float-model.sh OUTDIR
#
#   OUTDIR/float/Japanese.traineddata     the same network with float weights
#   OUTDIR/extended/Japanese.traineddata  the same, with the drawing characters
#                                         it lacks added (OUTDIR/added.unicharset)
#   OUTDIR/*/Japanese.lstm                each one's network, for lstmtraining
#                                         --continue_from
#
# Builds the tool first when its cache is missing (build-tool.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out=${1:?usage: $0 OUTDIR}
japanese=${PELORIX_JAPANESE_MODEL:-/usr/share/tesseract-ocr/5/tessdata/Japanese.traineddata}

started=$(date +%s)
tools=$("$here/build-tool.sh")
built=$(date +%s)
mkdir -p "$out/float" "$out/extended"
"$tools/FloatModel" "$japanese" "$out/float/Japanese.traineddata"
"$here/added_chars.py" "$japanese" "$out/added.unicharset"
"$tools/FloatModel" "$japanese" "$out/extended/Japanese.traineddata" "$out/added.unicharset"
for model in float extended; do
  combine_tessdata -e "$out/$model/Japanese.traineddata" "$out/$model/Japanese.lstm" >/dev/null
done
echo "float models in $out: tool ready in $((built - started)) s, converted in $(($(date +%s) - built)) s"
