#!/usr/bin/env bash
# Builds the Tesseract library from the source of the version Debian ships,
# with the patches in patches/ applied, for the line model's tools to link.
# Only training needs it; the program never does.
#
# The build is a cache kept outside the clone, in
#   ${PELORIX_CACHE_DIR:-/var/cache/pelorix}/line-model/tesseract-<version>-<recipe hash>
# holding lib/libtesseract.a, the source tree's headers under src/ and the
# headers its build writes under include/. The hash covers this script, the
# source fetcher and the patches, so that any change to the recipe builds
# again. A missing cache is built and appears in one rename once complete, so
# a build that is killed never leaves one that looks whole.
#
# Usage: scripts/line-model/build-tesseract.sh
#   Prints the folder of the cache on standard output; everything else goes
#   to standard error.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
. "$repo/scripts/install-packages.sh"

version=5.3.0-2
say() { echo "line-model: $*" >&2; }

recipe=$(cat "$here/build-tesseract.sh" "$repo/scripts/source-package.sh" \
  "$here"/patches/*.patch |
  sha256sum | cut -c1-12)
. "$repo/scripts/build-cache.sh"
if cache_open "${PELORIX_CACHE_DIR:-/var/cache/pelorix}/line-model" "tesseract-$version-$recipe" \
  lib/libtesseract.a; then
  say "using the cache $cache_prefix"
  echo "$cache_prefix"
  exit 0
fi
prefix=$cache_prefix
work=$cache_work
started=$(date +%s)
say "no cache at $prefix: building Tesseract $version's library once (about 5 minutes on 2 cores)"

install_packages cmake ninja-build dpkg-dev xz-utils patch python3 g++ pkg-config \
  libleptonica-dev >&2

source=$("$repo/scripts/source-package.sh" tesseract "$version" "$work/src")
for patch in "$here"/patches/*.patch; do
  say "applying $(basename "$patch")"
  patch -d "$source" -p1 --quiet <"$patch" >&2
done

# The tools only load, convert and save networks: no legacy engine, no
# training tools of Tesseract's own, no image formats beyond Leptonica's. The
# cache may serve other machines than the one that built it: no code for this
# processor alone (Tesseract builds its dot product with -march=native when
# the compiler takes it).
log="$work/build.log"
if ! {
  cmake -S "$source" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TRAINING_TOOLS=OFF -DBUILD_TESTS=OFF \
    -DDISABLED_LEGACY_ENGINE=ON -DGRAPHICS_DISABLED=ON -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON \
    -DOPENMP_BUILD=OFF -DENABLE_LTO=OFF -DSW_BUILD=OFF -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
    -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF &&
    nice -n 19 cmake --build "$work/build" -j2 --target libtesseract
} >"$log" 2>&1; then
  tail -n 60 "$log" >&2
  say "the build failed; its log is above"
  exit 1
fi

out="$work/out"
mkdir -p "$out/lib" "$out/include"
cp "$work/build/libtesseract.a" "$out/lib/"
(cd "$source" && find src -name '*.h' -exec cp --parents {} "$out" \;)
cp -r "$source/include/tesseract" "$out/include/"
cp "$work/build/include/tesseract/"*.h "$out/include/tesseract/"
cp "$work/build/config_auto.h" "$out/include/"
cp "$source/debian/copyright" "$out/copyright"
echo "tesseract $version, patches: $(cd "$here/patches" && echo *.patch)" >"$out/VERSION"
cache_commit "$out"
say "built $prefix in $(($(date +%s) - started)) s"
echo "$prefix"
