#!/usr/bin/env bash
# Cross-builds the libraries of the Windows engine with mingw-w64 from Debian's
# own source packages, the versions the Linux build installs, so that both
# systems run the same code: Protocol Buffers (for OpenCV's ONNX reader),
# Leptonica without image file formats, Tesseract without training tools, and
# OpenCV's core, imgproc and dnn. Static libraries, -O2, no debugging
# information, no tests or programs.
#
# The result is a cache of build outputs kept outside the clone, in
#   ${PELORIX_CACHE_DIR:-/var/cache/pelorix}/windows-deps/<versions>-<recipe hash>
# The hash covers this script, its patches, the toolchain file and the
# compiler, so that any change to the recipe builds again. A cache that is
# missing is built; it appears in one rename once complete, so a build that is
# killed never leaves a cache that looks whole.
#
# Usage: scripts/windows-deps.sh
#   Prints the folder of the libraries (a CMake prefix) on standard output;
#   everything else goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-packages.sh

# Debian 12's source packages, as the Linux build's binary packages come from.
declare -A versions=(
  [protobuf]=3.21.12-3+deb12u1
  [leptonlib]=1.82.0-3
  [tesseract]=5.3.0-2
  [opencv]=4.6.0+dfsg-12
)
order=(protobuf leptonlib tesseract opencv)

say() { echo "windows-deps: $*" >&2; }

# The compiler is part of the recipe: the libraries are built for its runtime.
install_packages g++-mingw-w64-x86-64-posix >&2
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
patches="$PWD/scripts/windows-deps"
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
recipe=$(
  {
    cat "$PWD/scripts/windows-deps.sh" "$PWD/scripts/source-package.sh" "$toolchain"
    if [ -d "$patches" ]; then find "$patches" -type f | LC_ALL=C sort | xargs cat; fi
    echo "$compiler"
  } | sha256sum | cut -c1-12
)
key=""
for package in "${order[@]}"; do
  key+="$package-${versions[$package]}_"
done
key="${key//+/-}$recipe"

. scripts/build-cache.sh
if cache_open "${PELORIX_CACHE_DIR:-/var/cache/pelorix}/windows-deps" "$key" VERSIONS; then
  say "using the cache $cache_prefix"
  echo "$cache_prefix"
  exit 0
fi
prefix=$cache_prefix
work=$cache_work
mkdir -p "$work/src" "$work/prefix"
started=$(date +%s)
say "no cache at $prefix: building the Windows libraries once, which takes long; later builds use the cache"

# libz-mingw-w64-dev: Debian's zlib built for Windows, which OpenCV's core needs.
# protobuf-compiler: Debian regenerates OpenCV's ONNX reader with the protoc of
# the version it links; so do we.
install_packages libz-mingw-w64-dev cmake ninja-build dpkg-dev protobuf-compiler patch xz-utils \
  python3 >&2

jobs=$(nproc)
# Builds are long and the machine is shared.
build() { nice -n 10 "$@"; }
# Each library's output goes to its own log; a failure shows the end of it.
logged() {
  local log="$work/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    say "failed: $*"
    tail -n 60 "$log" >&2
    exit 1
  fi
}

cat >"$work/toolchain.cmake" <<EOF
include("$toolchain")
# The libraries built before find each other here.
list(APPEND CMAKE_FIND_ROOT_PATH "$work/prefix")
EOF
common=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$work/prefix"
  -DCMAKE_PREFIX_PATH="$work/prefix"
  -DBUILD_SHARED_LIBS=OFF
)

