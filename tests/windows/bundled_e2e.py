#!/usr/bin/env python3
"""End to end from the zip that users download, unzipped into an empty folder:
no oneocr.dll, no settings file, so the bundled engine reads. Under Wine in
Xvfb with openbox, in the Japanese locale (code page 932):

  cli    pelorix-cli.exe reads a snip of Japanese drawing text: its result.txt
         holds the snip's lines;
  paste  Pelorix.exe gets the same snip from the X11 clipboard with Ctrl+V,
         Yes to the question: result.txt holds the lines, and the memo shows
         them; the window is saved as "after the paste.png" in the work folder.

The snip is the engine's fixture light.png; its lines must be read with at
most one character in three wrong in each, one in five over the snip, as the
engine's own tests ask. The times printed are for reading only, not proof of
speed: the benchmark measures that.

Usage: bundled_e2e.py --zip ZIP --probe WINDOW_TEXT_EXE --work FOLDER --version VERSION
Exit status 77 (skipped) when Xvfb, Wine or another tool is missing.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, 'tests', 'app', 'win32', 'e2e'))

from wine_desktop import (WineDesktop, check, log, main_window_caption, outcome,  # noqa: E402
                          wait_for, windows_path)

BOX = 'Pelorix'
MEMO1, BUTTON2 = 100, 102
FIXTURE = os.path.join(SOURCE, 'tests', 'engine', 'fixtures', 'light')
# Reading the first snip loads the models, which takes its time under Wine on
# a busy machine.
RUN_SECONDS = 180


def truth():
    """The snip's true lines, top to bottom."""
    lines = []
    with open(FIXTURE + '.quads', encoding='utf-8') as file:
        for row in file:
            if '\t' in row:
                lines.append(row.rstrip('\n').split('\t', 1)[1])
    return lines


def edit_distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def record_texts(path):
    """The texts of the records "n: text: (x1,y1),..." of a result.txt."""
    with open(path, 'rb') as file:
        records = file.read().decode('cp932').split('\r\n')
    texts = []
    for record in records:
        if record:
            number, _, rest = record.partition(': ')
            check(number.isdigit() and ': (' in rest, 'not a line record: %r' % record)
            texts.append(rest.rsplit(': (', 1)[0])
    return texts


def check_read(path):
    """result.txt holds every true line, each closely, the whole closer still."""
    texts = record_texts(path)
    edits = characters = 0
    for line in truth():
        distance = min((edit_distance(text, line) for text in texts), default=len(line))
        check(distance <= max(1, len(line) // 3),
              '%s: the line %r is not among %r' % (os.path.basename(path), line, texts))
        edits += distance
        characters += len(line)
    check(5 * edits <= characters, '%d characters wrong of %d: %r' % (edits, characters, texts))
    return texts


def unzip(archive, work):
    folder = os.path.join(work, 'unzipped')
    shutil.rmtree(folder, ignore_errors=True)
    with zipfile.ZipFile(archive) as opened:
        opened.extractall(folder)
    program = os.path.join(folder, 'Pelorix')
    check(not os.path.exists(os.path.join(program, 'oneocr.dll')), 'the zip holds oneocr.dll')
    check(not os.path.exists(os.path.join(program, 'Pelorix.ini')), 'the zip holds settings')
    return program


def cli(desktop, program, work, snip):
    out = os.path.join(work, 'cli out')
    shutil.rmtree(out, ignore_errors=True)
    started = time.monotonic()
    result = subprocess.run(
        ['wine', os.path.join(program, 'pelorix-cli.exe'), '-o', windows_path(out),
         windows_path(snip)], env=desktop.env, capture_output=True, timeout=RUN_SECONDS)
    seconds = time.monotonic() - started
    check(result.returncode == 0, 'pelorix-cli.exe failed (%d): %s' % (
        result.returncode, result.stderr.decode('utf-8', 'replace')[-2000:]))
    texts = check_read(os.path.join(out, 'result.txt'))
    log('cli: pelorix-cli.exe read %d lines in %.1f s with the bundled engine: %s'
        % (len(texts), seconds, ' / '.join(texts)))


def paste(desktop, program, work, snip, caption):
    bitmap = os.path.join(work, 'snip.bmp')
    subprocess.run(['convert', snip, '-type', 'TrueColor', 'BMP3:' + bitmap], check=True)
    process = desktop.start(['wine', os.path.join(program, 'Pelorix.exe')], cwd=program)
    window = desktop.wait_window('^%s$' % re.escape(caption), 60)
    desktop.wait_state('the window', caption, lambda s: s.controls)
    desktop.put_on_clipboard(bitmap, 'image/bmp')
    desktop.activate(window)
    desktop.key('ctrl+v')
    box = desktop.wait_window('^%s$' % BOX)
    desktop.wait_state('the question', BOX, lambda s: 'OCR を実行しますか？' in s.texts())
    desktop.activate(box)
    started = time.monotonic()
    desktop.key('Return')
    results = [os.path.join(program, name) for name in ('result.txt', 'result.dxf')]
    wait_for('result.txt and result.dxf', lambda: all(map(os.path.isfile, results)), RUN_SECONDS)
    seconds = time.monotonic() - started
    state = desktop.wait_state('the run to end', caption, lambda s: s.by_id(BUTTON2).enabled)
    texts = check_read(results[0])
    memo = state.by_id(MEMO1).text
    check(memo.startswith('1: ') and texts[0] in memo, 'the memo does not list the records: %r'
          % memo[:120])
    shot = os.path.join(work, 'after the paste.png')
    desktop.screenshot(shot, (state.left, state.top, state.right, state.bottom))
    log('paste: Ctrl+V, Yes, and result.txt holds the snip (%.1f s with the models loading); '
        'the window: %s' % (seconds, shot))
    desktop.activate(window)
    desktop.key('alt+F4')
    wait_for('the program to end', lambda: process.poll() is not None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    for name in ('zip', 'probe', 'work', 'version'):
        parser.add_argument('--' + name, required=True)
    options = parser.parse_args()

    def scenarios():
        work = os.path.abspath(options.work)
        source = os.path.join(SOURCE, 'tests', 'app', 'win32', 'e2e', 'xdnd_drop.c')
        with WineDesktop(work, options.probe, source) as desktop:
            program = unzip(options.zip, work)
            snip = os.path.join(work, 'snip.png')
            shutil.copy2(FIXTURE + '.png', snip)
            cli(desktop, program, work, snip)
            paste(desktop, program, work, snip, main_window_caption(options.version))
    return outcome(scenarios)


if __name__ == '__main__':
    sys.exit(main())
