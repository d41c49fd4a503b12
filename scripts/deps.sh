#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, but
# only when one of them is missing.
set -euo pipefail
. "$(dirname "$0")/install-packages.sh"

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libtesseract-dev libopencv-dev libstb-dev
  # recognition models: Tesseract's, and what fetches and converts the text
  # detector's networks (scripts/models.sh: npm, openssl, python3-onnx)
  tesseract-ocr tesseract-ocr-jpn tesseract-ocr-jpn-vert tesseract-ocr-eng
  tesseract-ocr-script-jpan
  openssl python3-onnx python3-numpy
  # fonts with Japanese glyphs for the window; the benchmark draws in IPA's too
  fonts-noto-cjk fonts-ipafont
  # tests
  libgtest-dev libgmock-dev python3 python3-ezdxf python3-pil
  xvfb xauth xdotool xclip imagemagick dbus-daemon locales openbox x11-utils libx11-dev
  # the Debian package and its checks
  dpkg-dev file lintian desktop-file-utils appstream
  # fuzzing: clang with libFuzzer and the sanitizers' runtime, and clang's
  # OpenMP, which the engine's build asks for
  clang libclang-rt-14-dev libomp-dev
  # the benchmark's memory run
  heaptrack
  # the line model recipe's short run: which characters a font draws
  python3-fonttools
)

install_packages "${packages[@]}"
# A Node.js from elsewhere brings its own npm and conflicts with Debian's.
command -v npm >/dev/null || install_packages npm
# The regional decimal separator is tested with a locale that writes a comma.
install_locale de_DE.UTF-8

# The engine's networks, fetched and converted once into .cache/models (the
# build copies them beside the engine and would fetch them itself otherwise).
"$(dirname "$0")/models.sh"
