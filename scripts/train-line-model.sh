#!/usr/bin/env bash
# Makes our line model (engine/models/pelorix_jpn.traineddata) from nothing:
# Tesseract's Japanese model made float and given the drawing characters it
# lacks, training text from the drawing vocabulary and Debian's Japanese
# texts, lines drawn as screens of drawings show them and cut as the engine
# cuts them, lstmtraining in named steps, and the integer model the engine
# reads. The steps are in scripts/line-model/recipe.mk, each with its inputs
# and its product in WORKDIR; a rerun skips the steps whose products are
# newer than their inputs, so that it starts where a failed run stopped.
#
#   scripts/train-line-model.sh WORKDIR [--lines N] [--iterations N] [--quick] [STEP...]
#
# STEP: run only up to these steps (scripts/line-model/README.md names them).
# The build's pelorix-line-cuts cuts the lines (PELORIX_BUILD, by default
# ./build). The whole run, 10,000 + 6,000 + 6,000 + 5,000 + 15,000 + 10,000
# lines, 10,000 more to find what back-to-cad-screens misreads, and 6,200 +
# 12,000 + 12,000 + 3,000 + 6,000 + 2,000 + 6,000 + 2,000 + 1,500 + 20,000 +
# 4,000 iterations, took 2 h 7 min on 15 cores, an estimated 6 hours on a
# shared 2-core machine (see docs/benchmark-history.md); --quick draws a few
# lines in the fonts every machine of the project has, trains 55 iterations
# (eleven steps of 5) and checks that the result reads, so that the tests
# can run the recipe. Writes WORKDIR/pelorix_jpn.traineddata, which goes to
# engine/models/, and the held-out error rates by class in
# WORKDIR/held-out.txt. A quick run and a whole one need WORKDIRs of their
# own only to keep both: the settings are inputs of the steps too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lines="$here/line-model"
build=$(realpath -m "${PELORIX_BUILD:-$here/../build}")
usage="usage: $0 WORKDIR [--lines N] [--iterations N] [--quick] [STEP...]"
[ $# -ge 1 ] || {
  echo "$usage" >&2
  exit 2
}
work=$(realpath -m "$1")
shift
settings=()
steps=()
quick=0
while [ $# -gt 0 ]; do
  case $1 in
  --lines) settings+=("LINES=$2"); shift ;;
  --iterations) settings+=("ITERATIONS=$2"); shift ;; # of train-added-chars
  --quick) quick=1 ;;
  -*) echo "unknown option $1; $usage" >&2; exit 2 ;;
  *) steps+=("$1") ;;
  esac
  shift
done
if [ "$quick" = 1 ]; then
  "$lines/install.sh" --quick
else
  "$lines/install.sh"
fi
cuts="$build/bin/pelorix-line-cuts"
[ -x "$cuts" ] || {
  echo "$cuts is missing: build the project first" >&2
  exit 1
}
started=$(date +%s)
make -f "$lines/recipe.mk" --no-print-directory WORK="$work" BUILD="$build" QUICK="$quick" \
  STARTED="$started" "${settings[@]}" "${steps[@]}"
if [ ${#steps[@]} -eq 0 ]; then
  echo "[$(($(date +%s) - started)) s] done: $work/pelorix_jpn.traineddata"
else
  echo "[$(($(date +%s) - started)) s] done: ${steps[*]}"
fi
