#!/usr/bin/env bash
# Fetches one of Debian's source packages, unpacked, without touching the
# system's apt set-up:
#
#   scripts/source-package.sh PACKAGE VERSION DIR
#
# Source packages need deb-src entries. A private apt set-up in DIR copies the
# system's binary archive entries as deb-src ones, so the source comes from
# the same archive as the installed packages; further packages fetched into the
# same DIR reuse its package lists. Prints the unpacked folder.
set -euo pipefail
package=$1 version=$2 dir=$3
mkdir -p "$dir/apt/sources" "$dir/apt/lists/partial"
python3 - >"$dir/apt/sources/debian-src.sources" <<'PY'
import glob
import re

stanzas = []
for name in glob.glob("/etc/apt/sources.list.d/*.sources"):
    for stanza in re.split(r"\n\s*\n", open(name).read()):
        if re.search(r"^Types:.*\bdeb\b", stanza, re.M) and not re.search(
                r"^Enabled:\s*no", stanza, re.M | re.I):
            stanzas.append(re.sub(r"^Types:.*$", "Types: deb-src", stanza.strip(), flags=re.M))
try:
    lines = open("/etc/apt/sources.list").read().splitlines()
except FileNotFoundError:
    lines = []
for line in lines:
    match = re.match(r"\s*deb\s+(\[[^]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)", line)
    if match:
        options, uri, suite, components = match.groups()
        stanza = f"Types: deb-src\nURIs: {uri}\nSuites: {suite}\nComponents: {components}"
        signed = re.search(r"signed-by=(\S+?)\]?(\s|$)", options or "")
        stanzas.append(stanza + (f"\nSigned-By: {signed.group(1)}" if signed else ""))
print("\n\n".join(stanzas))
PY
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/apt/sources"
  -o Dir::State::Lists="$dir/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
if ! compgen -G "$dir/apt/lists/*Sources*" >/dev/null; then
  "${apt[@]}" update >&2
fi
(cd "$dir" && "${apt[@]}" source --only-source "$package=$version" >&2)
find "$dir" -maxdepth 1 -type d -name "$package-*" | head -n 1
