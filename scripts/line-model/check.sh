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
#   - the whole recipe (scripts/train-line-model.sh --quick: corpus, lines
#     drawn and cut as the engine cuts them, lstmtraining for a few
#     iterations, the integer model) runs, and its model still reads the
#     drawn lines as the integer model does;
#   - a rerun after a failed step starts at that step, and a rerun after a
#     whole run has nothing left to do.
# About a minute once the tool is built; building it first takes 5 to 8
# minutes on 2 cores.
#
#   scripts/line-model/check.sh [WORKDIR]   (default: a temporary folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install.sh" --quick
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

# The whole recipe on a few lines for a few iterations: it checks the recipe,
# not the model. The first run fails at a training step, as a run that dies
# there would; the rerun must start at that step, with what came before it
# kept.
recipe=("$here/../train-line-model.sh" "$work/recipe" --quick)
failing=train-clean-print
mkdir -p "$work/failing"
cat >"$work/failing/lstmtraining" <<FAKE
#!/bin/sh
case "\$*" in *"/$failing/"*) echo "lstmtraining fails in $failing, as the check asks" >&2; exit 1 ;; esac
exec $(command -v lstmtraining) "\$@"
FAKE
chmod +x "$work/failing/lstmtraining"
echo "The recipe, failing in $failing:"
if PATH="$work/failing:$PATH" "${recipe[@]}" | tee "$work/failed-run.txt"; then
  echo "the recipe did not fail in $failing" >&2
  exit 1
fi
steps() { sed -n 's/^\[[0-9]* s\] \([^ :]*\).*/\1/p' "$1"; }
if [ "$(steps "$work/failed-run.txt" | tail -n 1)" != "$failing" ] ||
  [ -e "$work/recipe/$failing/line.checkpoint" ]; then
  echo "the failed run did not stop in $failing, or left its product" >&2
  exit 1
fi
echo "The recipe again:"
"${recipe[@]}" | tee "$work/rerun.txt"
if [ "$(steps "$work/rerun.txt" | head -n 1)" != "$failing" ]; then
  echo "the rerun did not start at $failing" >&2
  exit 1
fi
"${recipe[@]}" >"$work/third-run.txt"
if steps "$work/third-run.txt" | grep -qv '^done$'; then
  echo "a run after a whole run ran steps again:" >&2
  cat "$work/third-run.txt" >&2
  exit 1
fi
mkdir -p "$work/trained"
cp "$work/recipe/pelorix_jpn.traineddata" "$work/trained/Japanese.traineddata"
echo "A: the integer model, B: the extended model after the recipe's training steps of 5 iterations each, as integer"
"$here/compare_models.py" "$work/lines" "$work/int" "$work/trained"
