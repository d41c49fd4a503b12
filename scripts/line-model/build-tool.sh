#!/usr/bin/env bash
# Builds the line model's tools (tool/) against the patched Tesseract library
# of build-tesseract.sh. Only training needs them; the program never does.
#
# The tools are kept beside that library's cache, in
#   ${PELORIX_CACHE_DIR:-/var/cache/pelorix}/line-model/tools-<hash>
# where the hash covers the library's cache, this script and the tools'
# sources; they appear in one rename once built.
#
# Usage: scripts/line-model/build-tool.sh
#   Prints the folder of the tools on standard output; everything else goes
#   to standard error.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tesseract=$("$here/build-tesseract.sh")
sources=(FloatModel.cpp GrowingRecognizer.cpp)

recipe=$({
  echo "$tesseract"
  cat "$here/build-tool.sh" "$here"/tool/*
} | sha256sum | cut -c1-12)
root="${PELORIX_CACHE_DIR:-/var/cache/pelorix}/line-model"
tools="$root/tools-$recipe"
if [ -x "$tools/FloatModel" ]; then
  touch "$tools"
  echo "$tools"
  exit 0
fi

work=$(mktemp -d "$root/.tools-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Tesseract's headers include each other by bare name from every folder of
# its source tree, and take FAST_FLOAT and the engine's switches from the
# configuration header its build wrote.
includes=(-I"$tesseract/include")
while read -r folder; do
  includes+=(-I"$folder")
done < <(find "$tesseract/src" -type d | LC_ALL=C sort)
objects=()
for source in "${sources[@]}"; do
  object="$work/${source%.cpp}.o"
  nice -n 19 g++ -std=c++17 -O2 -Wall -Wextra -Werror -DHAVE_CONFIG_H "${includes[@]}" \
    -c "$here/tool/$source" -o "$object"
  objects+=("$object")
done
mkdir "$work/out"
nice -n 19 g++ "${objects[@]}" "$tesseract/lib/libtesseract.a" $(pkg-config --libs lept) -lpthread \
  -o "$work/out/FloatModel"
cp "$tesseract/VERSION" "$work/out/"
# Another build may have put them in place first.
mv -T "$work/out" "$tools" 2>/dev/null || [ -x "$tools/FloatModel" ]
# Tools of other recipes unused for a month.
find "$root" -maxdepth 1 -name 'tools-*' ! -name "tools-$recipe" -mtime +30 -exec rm -rf {} +
echo "line-model: built the tools into $tools" >&2
echo "$tools"
