#!/usr/bin/env bash
# Builds the Debian package from a build folder (default: build) and checks it:
# lintian finds no errors, the menu entry and the AppStream metainfo validate.
# As root (as in CI on a fresh machine) it then installs the package with
# apt-get, runs it as a normal user (tests/packaging/installed.py: pelorix-cli
# from PATH, the window under Xvfb with its files in the user's folders),
# removes it and checks that no file of it is left behind. A developer's
# machine without root skips that part and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

version=$(scripts/project-version.sh "$build")
(cd "$build" && cpack -G DEB >/dev/null)
package="$build/pelorix_${version}_amd64.deb"
echo "Package: $package"

# Lintian refuses to run some checks as root only in its warning; errors fail.
findings=$(lintian --tag-display-limit 0 "$package" 2>/dev/null || true)
[ -z "$findings" ] || echo "$findings"
if grep -q '^E:' <<<"$findings"; then
  echo "lintian found errors in $package" >&2
  exit 1
fi
desktop-file-validate packaging/linux/io.github.pelorix.Pelorix.desktop
appstreamcli validate --no-net packaging/linux/io.github.pelorix.Pelorix.metainfo.xml

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing the package needs root; run as root to test it installed"
  exit 0
fi
if dpkg-query -W -f='${Status}' pelorix 2>/dev/null | grep -q 'install ok installed'; then
  echo "pelorix is installed on this machine already; its test would remove it" >&2
  exit 1
fi

user=pelorix-test
work=$(mktemp -d)
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q pelorix >/dev/null 2>&1 || true
  userdel -r "$user" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$(realpath "$package")" >/dev/null
dpkg-query -L pelorix | sort >"$work/files"

id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
chmod 755 "$work"
cp tests/packaging/installed.py tests/app/qt/xvfb_session.py tests/engine/fixtures/light.png "$work/"
runuser -u "$user" -- env -i HOME="/home/$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  /usr/bin/python3 "$work/installed.py" "$work/light.png" "$version"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q pelorix >/dev/null
left=()
while read -r path; do
  # Folders such as /usr/bin belong to other packages too and stay.
  if [ -e "$path" ] && [ ! -d "$path" ]; then left+=("$path"); fi
done <"$work/files"
for folder in /usr/lib/pelorix /usr/share/doc/pelorix; do
  if [ -e "$folder" ]; then left+=("$folder"); fi
done
if ((${#left[@]} > 0)); then
  echo "apt-get remove left files behind: ${left[*]}" >&2
  exit 1
fi
echo "PASSED: installed, run as $user, removed without leaving files behind"