fetch() {
  local package=$1 folder
  say "fetching the source of $package ${versions[$package]}"
  folder=$(scripts/source-package.sh "$package" "${versions[$package]}" "$work/src" \
    2>"$work/fetch-$package.log") || {
    tail -n 60 "$work/fetch-$package.log" >&2
    exit 1
  }
  if [ -d "$patches/$package" ]; then
    for patch in "$patches/$package"/*.patch; do
      say "applying $(basename "$patch") to $package"
      patch -d "$folder" -p1 --quiet <"$patch" >&2
    done
  fi
  echo "$folder"
}

configure_build_install() {
  local package=$1 source=$2
  shift 2
  local started=$(date +%s)
  logged "configure-$package" cmake -S "$source" -B "$work/build-$package" "${common[@]}" "$@"
  logged "build-$package" build cmake --build "$work/build-$package" -j"$jobs"
  logged "install-$package" cmake --install "$work/build-$package"
  # Their licences go with the programs that ship them.
  mkdir -p "$work/prefix/share/licenses/$package"
  cp "$source/debian/copyright" "$work/prefix/share/licenses/$package/copyright"
  say "$package built in $(($(date +%s) - started)) s"
}

source=$(fetch protobuf)
# Only the runtime library; protoc runs on Linux (Debian's own, same version).
configure_build_install protobuf "$source" \
  -Dprotobuf_BUILD_TESTS=OFF -Dprotobuf_BUILD_PROTOC_BINARIES=OFF -Dprotobuf_BUILD_LIBPROTOC=OFF \
  -Dprotobuf_WITH_ZLIB=OFF -Dprotobuf_BUILD_SHARED_LIBS=OFF -Dprotobuf_INSTALL=ON

source=$(fetch leptonlib)
# The engine hands Tesseract pixels; no file format is read or written. Inside
# a program's DLL Leptonica's own messages would only reach a console, if any
# (Tesseract asks it for fonts it keeps in a format left out here): none.
configure_build_install leptonlib "$source" \
  -DCMAKE_C_FLAGS=-DNO_CONSOLE_IO -DSW_BUILD=OFF -DBUILD_PROG=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON

source=$(fetch tesseract)
# Debian builds the legacy engine and float networks too; the library matches
# that. The engine reads its models from the folder it names, so no built-in
# data folder is needed. Without image formats in Leptonica, Tesseract keeps
# each line's picture as it is rather than as a PNG file in memory (its own
# switch for such builds; the pixels are the same). The DLL runs on the users'
# machines, not on this one: no code for this processor alone (Tesseract
# builds its dot product with -march=native when the compiler takes it).
configure_build_install tesseract "$source" \
  -DCOMPILER_SUPPORTS_MARCH_NATIVE=OFF \
  -DCMAKE_CXX_FLAGS=-DTESSERACT_IMAGEDATA_AS_PIX -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF -DBUILD_TESTS=OFF -DGRAPHICS_DISABLED=ON \
  -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DOPENMP_BUILD=OFF -DENABLE_LTO=OFF \
  -DINSTALL_CONFIGS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON -DLeptonica_DIR="$work/prefix/lib/cmake/leptonica"

# zlib goes into the cache with the rest, so that a build that finds the cache
# needs nothing more.
mkdir -p "$work/prefix/lib" "$work/prefix/include"
cp /usr/x86_64-w64-mingw32/lib/libz.a "$work/prefix/lib/"
cp /usr/x86_64-w64-mingw32/include/zlib.h /usr/x86_64-w64-mingw32/include/zconf.h \
  "$work/prefix/include/"
mkdir -p "$work/prefix/share/licenses/zlib"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$work/prefix/share/licenses/zlib/copyright"

source=$(fetch opencv)
# Debian's tree has no bundled third-party code: Protocol Buffers comes from
# above, zlib from Debian's build of it for mingw-w64. The instruction sets are
# Debian's: SSE2 always, the rest chosen at run time. The detector runs on
# every core through OpenCV's own thread pool.
configure_build_install opencv "$source" \
  -DBUILD_LIST=core,imgproc,dnn \
  -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF \
  -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF \
  -DBUILD_ZLIB=OFF -DBUILD_PROTOBUF=OFF -DWITH_PROTOBUF=ON -DPROTOBUF_UPDATE_FILES=ON \
  -DProtobuf_INCLUDE_DIR="$work/prefix/include" \
  -DProtobuf_LIBRARY="$work/prefix/lib/libprotobuf.a" \
  -DProtobuf_PROTOC_EXECUTABLE=/usr/bin/protoc \
  -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_OPENCL=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF \
  -DCPU_BASELINE=SSE2 -DCPU_DISPATCH=SSE4_1,SSE4_2,AVX,FP16,AVX2,AVX512_SKX \
  -DWITH_OPENMP=OFF -DWITH_PTHREADS_PF=ON -DWITH_ADE=OFF -DWITH_CAROTENE=OFF -DWITH_CUDA=OFF \
  -DWITH_VULKAN=OFF -DWITH_HALIDE=OFF -DWITH_INF_ENGINE=OFF -DWITH_NGRAPH=OFF -DWITH_WEBNN=OFF \
  -DWITH_TIMVX=OFF -DWITH_DIRECTX=OFF -DWITH_OPENCLAMDFFT=OFF -DWITH_OPENCLAMDBLAS=OFF \
  -DWITH_VA=OFF -DWITH_VA_INTEL=OFF -DWITH_QUIRC=OFF -DWITH_FFMPEG=OFF -DWITH_DSHOW=OFF \
  -DWITH_MSMF=OFF -DWITH_WIN32UI=OFF -DCV_TRACE=OFF \
  -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_JASPER=OFF \
  -DWITH_OPENJPEG=OFF -DWITH_OPENEXR=OFF -DWITH_GDAL=OFF -DWITH_GDCM=OFF -DWITH_IMGCODEC_HDR=OFF \
  -DWITH_IMGCODEC_SUNRASTER=OFF -DWITH_IMGCODEC_PXM=OFF -DWITH_IMGCODEC_PFM=OFF \
  -DZLIB_LIBRARY="$work/prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$work/prefix/include" \
  -DENABLE_PRECOMPILED_HEADERS=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF \
  -DBUILD_INFO_SKIP_TIMESTAMP=ON -DOPENCV_DOWNLOAD_TRIES_LIST= -DINSTALL_CREATE_DISTRIB=OFF

for package in "${order[@]}"; do
  echo "$package ${versions[$package]}"
done >"$work/prefix/VERSIONS"
echo "mingw-w64 g++ $compiler" >>"$work/prefix/VERSIONS"
# The packages' CMake and pkg-config files may name the folder they were
# installed into; they name the cache instead once it is moved there. Text
# files only: OpenCV's libraries hold the folder's name in their build
# information too, and an archive whose member grew or shrank is broken.
grep -rlIF "$work/prefix" "$work/prefix" | while read -r file; do
  sed -i "s|$work/prefix|$prefix|g" "$file"
done
cache_commit "$work/prefix"
say "built the Windows libraries into $prefix in $(($(date +%s) - started)) s"
echo "$prefix"
