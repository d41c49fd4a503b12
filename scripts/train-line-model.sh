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
# ./build). The whole run, 10,000 + 6,000 + 6,000 + 5,000 + 15,000 + 10,000
# lines, 10,000 more to find what the ninth stage misreads, and 6,200 + 12,000
# + 12,000 + 3,000 + 6,000 + 2,000 + 6,000 + 2,000 + 1,500 + 20,000 + 4,000
# iterations, took 2 h 7 min on 15 cores, an estimated 6 hours on a shared
# 2-core machine (see BENCHMARKS.md);
# --quick draws a few lines in the fonts every machine of the project has,
# trains 55 iterations (eleven stages of 5)
# and checks the result reads, so that the tests can run the recipe. Writes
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
cad=6000
cad_held=400
clean=5000
clean_held=400
common=15000
probe=10000
hard=10000
hard_held=400
fifth=6000
sixth=2000
seventh=6000
eighth=2000
ninth=1500
tenth=20000
eleventh=4000
fonts=all
quick=0
while [ $# -gt 0 ]; do
  case $1 in
  --lines) count=$2; shift ;;
  --iterations) iterations=$2; shift ;;   # of the second stage
  --quick)
    quick=1 count=16 held=8 focus=8 focus_held=4 cad=8 cad_held=4 clean=8 clean_held=4
    common=8 probe=8 hard=8 hard_held=4
    fonts=base first=5 iterations=5 third=5 fourth=5 fifth=5 sixth=5 seventh=5 eighth=5 ninth=5
    tenth=5 eleventh=5
    ;;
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
# Each part: its seed, its number of lines, and its set's options.
# The second set holds more of what the first model still confused (codes
# beside Japanese, both widths in a line, table marks, half-width katakana)
# and some turned lines. The third set has the second's text drawn mostly as
# dark CAD screens (a grid behind, thin text in pen colours, centre lines
# through it) and more of it turned. The fourth set is mostly text printed
# black on white, 14 to 24 px: building words with rarer kanji and half-width
# katakana words that begin with kana read as signs. The fifth is everyday
# text in every look, whose characters come as often as Japanese uses them;
# the probe, drawn black on white, shows what the ninth stage misreads, and
# the sixth set is made of that (after the ninth stage).
parts=(train held focus focus-held cad cad-held clean clean-held common probe)
declare -A seeds=([train]=1 [held]=2 [focus]=3 [focus-held]=4 [cad]=5 [cad-held]=6 [clean]=7
  [clean-held]=8 [probe]=9 [hard]=10 [hard-held]=11 [common]=12)
declare -A counts=([train]=$count [held]=$held [focus]=$focus [focus-held]=$focus_held
  [cad]=$cad [cad-held]=$cad_held [clean]=$clean [clean-held]=$clean_held [common]=$common
  [probe]=$probe [hard]=$hard [hard-held]=$hard_held)
# text PART [make_lines.py options]: the part's text, from the extended model's
# characters unless the options name another model.
text() {
  local part=$1 model=$extended/Japanese.traineddata
  shift
  case $part in
  focus* | cad*) set -- --focus ;;
  clean*) set -- --clean ;;
  common | probe) set -- --common ;;
  hard*) model=$1 && shift ;;
  esac
  "$lines/make_lines.py" "$model" "$work/$part.tsv" \
    --count "${counts[$part]}" --seed "${seeds[$part]}" --corpus "$work/corpus" "$@"
}
# draw PART: the part's lines drawn, cut as the engine cuts them, and made
# into line training files.
draw() {
  local part=$1 drawing=()
  step "drawing and cutting the $part lines"
  case $part in
  focus*) drawing=(--turned 0.12) ;;
  cad*) drawing=(--cad 0.7 --turned 0.3) ;;
  clean*) drawing=(--clean 0.85) ;;
  common) drawing=(--cad 0.2 --clean 0.4 --turned 0.1) ;;
  probe) drawing=(--clean 1) ;;
  hard*) drawing=(--cad 0.15 --clean 0.6) ;;
  esac
  rm -rf "${work:?}/$part"
  /usr/bin/python3 "$lines/render_scenes.py" "$work/$part.tsv" "$work/$part" \
    --seed "${seeds[$part]}" --fonts "$fonts" "${drawing[@]}"
  "$cuts" "$build/bin" "$work/$part/cuts.list"
  [ "$part" = probe ] || "$lines/make_lstmf.py" "$work/$part/lines" "$work/$part/list.txt"
}
for part in "${parts[@]}"; do
  text "$part"
