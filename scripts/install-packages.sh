#!/usr/bin/env bash
# Sourced by the scripts that need Debian packages or locales:
#   install_packages PACKAGE...   installs those that are missing, with apt-get
#   install_locale ja_JP.UTF-8    generates a locale that is missing
# Nothing is installed, and no sudo asked for, when everything is there.

run_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    run_as_root apt-get update -q
    run_as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

install_locale() {
  local name=$1 pattern
  # locale -a writes ja_JP.utf8 for ja_JP.UTF-8.
  pattern="${name%%.*}\\.utf-\\?8"
  if locale -a 2>/dev/null | grep -qix "$pattern"; then return 0; fi
  echo "Generating the $name locale"
  if grep -q "^# *$name UTF-8" /etc/locale.gen 2>/dev/null; then
    run_as_root sed -i "s/^# *\\($name UTF-8\\)/\\1/" /etc/locale.gen
  elif ! grep -q "^$name UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$name UTF-8" | run_as_root tee -a /etc/locale.gen >/dev/null
  fi
  run_as_root locale-gen >/dev/null
}
