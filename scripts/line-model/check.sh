#!/usr/bin/env bash
# The line model recipe's short run, for the tests: makes the float models
# (float-model.sh) and checks that
#   - the extended model lacks none of the drawing characters;
#   - the float model reads a set of drawn lines (check-lines.txt in four
#     fonts) as the integer model does, but for a few lines where their
#     arithmetic parts (compare_models.py's tolerance);
#   - the float model converted back to integer by Tesseract's own
#     combine_tessdata -c reads them exactly as the original does, so its
#     weights are the original's;
#   - the extended model reads them exactly as the float model does: the
#     characters added take nothing from the others;
#   - the training text shares no word with the benchmark's (overlap.py);
#   - lstmtraining continues from the extended model on a few generated
#     lines for a few iterations, and the result, converted back to integer,
#     still reads the drawn lines as the integer model does.
# Under a minute once the tool is built; building it first takes 5 to 8
# minutes on 2 cores.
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
mkdir -p "$work/back"
cp "$work/float/Japanese.traineddata" "$work/back/"
combine_tessdata -c "$work/back/Japanese.traineddata" >/dev/null
echo "A: the integer model, B: the float model converted back to integer"
"$here/compare_models.py" --identical "$work/lines" "$work/int" "$work/back"
echo "A: the float model, B: the extended float model"
"$here/compare_models.py" --identical "$work/lines" "$work/float" "$work/extended"

"$here/make_lines.py" "$work/extended/Japanese.traineddata" "$work/training-lines.tsv" --count 500
"$here/overlap.py" "$work/training-lines.tsv"

# Training lines in Tesseract's line training files; only a few, as this
# checks the recipe, not the model.
mkdir -p "$work/train"
cut -f2 "$work/training-lines.tsv" | head -n 12 >"$work/train/lines.txt"
"$here/render_lines.py" "$work/train/lines.txt" "$work/train/lines" --sizes 16,24,32
"$here/make_lstmf.py" "$work/train/lines" "$work/train/list.txt"
trained() {
  if ! lstmtraining --traineddata "$work/extended/Japanese.traineddata" "$@" \
    >>"$work/train/lstmtraining.log" 2>&1; then
    tail -n 30 "$work/train/lstmtraining.log"
    exit 1
  fi
}
trained --continue_from "$work/extended/Japanese.lstm" --train_listfile "$work/train/list.txt" \
  --model_output "$work/train/smoke" --max_iterations 20 --learning_rate 0.0002 --debug_interval 0
mkdir -p "$work/trained"
trained --stop_training --convert_to_int --continue_from "$work/train/smoke_checkpoint" \
  --model_output "$work/trained/Japanese.traineddata"
grep "^At iteration" "$work/train/lstmtraining.log" | tail -n 1
echo "A: the integer model, B: the extended model after 20 training iterations, as integer"
"$here/compare_models.py" "$work/lines" "$work/int" "$work/trained"
