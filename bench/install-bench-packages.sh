#!/usr/bin/env bash
# Installs what bench/make_snips.py draws with, when it is missing: LibreCAD and
# a virtual X server with a window manager for the cad_screen kind, FreeType's
# Python binding for the ClearType-like looks, and the free Japanese fonts of
# the clean and windows_ui kinds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../scripts/install-packages.sh
source "$root/scripts/install-packages.sh"
install_packages librecad librecad-data python3-ezdxf xvfb openbox xdotool imagemagick \
  python3-pil python3-numpy python3-freetype python3-fonttools \
  fonts-noto-cjk fonts-ipafont-gothic fonts-ipafont-mincho fonts-ipamj-mincho fonts-hanazono \
  fonts-motoya-l-maruberi fonts-klee fonts-dotgothic16 fonts-vlgothic fonts-sawarabi-gothic \
  fonts-sawarabi-mincho fonts-mplus fonts-takao-gothic
