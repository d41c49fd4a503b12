#!/usr/bin/env bash
# Prints the version of project(VERSION) that a build folder was configured
# with, the one the program, its packages and its tests carry.
#
#   scripts/project-version.sh BUILD_FOLDER
set -euo pipefail
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${1:?usage: $0 BUILD_FOLDER}/CMakeCache.txt")
[ -n "$version" ] || {
  echo "$1 is not a configured build folder" >&2
  exit 1
}
echo "$version"
