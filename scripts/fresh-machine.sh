#!/usr/bin/env bash
# Runs COMMAND (default ./test.sh) in a fresh Debian 12 root, as a new user
# would on a new machine, from a clone of this repository's committed HEAD.
#
# Usage: scripts/fresh-machine.sh [COMMAND...]
#
# The root is made with mmdebstrap --variant=minbase and gets only this
# machine's network set-up (apt sources, name server, local certificate
# authorities, npm's settings), so a missing install step fails here even when
# this machine has the package. Only caches are shared: the .deb files apt
# fetched, npm's cache and /var/cache/pelorix (third-party libraries built by
# our scripts, keyed by version), none of which installs anything.
# Whatever happens, the processes started in the root are ended, its mounts
# undone and the root removed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/install-packages.sh"
repo=$(git -C "$here/.." rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
(($# > 0)) || set -- ./test.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine.sh makes and enters a root with chroot: run it as root (sudo)." >&2
  exit 1
fi
command -v mmdebstrap >/dev/null || install_packages mmdebstrap

root=$(mktemp -d "${TMPDIR:-/var/tmp}/pelorix-fresh.XXXXXX")

processes_in_root() {
  local entry
  for entry in /proc/[0-9]*; do
    [ "$(readlink "$entry/root" 2>/dev/null)" = "$root" ] && echo "${entry#/proc/}"
  done
  return 0
}

mounts_in_root() { # deepest first
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo |
    sort -r
}

maker=""
cleanup() {
  local status=$? signal pids mount
  trap - EXIT INT TERM
  # mmdebstrap, in a process group of its own, is given ten seconds to end
  # its steps; the mounts it leaves are undone below.
  if [ -n "$maker" ] && kill -TERM -- "-$maker" 2>/dev/null; then
    for _ in $(seq 10); do
      kill -0 -- "-$maker" 2>/dev/null || break
      sleep 1
    done
    kill -KILL -- "-$maker" 2>/dev/null || true
    wait "$maker" 2>/dev/null || true
  fi
  for signal in TERM TERM KILL; do
    pids=$(processes_in_root)
    [ -n "$pids" ] || break
    # shellcheck disable=SC2086 # one process id a word
    kill "-$signal" $pids 2>/dev/null || true
    sleep 1
  done
  for mount in $(mounts_in_root); do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  if [ -n "$(mounts_in_root)" ]; then
    echo "fresh-machine.sh: could not unmount everything under $root; left it in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$SECONDS
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && sources+=("$file")
done
echo "fresh-machine.sh: making a minimal Debian 12 root in $root"
# Waited for in the background, as the command below, so that a signal is
# handled at once.
setsid mmdebstrap --quiet --variant=minbase bookworm "$root" "${sources[@]}" </dev/null &
maker=$!
wait "$maker"
maker=""

# This machine's network set-up, which every new machine here has.
rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
for file in "${sources[@]}"; do
  cp "$file" "$root$file"
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
[ -f /etc/hosts ] && cp /etc/hosts "$root/etc/hosts"
[ -f /etc/npmrc ] && cp /etc/npmrc "$root/etc/npmrc"
mkdir -p "$root/usr/local/share/ca-certificates"
for file in /usr/local/share/ca-certificates/*.crt; do
  [ -f "$file" ] && cp "$file" "$root/usr/local/share/ca-certificates/"
done
# The minimal root has no ca-certificates yet: when a script installs it, its
# own set-up adds these authorities.
if [ -x "$root/usr/sbin/update-ca-certificates" ]; then
  chroot "$root" update-ca-certificates >/dev/null
fi

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

# Download caches only.
mkdir -p /var/cache/apt/archives/partial "$root/var/cache/apt/archives"
mount --bind /var/cache/apt/archives "$root/var/cache/apt/archives"
# Debian's minimal roots empty apt's cache after each install; this one is shared.
rm -f "$root/etc/apt/apt.conf.d/docker-clean"
npm_cache="$HOME/.npm/_cacache"
mkdir -p "$npm_cache" "$root/root/.npm/_cacache"
mount --bind "$npm_cache" "$root/root/.npm/_cacache"

# Build outputs of third-party sources that the scripts cache by version
# outside the clone; a script rebuilds whatever is missing.
mkdir -p /var/cache/pelorix "$root/var/cache/pelorix"
mount --bind /var/cache/pelorix "$root/var/cache/pelorix"

git clone --quiet --no-hardlinks "$repo" "$root/root/pelorix"
git -C "$root/root/pelorix" checkout --quiet --detach "$commit"
setup=$((SECONDS - started))
echo "fresh-machine.sh: set-up took ${setup} s; running $* at ${commit:0:7}"

started=$SECONDS
status=0
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/pelorix && "$@"' fresh-machine "$@"
}
if [ -t 0 ]; then
  # At a terminal (a shell to look around in, say): Ctrl+C reaches the
  # command as well.
  in_root "$@" || status=$?
else
  # Waited for in the background, so that a signal to this script runs the
  # clean-up at once rather than when the command ends.
  in_root "$@" </dev/null &
  wait $! || status=$?
fi
echo "fresh-machine.sh: set-up took ${setup} s, $* took $((SECONDS - started)) s (exit status $status)"
exit "$status"