done
cat "$work/train.tsv" "$work/focus.tsv" "$work/cad.tsv" "$work/clean.tsv" "$work/common.tsv" \
  >"$work/all-train.tsv"
"$lines/overlap.py" "$work/all-train.tsv"
for part in "${parts[@]}"; do
  draw "$part"
done
# The third stage reads both sets, shuffled the same way every run; the
# seventh the fourth set with the third, so that the dark screens are kept.
cat "$work/train/list.txt" "$work/focus/list.txt" | shuf --random-source=<(yes) >"$work/both.txt"
cat "$work/clean/list.txt" "$work/cad/list.txt" | shuf --random-source=<(yes) >"$work/mixed.txt"

# Nine stages. The first trains at the rates the model carries (continuing
# from a model keeps them); the added characters stay unread at those. The
# second resets them to 0.0006, at which the added characters come in while
# what the model read well is kept. (0.0002 had still not taught them after
# 3,100 lines.) The third adds the second set at 0.0005; at that rate the
# model's readings still swing from one checkpoint to the next, and the
# fourth settles them at 0.0001. The fifth and sixth do the same with the
# third set, the seventh and eighth with the fourth set and the third, and the
# ninth reads the third set alone at 0.0001 again, which gives back the dark
# screens the fourth set cost. The fifth and the seventh start from the
# integer model before them made float again: that model shipped, and they
# were trained from it. The seventh adds the building words' kanji.
traineddata=$extended/Japanese.traineddata
# train FROM OUTPUT [lstmtraining options]: one stage, continuing from FROM.
train() {
  mkdir -p "$(dirname "$2")"   # --model_output's folder
  if ! lstmtraining --model_output "$2" --traineddata "$traineddata" \
    --target_error_rate 0.001 --debug_interval 0 "${@:3}" --continue_from "$1" \
    >>"$work/lstmtraining.log" 2>&1; then
    tail -n 30 "$work/lstmtraining.log"
    exit 1
  fi
  grep "^At iteration" "$work/lstmtraining.log" | tail -n 1
}
# integer CHECKPOINT MODEL: the integer model of a stage's last checkpoint.
integer() {
  mkdir -p "$(dirname "$2")"
  lstmtraining --stop_training --convert_to_int --traineddata "$traineddata" \
    --continue_from "$1" --model_output "$2" >>"$work/lstmtraining.log" 2>&1
}
step "training, first stage"
train "$extended/Japanese.lstm" "$work/stage1/line" \
  --train_listfile "$work/train/list.txt" --eval_listfile "$work/held/list.txt" \
  --max_iterations "$first"
step "training, second stage"
train "$work/stage1/line_checkpoint" "$work/stage2/line" \
  --train_listfile "$work/train/list.txt" --eval_listfile "$work/held/list.txt" \
  --reset_learning_rate --learning_rate 0.0006 --max_iterations "$iterations"
step "training, third stage"
train "$work/stage2/line_checkpoint" "$work/stage3/line" \
  --train_listfile "$work/both.txt" --eval_listfile "$work/focus-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0005 --max_iterations "$third"
step "training, fourth stage"
train "$work/stage3/line_checkpoint" "$work/stage4/line" \
  --train_listfile "$work/both.txt" --eval_listfile "$work/focus-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$fourth"
integer "$work/stage4/line_checkpoint" "$work/stage4/pelorix_jpn.traineddata"

tools=$("$lines/build-tool.sh")
# float_again INTEGER FOLDER [ADDED.unicharset]: a stage's integer model made
# float again, with the characters of ADDED, for the next stage to continue
# from; the stages after read its traineddata.
float_again() {
  mkdir -p "$2"
  "$tools/FloatModel" "$1" "$2/pelorix_jpn.traineddata" "${@:3}"
  traineddata=$2/pelorix_jpn.traineddata
  combine_tessdata -e "$traineddata" "$2/pelorix_jpn.lstm" >>"$work/lstmtraining.log" 2>&1
}
step "training, fifth stage"
float_again "$work/stage4/pelorix_jpn.traineddata" "$work/stage5/float"
train "$work/stage5/float/pelorix_jpn.lstm" "$work/stage5/line" \
  --train_listfile "$work/cad/list.txt" --eval_listfile "$work/cad-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0005 --max_iterations "$fifth"
