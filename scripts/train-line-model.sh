#!/usr/bin/env bash
# Makes our line model (engine/models/pelorix_jpn.traineddata) from nothing:
# Tesseract's Japanese model made float and given the drawing characters it
# lacks, training text from the drawing vocabulary and Debian's Japanese
# texts, lines drawn as screens of drawings show them and cut as the engine
# cuts them, lstmtraining, and the integer model the engine reads.
#
#   scripts/train-line-model.sh WORKDIR [--lines N] [--iterations N] [--quick]
#
# The build's pelorix-line-cuts cuts the lines (PELORIX_BUILD, by default
# ./build). The whole run, 10,000 + 6,000 lines and 6,200 + 12,000 + 12,000 +
# 3,000 iterations, takes about 2 h 50 min on 2 cores (see
# scripts/line-model/README.md); --quick draws 24 lines in the fonts every
# machine of the project has, trains 20 iterations and checks the result
# reads, so that the tests can run the recipe. Writes
# WORKDIR/pelorix_jpn.traineddata, which goes to engine/models/, and, after a
# whole run, the held-out error rates by class in WORKDIR/held-out.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lines="$here/line-model"
build=${PELORIX_BUILD:-$here/../build}
[ $# -ge 1 ] || {
  echo "usage: $0 WORKDIR [--lines N] [--iterations N] [--quick]" >&2
  exit 2
}
work=$(realpath -m "$1")
shift
count=10000
held=600
first=6200
iterations=12000
focus=6000
focus_held=400
third=12000
fourth=3000
fonts=all
quick=0
while [ $# -gt 0 ]; do
  case $1 in
  --lines) count=$2; shift ;;
  --iterations) iterations=$2; shift ;;   # of the second stage
  --quick) quick=1 count=16 held=8 focus=8 focus_held=4 first=5 iterations=5 third=5 fourth=5 fonts=base ;;
  *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
cuts="$build/bin/pelorix-line-cuts"
[ -x "$cuts" ] || {
  echo "$cuts is missing: build the project first" >&2
  exit 1
}
mkdir -p "$work"
started=$SECONDS
step() { echo "[$((SECONDS - started)) s] $*"; }

if [ "$fonts" = all ]; then
  # Faces beyond the base four: light and heavy weights, proportional,
  # rounded and handwriting-like gothics, and more Mincho.
  missing=()
  for package in fonts-noto-cjk-extra fonts-vlgothic fonts-sawarabi-gothic fonts-sawarabi-mincho \
    fonts-mplus fonts-umeplus fonts-motoya-l-cedar; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    step "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

step "float models"
"$lines/float-model.sh" "$work/models"
extended="$work/models/extended"

step "training text"
"$lines/corpus.py" "$work/corpus"
# Each part: its seed, its number of lines, and the second set's options.
# The second set holds more of what the first model still confused (codes
# beside Japanese, both widths in a line, table marks, half-width katakana)
# and some turned lines.
declare -A seeds=([train]=1 [held]=2 [focus]=3 [focus-held]=4)
declare -A counts=([train]=$count [held]=$held [focus]=$focus [focus-held]=$focus_held)
for part in train held focus focus-held; do
  text=()
  case $part in focus*) text=(--focus) ;; esac
  "$lines/make_lines.py" "$extended/Japanese.traineddata" "$work/$part.tsv" \
    --count "${counts[$part]}" --seed "${seeds[$part]}" --corpus "$work/corpus" "${text[@]}"
done
cat "$work/train.tsv" "$work/focus.tsv" >"$work/all-train.tsv"
"$lines/overlap.py" "$work/all-train.tsv"

for part in train held focus focus-held; do
  step "drawing and cutting the $part lines"
  drawing=()
  case $part in focus*) drawing=(--turned 0.12) ;; esac
  rm -rf "${work:?}/$part"
  /usr/bin/python3 "$lines/render_scenes.py" "$work/$part.tsv" "$work/$part" \
    --seed "${seeds[$part]}" --fonts "$fonts" "${drawing[@]}"
  "$cuts" "$build/bin" "$work/$part/cuts.list"
  "$lines/make_lstmf.py" "$work/$part/lines" "$work/$part/list.txt"
done
# The third stage reads both sets, shuffled the same way every run.
cat "$work/train/list.txt" "$work/focus/list.txt" | shuf --random-source=<(yes) >"$work/both.txt"

# Four stages. The first trains at the rates the model carries (continuing
# from a model keeps them); the added characters stay unread at those. The
# second resets them to 0.0006, at which the added characters come in while
# what the model read well is kept. (0.0002 had still not taught them after
# 3,100 lines.) The third adds the second set at 0.0005; at that rate the
# model's readings still swing from one checkpoint to the next, and the
# fourth settles them at 0.0001.
step "training, first stage"
mkdir -p "$work/stage1" "$work/stage2" "$work/stage3" "$work/stage4"
train() {
  if ! lstmtraining --traineddata "$extended/Japanese.traineddata" \
    --target_error_rate 0.001 --debug_interval 0 "$@" >>"$work/lstmtraining.log" 2>&1; then
    tail -n 30 "$work/lstmtraining.log"
    exit 1
  fi
  grep "^At iteration" "$work/lstmtraining.log" | tail -n 1
}
train --continue_from "$extended/Japanese.lstm" --model_output "$work/stage1/line" \
  --train_listfile "$work/train/list.txt" --eval_listfile "$work/held/list.txt" \
  --max_iterations "$first"
step "training, second stage"
train --continue_from "$work/stage1/line_checkpoint" --model_output "$work/stage2/line" \
  --train_listfile "$work/train/list.txt" --eval_listfile "$work/held/list.txt" \
  --reset_learning_rate --learning_rate 0.0006 --max_iterations "$iterations"
step "training, third stage"
train --continue_from "$work/stage2/line_checkpoint" --model_output "$work/stage3/line" \
  --train_listfile "$work/both.txt" --eval_listfile "$work/focus-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0005 --max_iterations "$third"
step "training, fourth stage"
train --continue_from "$work/stage3/line_checkpoint" --model_output "$work/stage4/line" \
  --train_listfile "$work/both.txt" --eval_listfile "$work/focus-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$fourth"

step "the integer model"
mkdir -p "$work/model"
lstmtraining --stop_training --convert_to_int --traineddata "$extended/Japanese.traineddata" \
  --continue_from "$work/stage4/line_checkpoint" \
  --model_output "$work/model/pelorix_jpn.traineddata" >>"$work/lstmtraining.log" 2>&1
cp "$work/model/pelorix_jpn.traineddata" "$work/pelorix_jpn.traineddata"

mkdir -p "$work/original"
ln -sf /usr/share/tesseract-ocr/5/tessdata/Japanese.traineddata "$work/original/"
if [ "$quick" = 1 ]; then
  # Ten iterations teach nothing; the model must still read the lines.
  step "reading with it"
  "$lines/held_out.py" "$work/held" "$work/model:pelorix_jpn"
else
  step "the held-out lines by class"
  for part in held focus-held; do
    "$lines/held_out.py" "$work/$part" "$work/original:Japanese" "$work/model:pelorix_jpn"
  done | tee "$work/held-out.txt"
fi
step "done: $work/pelorix_jpn.traineddata"
