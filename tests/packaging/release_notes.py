#!/usr/bin/env python3
"""The release notes name the version the program is built as: the Debian
changelog's newest entry and the AppStream metainfo's newest release must be
those of project(VERSION), which a new version must not forget.

Usage: release_notes.py VERSION PACKAGING_FOLDER"""

import re
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    version, folder = sys.argv[1], Path(sys.argv[2])
    failures = []
    changelog = (folder / 'changelog').read_text(encoding='utf-8').splitlines()[0]
    entry = re.match(r'pelorix \(([^)]*)\)', changelog)
    if not entry or entry.group(1) != version:
        failures.append('the changelog begins %r, not pelorix (%s)' % (changelog, version))
    metainfo = ElementTree.parse(folder / 'io.github.pelorix.Pelorix.metainfo.xml')
    releases = [release.get('version') for release in metainfo.iter('release')]
    if not releases or releases[0] != version:
        failures.append('the metainfo\'s newest release is %r, not %s' % (releases[:1], version))
    for failure in failures:
        print('FAILED: ' + failure)
    if failures:
        sys.exit(1)
    print('PASSED: the changelog and the metainfo name %s' % version)


if __name__ == '__main__':
    main()
