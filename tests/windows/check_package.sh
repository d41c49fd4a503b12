#!/usr/bin/env bash
# Checks the zip that users download: exactly the two programs and ENGINE.txt
# in one folder, and programs that need no DLL of their own beside them
# (the runtime linked statically; the engine is loaded at run time).
# Usage: tests/windows/check_package.sh dist/Pelorix-<version>-win64.zip
set -euo pipefail
zip=$1

listing=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 && $1 !~ /\/$/ { print $1 }' | sort)
expected=$(printf '%s\n' Pelorix/ENGINE.txt Pelorix/Pelorix.exe Pelorix/pelorix-cli.exe | sort)
if [ "$listing" != "$expected" ]; then
  printf 'The zip holds:\n%s\nnot:\n%s\n' "$listing" "$expected" >&2
  exit 1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
python3 -m zipfile -e "$zip" "$unpacked"
# Windows' own libraries only: the API sets and the DLLs of the system folder.
system='^(api-ms-win-[a-z0-9-]+|kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|imm32|uxtheme|dwmapi|msvcrt|advapi32|shlwapi|ws2_32|bcrypt|ntdll)\.dll$'
for program in Pelorix.exe pelorix-cli.exe; do
  imports=$(x86_64-w64-mingw32-objdump -p "$unpacked/Pelorix/$program" |
    sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [ -z "$imports" ]; then
    echo "$program: objdump lists no imports" >&2
    exit 1
  fi
  foreign=$(grep -Ev "$system" <<<"$imports" || true)
  if [ -n "$foreign" ]; then
    echo "$program needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done
if ! grep -q 'ModelKey=' "$unpacked/Pelorix/ENGINE.txt"; then
  echo "ENGINE.txt does not say where the model key goes" >&2
  exit 1
fi
echo "The package holds Pelorix.exe, pelorix-cli.exe and ENGINE.txt; the programs need no DLL beside them"
