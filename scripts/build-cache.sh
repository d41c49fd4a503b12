#!/usr/bin/env bash
# Sourced by the scripts that build third-party code once and keep it in a
# cache outside the clone, one folder per recipe:
#
#   cache_open ROOT KEY MARKER
#     Sets cache_prefix to ROOT/KEY. Returns 0 when the cache is whole (its
#     MARKER file exists): the caller uses it. Otherwise takes the recipe's
#     lock, held until the script ends, so that one build of a recipe runs at
#     a time, also across fresh roots that share the cache; returns 0 if
#     another build made the cache meanwhile, else 1 with cache_work set to
#     an empty folder for the build, removed when the script ends.
#   cache_commit FOLDER
#     Puts the built FOLDER in place as the cache in one rename, so a build
#     that is killed never leaves a cache that looks whole.
#
# Caches of other recipes unused for a month, and the work of builds that were
# killed, are removed when no build of theirs runs.

cache_open() {
  local root=$1 key=$2 marker=$3 old other
  cache_prefix="$root/$key"
  if [ -f "$cache_prefix/$marker" ]; then
    touch "$cache_prefix"
    return 0
  fi
  mkdir -p "$root"
  exec 9>"$root/.lock-$key"
  flock 9
  if [ -f "$cache_prefix/$marker" ]; then
    return 0
  fi
  for old in "$root"/.work-* "$root"/*; do
    [ -d "$old" ] && [ "$old" != "$cache_prefix" ] || continue
    other=${old##*/}
    other=${other#.work-}
    if [ "$other" = "$key" ] || [[ "${old##*/}" != .work-* && -n $(find "$old" -maxdepth 0 -mtime -30) ]]; then
      continue
    fi
    (flock -n 8 && rm -rf "$old") 8>"$root/.lock-$other" || true
  done
  cache_work="$root/.work-$key"
  rm -rf "$cache_work"
  mkdir -p "$cache_work"
  trap 'rm -rf "$cache_work"' EXIT
  return 1
}

cache_commit() {
  mv -T "$1" "$cache_prefix"
}
