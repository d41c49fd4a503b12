#!/usr/bin/env bash
# Installs what the line model's recipe needs before it starts, so that no
# step stops to install: GNU make, which runs the steps (recipe.mk);
# Tesseract's training tools and its Japanese model; Python with its picture
# and font libraries; and the faces the lines are drawn in. Only what is
# missing is installed.
#
#   scripts/line-model/install.sh [--quick]
#
# --quick: only the four base faces (Noto Sans and Serif CJK, IPA Gothic and
# Mincho), which the short run draws in and every machine of the project has.
# The patched Tesseract library the tools link installs what its build needs
# itself (build-tesseract.sh), the first time it is built.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../install-packages.sh"

packages=(
  make coreutils apt dpkg
  # lstmtraining, combine_tessdata and tesseract (the line training files),
  # and the model training starts from
  tesseract-ocr tesseract-ocr-script-jpan
  python3 python3-pil python3-fonttools
  # the base faces
  fonts-noto-cjk fonts-ipafont
)
case ${1:-} in
--quick) ;;
"")
  # Light and heavy weights, proportional, rounded and handwriting-like
  # gothics, and more Mincho.
  packages+=(fonts-noto-cjk-extra fonts-vlgothic fonts-sawarabi-gothic fonts-sawarabi-mincho
    fonts-mplus fonts-motoya-l-cedar)
  ;;
*)
  echo "usage: $0 [--quick]" >&2
  exit 2
  ;;
esac
install_packages "${packages[@]}"
