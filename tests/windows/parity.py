#!/usr/bin/env python3
"""The Windows engine reads as the Linux engine reads: the engine's test
fixtures and the benchmark's held-out snips, read by pelorix-cli.exe with
pelorix-ocr.dll under Wine and by pelorix-cli with liboneocr.so, give the same
records, byte for byte. Each picture that may still differ is listed, with its
reason, in parity-allowed.txt beside this script; a picture that differs and
is not listed fails the check, and so does a listed one that no longer
differs, so that the list stays true.

Usage: parity.py --linux BUILD --windows BUILD_WIN --work FOLDER
  BUILD holds bin/pelorix-cli and bin/liboneocr.so, BUILD_WIN
  bin/pelorix-cli.exe and bin/pelorix-ocr.dll with its models. Wine runs in
  the Japanese locale, in the prefix WINEPREFIX names.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, '..', '..')
FIXTURES = os.path.join(ROOT, 'tests', 'engine', 'fixtures')
ALLOWED = os.path.join(HERE, 'parity-allowed.txt')
# The benchmark's held-out half (bench/run_bench.py), which the engine was never tuned on.
HELD_OUT_SEED = 2
# The kinds drawn with what the build installs; the CAD screens (drawn by a CAD
# program, minutes a snip) and the kinds that need the benchmark's own fonts
# and libraries are left to bench/run_bench.py --windows.
KINDS = ('ui', 'cad_dark', 'mixed_notes', 'rotated', 'vertical_jp', 'tables')


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def allowed():
    """The pictures that may differ, by name, with their reasons."""
    reasons = {}
    with open(ALLOWED, encoding='utf-8') as file:
        for line in file:
            if line.strip() and not line.startswith('#'):
                name, _, reason = line.rstrip('\n').partition('\t')
                reasons[name] = reason
    return reasons


def read(command, env, folder, pictures):
    """Runs one process over the pictures; their records, by picture name
    (STEM.txt, in code page 932 from either system), or None where none came."""
    os.makedirs(folder)
    done = subprocess.run(command, env=env, capture_output=True)
    records = {}
    for picture in pictures:
        name = os.path.splitext(os.path.basename(picture))[0]
        result = os.path.join(folder, name + '.txt')
        if os.path.isfile(result):
            with open(result, 'rb') as file:
                records[name] = file.read()
        else:
            records[name] = None
            print('%s: no records from %s; its errors: %s'
                  % (name, command[0], done.stderr.decode('cp932', 'replace').strip()[-400:]))
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ('linux', 'windows', 'work'):
        parser.add_argument('--' + name, required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    snips = os.path.join(work, 'snips')
    subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'make_snips.py'), snips,
                    '--seed', str(HELD_OUT_SEED), '--kinds', ','.join(KINDS)], check=True,
                   stdout=subprocess.DEVNULL)
    sets = {'fixtures': sorted(glob.glob(os.path.join(FIXTURES, '*.png'))),
            'snips': sorted(glob.glob(os.path.join(snips, '*.png')))}

    linux_cli = os.path.join(options.linux, 'bin', 'pelorix-cli')
    linux_engine = os.path.join(options.linux, 'bin', 'liboneocr.so')
    windows_cli = os.path.join(options.windows, 'bin', 'pelorix-cli.exe')
    windows_engine = os.path.join(options.windows, 'bin', 'pelorix-ocr.dll')
    for needed in (linux_cli, linux_engine, windows_cli, windows_engine):
        if not os.path.isfile(needed):
            sys.exit('%s is missing: build the Linux tree (./test.sh does) and the Windows tree '
                     'with its engine (scripts/windows-tests.sh)' % needed)
    wine = dict(os.environ, LC_ALL='ja_JP.UTF-8', WINEDEBUG='-all')

    differing = {}
    count = 0
    for name, pictures in sets.items():
        linux_out = os.path.join(work, 'linux', name)
        windows_out = os.path.join(work, 'windows', name)
        linux = read([linux_cli, '-o', linux_out, '--engine', linux_engine] + pictures, None,
                     linux_out, pictures)
        windows = read(['wine', windows_cli, '-o', windows_path(windows_out), '--engine',
                        windows_path(windows_engine)] + [windows_path(p) for p in pictures],
                       wine, windows_out, pictures)
        for picture in linux:
            count += 1
            if linux[picture] is None or linux[picture] != windows[picture]:
                differing[picture] = (linux_out, windows_out)

    reasons = allowed()
    unexpected = sorted(set(differing) - set(reasons))
    stale = sorted(set(reasons) - set(differing))
    for picture in sorted(differing):
        linux_out, windows_out = differing[picture]
        print('%s differs: %s (diff %s/%s.txt %s/%s.txt)'
              % (picture, reasons.get(picture, 'not listed in parity-allowed.txt'), linux_out,
                 picture, windows_out, picture))
    for picture in stale:
        print('%s is listed in parity-allowed.txt but reads alike now: take it off the list'
              % picture)
    print('Linux and Windows wrote the same records for %d of %d pictures (%d listed as '
          'differing)' % (count - len(differing), count, len(reasons)))
    return 1 if unexpected or stale else 0


if __name__ == '__main__':
    sys.exit(main())
