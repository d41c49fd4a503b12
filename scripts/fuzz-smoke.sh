#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build folder build-fuzz) and
# runs each for a few seconds (default 5, or the first argument) from its seed
# corpus in fuzz/corpus/. New inputs go to a scratch folder, never into the
# repository; an input that makes a target fail is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DPELORIX_BUILD_FUZZERS=ON -DPELORIX_BUILD_TESTS=OFF >/dev/null
targets=(records settings readme picture)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/findings
for name in "${targets[@]}"; do
  mkdir "$scratch/$name"
  if ! build-fuzz/bin/fuzz_"$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -artifact_prefix="$PWD/build-fuzz/findings/$name-" \
    "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz_$name found a fault; the input is in build-fuzz/findings/" >&2
    exit 1
  fi
  echo "fuzz_$name: $(grep -E '^Done [0-9]+ runs' "$scratch/$name.log")"
done