step "training, sixth stage"
train "$work/stage5/line_checkpoint" "$work/stage6/line" \
  --train_listfile "$work/cad/list.txt" --eval_listfile "$work/cad-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$sixth"
integer "$work/stage6/line_checkpoint" "$work/stage6/pelorix_jpn.traineddata"

step "training, seventh stage"
# The building words' kanji the model lacks come in with the fourth set.
"$lines/added_chars.py" "$work/stage6/pelorix_jpn.traineddata" "$work/building.unicharset" --building
float_again "$work/stage6/pelorix_jpn.traineddata" "$work/stage7/float" "$work/building.unicharset"
train "$work/stage7/float/pelorix_jpn.lstm" "$work/stage7/line" \
  --train_listfile "$work/mixed.txt" --eval_listfile "$work/clean-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0005 --max_iterations "$seventh"
step "training, eighth stage"
train "$work/stage7/line_checkpoint" "$work/stage8/line" \
  --train_listfile "$work/mixed.txt" --eval_listfile "$work/clean-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$eighth"
step "training, ninth stage"
train "$work/stage8/line_checkpoint" "$work/stage9/line" \
  --train_listfile "$work/cad/list.txt" --eval_listfile "$work/cad-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$ninth"

integer "$work/stage9/line_checkpoint" "$work/stage9/pelorix_jpn.traineddata"

# The ninth stage's model reads the probe; the characters it misreads, and
# those it reads in their place, make the sixth set, with the clean set's
# classes. The tenth stage reads it with the everyday text, the clean set,
# the dark screens and the second set, shuffled; the eleventh settles at
# 0.0001. Everyday text keeps the common
# characters the narrower sets before let the model forget (金 read as 人駒,
# 雷 as 電).
step "what the ninth stage misreads"
"$lines/confusions.py" "$work/probe" "$work/stage9:pelorix_jpn" "$work/confusions.tsv" --jobs 2
for part in hard hard-held; do
  text "$part" "$work/stage9/pelorix_jpn.traineddata" --hard "$work/confusions.tsv"
done
"$lines/overlap.py" "$work/hard.tsv"
for part in hard hard-held; do
  draw "$part"
done
cat "$work/hard/list.txt" "$work/common/list.txt" "$work/cad/list.txt" "$work/clean/list.txt" \
  "$work/focus/list.txt" | shuf --random-source=<(yes) >"$work/everyday.txt"
step "training, tenth stage"
float_again "$work/stage9/pelorix_jpn.traineddata" "$work/stage10/float"
train "$work/stage10/float/pelorix_jpn.lstm" "$work/stage10/line" \
  --train_listfile "$work/everyday.txt" --eval_listfile "$work/hard-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0005 --max_iterations "$tenth"
step "training, eleventh stage"
train "$work/stage10/line_checkpoint" "$work/stage11/line" \
  --train_listfile "$work/everyday.txt" --eval_listfile "$work/hard-held/list.txt" \
  --reset_learning_rate --learning_rate 0.0001 --max_iterations "$eleventh"

step "the integer model"
integer "$work/stage11/line_checkpoint" "$work/model/pelorix_jpn.traineddata"
cp "$work/model/pelorix_jpn.traineddata" "$work/pelorix_jpn.traineddata"

mkdir -p "$work/original"
ln -sf /usr/share/tesseract-ocr/5/tessdata/Japanese.traineddata "$work/original/"
if [ "$quick" = 1 ]; then
  # Ten iterations teach nothing; the model must still read the lines.
  step "reading with it"
  "$lines/held_out.py" "$work/held" "$work/model:pelorix_jpn"
else
  step "the held-out lines by class"
  for part in held focus-held cad-held clean-held hard-held; do
    "$lines/held_out.py" "$work/$part" "$work/original:Japanese" "$work/model:pelorix_jpn"
  done | tee "$work/held-out.txt"
fi
step "done: $work/pelorix_jpn.traineddata"
