#!/usr/bin/env python3
"""End to end: the real Pelorix.exe under Wine in Xvfb with openbox, in the
Japanese locale (code page 932), with the scripted engine as oneocr.dll
beside it. Several scenarios run one after another in one Wine session:

  start-up  the window appears with its caption, clamped onto the screen
            from Left=-50 and Top=-10 in Pelorix.ini; the memo's help ends
            with how recognition works as installed and how to use the
            Snipping Tool's engine instead (scrolled into view, and on
            help.png in the work folder); a click on the bare surface asks for
            the clipboard's picture, one on a label does not; Esc closes that
            notice;
  paste     a BMP on the X11 clipboard, Ctrl+V in the height factor field, a
            snapshot in Screenshots, the question box dark as the window (its
            picture is left in the work folder), Yes to it with Enter;
            result.txt holds the engine's records as code page 932 bytes,
            result.dxf is whole;
  drop      a PNG with a Japanese name dragged onto the window (XDND): a run;
  dialog    a path typed into the open dialog and Enter: a run;
  closing   Pelorix.ini gets the window's new place and keeps a foreign
            section;
  held run  the engine holds a run until the test lets it go; meanwhile the
            window answers the probe, shows the progress line (read from a
            screenshot), Ctrl+V, a click on the bare surface and a drop are
            each refused with one beep of the bell, and Alt+F4 leaves it
            open; let go, the run writes both files whole and the window
            closes itself;
  no engine neither engine in the program folder, both in the current folder
            and on PATH: with Engine=oneocr the error box says "Failed to
            load oneocr.dll.", without a setting (auto, no oneocr.dll beside
            the program) "Failed to load pelorix-ocr.dll."; none is loaded,
            and the window goes on with its buttons back;
  fallback  an oneocr.dll that cannot be loaded, a key set and no Engine=
            (auto): ours (the scripted engine as pelorix-ocr.dll) reads a
            dropped picture, and the memo's first line says why
            (fallback-window.png in the work folder).

Usage: e2e.py --program PELORIX_EXE --engine ONEOCR_DLL --probe WINDOW_TEXT_EXE
              --work FOLDER --version VERSION [--screenshot PNG]
Exit status 77 (skipped) when Xvfb, Wine or another tool is missing.
"""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

from wine_desktop import (FONT, WineDesktop, check, log, main_window_caption, outcome, wait_for,
                          windows_path)

# The main window's caption, for the version given on the command line.
CAPTION = None
# The notices, the question and the error box.
BOX = 'Pelorix'

# Control identifiers: 100 and up, in the order of the design table.
MEMO1, IMAGE1, BUTTON2, EDIT1, BUTTON3, EDIT2, LABEL1, EDIT3, BUTTON1, BUTTON4, BUTTON5, LABEL2, \
    EDIT4, BUTTON6 = range(100, 114)

# The snip's lines, with the boxes the scripted engine gives for them.
LINES = [('図面番号 A-102 配管平面図', [8, 8, 208, 8, 208, 32, 8, 32]),
         ('Ω 25m3/h', [8.5, 38, 88, 38.5, 88, 62, 8, 62]),
         ('café', [8, 68, 46, 68, 46, 92, 8, 92])]
RECORDS = ('1: 図面番号 A-102 配管平面図: (8,8),(208,8),(208,32),(8,32)\r\n'
           '2: Ω 25m3/h: (9,38),(88,39),(88,62),(8,62)\r\n')
MODEL_KEY = 'e2e-model-key-0123456789abcdef01'
# The help's lines on the engines, on Windows.
HELP_ENGINE_LINES = (
    '※文字認識エンジン',
    '\u3000そのまま OCR できます（同梱のエンジン：pelorix-ocr.dll と models フォルダ）。',
    '\u3000SnippingTool のエンジンを使う場合は、SnippingTool.exe と同じフォルダ内の',
    '\u3000oneocr.dll、oneocr.onemodel、onnxruntime.dll を本ツールのフォルダにコピーし、',
    '\u3000設定ファイル Pelorix.ini の [OCR] に ModelKey=モデルキー を書いてください。',
    '\u3000[OCR] の Engine= で選べます：auto（既定。コピーとキーがあれば SnippingTool）、',
    '\u3000oneocr（いつも SnippingTool）、builtin（いつも同梱のエンジン）。詳しくは ENGINE.txt。',
    '-' * 30)


def make_picture(path, width, height):
    """A snip of the three lines, as ImageMagick writes it (cut to the size)."""
    command = ['convert', '-size', '%dx%d' % (width, height), 'xc:white', '-font', FONT,
               '-pointsize', '16', '-fill', '#202830']
    for number, (text, _) in enumerate(LINES):
        command += ['-annotate', '+12+%d' % (26 + 30 * number), text]
    command += ['-type', 'TrueColor', 'BMP3:' + path if path.endswith('.bmp') else path]
    subprocess.run(command, check=True)


def pixels(path):
    return subprocess.run(['convert', path, '-alpha', 'off', 'rgb:-'], capture_output=True,
                          check=True).stdout


class Program:
    """One program folder: Pelorix.exe, perhaps the engine, and its files."""

    def __init__(self, folder, program, engine=None, settings=''):
        self.folder = folder
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy2(program, os.path.join(folder, 'Pelorix.exe'))
        self.echo = os.path.join(folder, 'echo.json')
        if engine:
            install_engine(folder, engine, self.echo)
        with open(self.path('Pelorix.ini'), 'wb') as file:
            file.write(settings.encode('ascii'))

    def path(self, name):
        return os.path.join(self.folder, name)

    def echoed(self):
        """What the engine received at its last run."""
        with open(self.echo, encoding='utf-8') as file:
            return json.load(file)

    def forget_results(self):
        for name in ('result.txt', 'result.dxf', 'echo.json'):
            if os.path.exists(self.path(name)):
                os.remove(self.path(name))

    def wait_results(self, seconds=30):
        wait_for('result.txt and result.dxf', lambda: all(
            os.path.isfile(self.path(name)) for name in ('result.txt', 'result.dxf', 'echo.json')),
            seconds)
        # The drawing is written after the records; give the run time to end.
        time.sleep(0.3)


def install_engine(folder, engine, echo, wait_until=None):
    """The scripted engine as oneocr.dll, answering from oneocr.onemodel;
    holding each run until the file wait_until exists, when given."""
    shutil.copy2(engine, os.path.join(folder, 'oneocr.dll'))
    script = {'run': 0, 'echo': windows_path(echo),
              'lines': [{'text': text, 'box': box} for text, box in LINES]}
    if wait_until:
        script['wait_until'] = windows_path(wait_until)
    with open(os.path.join(folder, 'oneocr.onemodel'), 'w', encoding='utf-8') as file:
        json.dump(script, file, ensure_ascii=False)


def check_outputs(program, width, height):
    echoed = program.echoed()
    check(echoed['key'] == MODEL_KEY, 'the engine got the key %r' % echoed['key'])
    check((echoed['image']['width'], echoed['image']['height']) == (width, height),
          'the engine got a picture of %r' % echoed['image'])
    with open(program.path('result.txt'), 'rb') as file:
        records = file.read()
    check(records.startswith(RECORDS.encode('cp932')),
          'result.txt is not the records in code page 932: %r' % records)
    check(re.fullmatch(rb'3: caf.+: \(8,68\),\(46,68\),\(46,92\),\(8,92\)\r\n',
                       records[len(RECORDS.encode('cp932')):]) is not None,
          'the third record is wrong: %r' % records)
    with open(program.path('result.dxf'), 'rb') as file:
        drawing = file.read()
    check(b'AC1009' in drawing and drawing.endswith(b'  0\r\nEOF\r\n'),
          'result.dxf is not a whole DXF R12 drawing')
    check('図面番号 A-102 配管平面図'.encode('cp932') in drawing,
          'result.dxf lacks the first line in code page 932')
    check(drawing.count(b'\r\nTEXT\r\n') == 3 and drawing.count(b'\r\nLINE\r\n') == 4,
          'result.dxf lacks its three texts or its frame')


def main_window_state(desktop):
    return desktop.state(CAPTION)


def check_dark(desktop, box, path):
    """The box as the screen shows it, below the window manager's title bar, is
    mostly dark, as the window is; the system's light box is mostly white."""
    time.sleep(0.5)  # for the box to be painted
    left, top, width, height = desktop.on_screen(box)
    desktop.screenshot(path, (left, top, left + width, top + height))
    mean = float(subprocess.run(['convert', path, '-colorspace', 'Gray', '-format',
                                 '%[fx:mean]', 'info:'], capture_output=True, text=True,
                                check=True).stdout)
    check(mean < 0.3, 'the box is light: mean brightness %.2f of 1 (%s)' % (mean, path))


def answer_box(desktop, expected_text, key='Return'):
    """Waits for the box, checks its text, and answers it with the key."""
    box = desktop.wait_window('^%s$' % BOX)
    state = desktop.wait_state('the text of the box', BOX, lambda s: expected_text in s.texts())
    desktop.activate(box)
    desktop.key(key)
    wait_for('the box to close', lambda: not desktop.find('^%s$' % BOX))
    return state


# --- Session with the engine ------------------------------------------------------


def start_up(desktop, program, help_screenshot):
    started = time.monotonic()
    process = desktop.start(['wine', program.path('Pelorix.exe')], cwd=program.folder)
    window = desktop.wait_window('^%s$' % re.escape(CAPTION), 30)
    state = desktop.wait_state('the window', CAPTION, lambda s: s.controls)
    check((state.left, state.top) == (0, 0),
          'Left=-50 and Top=-10 gave a window at %d, %d, not 0, 0' % (state.left, state.top))
    memo = state.by_id(MEMO1)
    check(memo.text.startswith('■使い方'), 'the memo does not show the help text')
    for line in HELP_ENGINE_LINES:
        check(line in memo.text, 'the help text lacks %r' % line)
    check('※必要ライブラリ' not in memo.text, 'the help text still says the library is needed')
    check(state.by_id(EDIT1).text == '' and state.by_id(EDIT3).text == '0.8',
          'Edit1 and Edit3 are not as created')
    check(not state.by_id(BUTTON3).visible, 'Button3 is visible')
    log('start-up: the window appeared in %.1f s at 0, 0' % (time.monotonic() - started))

    # The help on the engines, at the end, scrolled into view in a window
    # wide enough that its lines do not wrap: the caret goes to the end and
    # then up to the block's heading, which the memo then shows at its top.
    width, height = state.right - state.left, state.bottom - state.top
    desktop.run(['xdotool', 'windowsize', '--sync', window, '1000', str(height)])
    desktop.click(window, 200, 120)
    desktop.key('ctrl+End')
    desktop.key(*['Up'] * (len(HELP_ENGINE_LINES) - 1))
    time.sleep(1)
    wide = desktop.state(CAPTION)
    desktop.screenshot(help_screenshot, (wide.left, wide.top, wide.right, wide.bottom))
    desktop.run(['xdotool', 'windowsize', '--sync', window, str(width), str(height)])
    log('start-up: the help on the engines scrolled into view: ' + help_screenshot)

    # A click on a label is no click on the window's bare surface, which
    # starts a capture: here the clipboard holds nothing.
    desktop.click(window, 100, 12)
    time.sleep(0.7)
    check(not desktop.find('^%s$' % BOX), 'a click on a label started a capture')
    desktop.click(window, 395, 25)
    answer_box(desktop, '画像がありません。Snipping Toolで切り取ってください。', 'Escape')
    log('start-up: a click on the bare surface asked the clipboard for a picture; Esc closed '
        'the notice')
    return process, window


def paste(desktop, program, window, work, screenshot):
    snip = os.path.join(work, 'snip.bmp')
    make_picture(snip, 300, 120)
    desktop.put_on_clipboard(snip, 'image/bmp')
    # The PASTE button follows the clipboard.
    desktop.wait_state('PASTE enabled', CAPTION, lambda s: s.by_id(BUTTON6).enabled)

    desktop.activate(window)
    # In the height factor field, which would paste the picture's name as text
    # if the window's shortcut did not take Ctrl+V first.
    desktop.click(window, 206, 13)
    desktop.key('ctrl+v')
    box = desktop.wait_window('^%s$' % BOX)
    snapshots = glob.glob(os.path.join(program.folder, 'Screenshots', '*.png'))
    check(len(snapshots) == 1 and re.fullmatch(r'\d{8}_\d{6}\.png', os.path.basename(snapshots[0])),
          'expected one snapshot named after its second: %r' % snapshots)
    check(pixels(snapshots[0]) == pixels(snip), 'the snapshot differs from the clipboard picture')
    state = desktop.state(CAPTION)
    check(state.by_id(EDIT1).text == windows_path(snapshots[0]),
          'Edit1 shows %r, not the snapshot' % state.by_id(EDIT1).text)
    check(state.by_id(EDIT3).text == '0.8', 'Ctrl+V pasted text into Edit3')
    desktop.wait_state('the question', BOX, lambda s: 'OCR を実行しますか？' in s.texts())
    check_dark(desktop, box, os.path.join(work, 'question-box.png'))
    desktop.activate(box)
    desktop.key('Return')
    program.wait_results()
    check_outputs(program, 300, 120)
    state = desktop.wait_state('the run to end', CAPTION, lambda s: s.by_id(BUTTON2).enabled)
    check(state.by_id(MEMO1).text.startswith('1: 図面番号 A-102 配管平面図: (8,8)'),
          'the memo does not list the records: %r' % state.by_id(MEMO1).text[:80])
    check(state.by_id(EDIT2).text == 'CAD 上に表示できない文字が含まれている行= 3',
          'the status line reads %r' % state.by_id(EDIT2).text)
    log('paste: snapshot saved, the dark question answered, records and drawing written')
    if screenshot:
        # The pointer away from the window, and time for the screen to show it.
        desktop.run(['xdotool', 'mousemove', '--sync', '1270', '790'])
        time.sleep(1)
        desktop.screenshot(screenshot, (state.left, state.top, state.right, state.bottom))
        log('screenshot: ' + screenshot)


def drop(desktop, program, window, work):
    picture = os.path.join(work, '図面 スキャン.png')
    make_picture(picture, 200, 80)
    program.forget_results()
    desktop.drop(window, 200, 250, picture)
    program.wait_results()
    check_outputs(program, 200, 80)
    state = desktop.state(CAPTION)
    check(state.by_id(EDIT1).text == windows_path(picture),
          'Edit1 shows %r after the drop' % state.by_id(EDIT1).text)
    log('drop: the Japanese file name arrived whole and was recognised')


def open_dialog(desktop, program, window, work):
    picture = os.path.join(work, 'typed.bmp')
    make_picture(picture, 160, 60)
    program.forget_results()
    desktop.activate(window)
    desktop.click(window, 37, 23)  # Button2 "BMP, PNG"
    dialog = desktop.wait_window('^開く$')
    desktop.activate(dialog)
    desktop.type(windows_path(picture))
    desktop.key('Return')
    program.wait_results()
    check_outputs(program, 160, 60)
    log('dialog: the typed path was recognised')


def closing(desktop, program, process, window):
    desktop.run(['xdotool', 'windowmove', '--sync', window, '140', '90'])
    time.sleep(0.3)
    state = desktop.state(CAPTION)
    desktop.activate(window)
    desktop.key('alt+F4')
    wait_for('the program to end', lambda: process.poll() is not None)
    with open(program.path('Pelorix.ini'), 'rb') as file:
        settings = file.read().decode('ascii')
    for line in ('[Mine]\r\nKeep = this line\r\n', 'Left=%d\r\n' % state.left,
                 'Top=%d\r\n' % state.top, 'HScale=0.8', 'ModelKey=' + MODEL_KEY):
        check(line in settings, 'Pelorix.ini lacks %r:\n%s' % (line, settings))
    check('Left=-50' not in settings, 'Pelorix.ini kept the old place')
    log('closing: the new place %d, %d was saved beside the foreign section'
        % (state.left, state.top))


# --- Session with a broken Snipping Tool engine -----------------------------------


def fallback(desktop, program, work):
    picture = os.path.join(work, 'fallback.png')
    make_picture(picture, 200, 80)
    process = desktop.start(['wine', program.path('Pelorix.exe')], cwd=program.folder)
    window = desktop.wait_window('^%s$' % re.escape(CAPTION), 30)
    desktop.wait_state('the window', CAPTION, lambda s: s.controls)
    desktop.drop(window, 200, 250, picture)
    program.wait_results()
    check_outputs(program, 200, 80)
    state = desktop.wait_state('the run to end', CAPTION, lambda s: s.by_id(BUTTON2).enabled)
    # The probe shows each line end as two blanks.
    memo = state.by_id(MEMO1).text
    why = 'Snipping Tool のエンジンを使えないため、内蔵エンジンで読み取ります: oneocr.dll を読み込めません。'
    first_record = memo.find('  1: 図面番号 A-102 配管平面図: (8,8)')
    check(memo.startswith(why) and first_record > len(why),
          'the memo does not begin with why ours reads, with the system\'s reason, and the '
          'records after it: %r' % memo)
    notice = memo[:first_record]
    desktop.click(window, 200, 120)
    desktop.key('ctrl+Home')
    time.sleep(1)
    desktop.screenshot(os.path.join(work, 'fallback-window.png'),
                       (state.left, state.top, state.right, state.bottom))
    desktop.activate(window)
    desktop.key('alt+F4')
    wait_for('the program to end', lambda: process.poll() is not None)
    log('fallback: ours read when oneocr.dll could not be loaded: ' + notice)


# --- A run held by the engine -----------------------------------------------------


def memo_text(picture):
    """What Tesseract reads in the memo of a screenshot of the window's client
    area, blanks left out."""
    crop = picture.replace('.png', '-memo.png')
    # The memo's place in the client area, scroll bars left out.
    subprocess.run(['convert', picture, '-crop', '380x91+0+74', '+repage', '-colorspace', 'Gray',
                    '-negate', '-resize', '300%', crop], check=True)
    result = subprocess.run(['tesseract', crop, '-', '-l', 'eng', '--psm', '6'],
                            capture_output=True, text=True, timeout=60)
    return re.sub(r'\s+', '', result.stdout)


def held_run(desktop, program, gate, work):
    bells = desktop.bells()
    process = desktop.start(['wine', program.path('Pelorix.exe')], cwd=program.folder)
    window = desktop.wait_window('^%s$' % re.escape(CAPTION), 30)
    desktop.wait_state('the window', CAPTION, lambda s: s.controls)
    snip = os.path.join(work, 'held.bmp')
    make_picture(snip, 300, 120)
    desktop.put_on_clipboard(snip, 'image/bmp')
    desktop.wait_state('PASTE enabled', CAPTION, lambda s: s.by_id(BUTTON6).enabled)
    desktop.activate(window)
    desktop.key('ctrl+v')
    box = desktop.wait_window('^%s$' % BOX)
    desktop.wait_state('the question', BOX, lambda s: 'OCR を実行しますか？' in s.texts())
    desktop.activate(box)
    desktop.key('Return')
    # The engine writes what it received, then holds the run.
    wait_for('the engine to hold the run', lambda: os.path.isfile(program.echo), 30)
    running = 'OcrPipeline を実行中 ...'

    # The probe's questions reach the window's thread: it answers them.
    state = desktop.wait_state('the progress line', CAPTION,
                               lambda s: running in s.by_id(MEMO1).text)
    for button in (BUTTON1, BUTTON2, BUTTON4, BUTTON6):
        check(not state.by_id(button).enabled, 'button %d is enabled during the run' % button)
    path = state.by_id(EDIT1).text
    time.sleep(0.5)
    picture = os.path.join(work, 'held-run.png')
    left, top, width, height = desktop.on_screen(window)
    desktop.screenshot(picture, (left, top, left + width, top + height))
    text = memo_text(picture)
    # Wine's memo font is small for Tesseract, which misreads the name's tail
    # now and then ('OcrPipslins'); its head is read steadily.
    check(text.count('OcrPip') >= 2,
          'the screenshot does not show the progress lines; Tesseract read %r (%s)'
          % (text, picture))
    log('held run: the window answers and shows the progress line (%s)' % picture)

    def refused(what, act):
        check(bells.rung_once(act) and not desktop.find('^%s$' % BOX),
              'the %s was not refused with one beep' % what)

    other = os.path.join(work, 'refused.png')
    make_picture(other, 200, 80)
    desktop.activate(window)
    refused('Ctrl+V', lambda: desktop.key('ctrl+v'))
    refused('click on the bare surface', lambda: desktop.click(window, 395, 25))
    refused('drop', lambda: desktop.drop(window, 200, 250, other))
    state = desktop.state(CAPTION)
    check(state.by_id(EDIT1).text == path and running in state.by_id(MEMO1).text,
          'a refused request changed the path or the memo')
    check(len(glob.glob(os.path.join(program.folder, 'Screenshots', '*.png'))) == 1,
          'a snapshot was saved during the run')
    log('held run: Ctrl+V, a click on the surface and a drop were refused, one beep each')

    desktop.activate(window)
    desktop.key('alt+F4')
    time.sleep(1)
    check(process.poll() is None and desktop.find('^%s$' % re.escape(CAPTION)),
          'the window closed during the run')
    for name in ('result.txt', 'result.dxf'):
        check(not os.path.exists(program.path(name)), name + ' was written before the run ended')

    with open(gate, 'w'):
        pass
    wait_for('the window to close itself after the run', lambda: process.poll() is not None, 30)
    check_outputs(program, 300, 120)
    check(os.path.isfile(program.path('Pelorix.ini')), 'the settings were not saved on closing')
    log('held run: asked to close, the window closed itself after the run, both files whole')


# --- Session without the engine ---------------------------------------------------


def no_engine(desktop, program, engine, work, library):
    # Engines planted in the current folder and on PATH, under both names:
    # none may be loaded, or a run would write echo.json beside it.
    current = os.path.join(work, 'current folder')
    on_path = os.path.join(work, 'on path')
    for folder in (current, on_path):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        install_engine(folder, engine, os.path.join(folder, 'echo.json'))
        shutil.copy2(engine, os.path.join(folder, 'pelorix-ocr.dll'))
    picture = os.path.join(work, 'scan.png')
    make_picture(picture, 120, 50)

    env = dict(desktop.env, WINEPATH=windows_path(on_path))
    process = desktop.start(['wine', program.path('Pelorix.exe')], cwd=current, env=env)
    window = desktop.wait_window('^%s$' % re.escape(CAPTION), 30)
    before = desktop.wait_state('the window', CAPTION, lambda s: s.controls)
    desktop.drop(window, 200, 250, picture)
    answer_box(desktop, 'Failed to load %s.' % library)

    state = desktop.state(CAPTION)
    check(state is not None and process.poll() is None, 'the window did not go on')
    for button in (BUTTON1, BUTTON2, BUTTON4):
        check(state.by_id(button).enabled, 'button %d stayed disabled' % button)
    check(state.by_id(BUTTON6).enabled == before.by_id(BUTTON6).enabled,
          'PASTE changed its state')
    check(state.by_id(EDIT1).text == windows_path(picture), 'Edit1 lost the dropped path')
    for folder in (program.folder, current, on_path):
        check(not os.path.exists(os.path.join(folder, 'result.txt'))
              and not os.path.exists(os.path.join(folder, 'echo.json')),
              'an engine was loaded from ' + folder)
    desktop.activate(window)
    desktop.key('alt+F4')
    wait_for('the program to end', lambda: process.poll() is not None)
    log('no engine: "Failed to load %s.", none loaded from the current folder or PATH' % library)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    for name in ('program', 'engine', 'probe', 'work', 'version'):
        parser.add_argument('--' + name, required=True)
    parser.add_argument('--screenshot')
    options = parser.parse_args()
    global CAPTION  # pylint: disable=global-statement
    CAPTION = main_window_caption(options.version)

    def scenarios():
        started = time.monotonic()
        work = os.path.abspath(options.work)
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'xdnd_drop.c')
        with WineDesktop(work, options.probe, source) as desktop:
            log('Wine desktop ready in %.1f s' % (time.monotonic() - started))
            settings = ('[Form]\r\nLeft=-50\r\nTop=-10\r\n[Mine]\r\nKeep = this line\r\n'
                        '[OCR]\r\nModelKey=%s\r\n' % MODEL_KEY)
            program = Program(os.path.join(work, 'program'), options.program, options.engine,
                              settings)
            process, window = start_up(desktop, program, os.path.join(work, 'help.png'))
            paste(desktop, program, window, work, options.screenshot)
            drop(desktop, program, window, work)
            open_dialog(desktop, program, window, work)
            closing(desktop, program, process, window)

            gate = os.path.join(work, 'let the run go')
            if os.path.exists(gate):
                os.remove(gate)
            held = Program(os.path.join(work, 'held program'), options.program, settings=settings)
            install_engine(held.folder, options.engine, held.echo, gate)
            try:
                held_run(desktop, held, gate, work)
            finally:
                with open(gate, 'w'):
                    pass

            for setting, library in (('[OCR]\r\nEngine=oneocr\r\n', 'oneocr.dll'),
                                     ('', 'pelorix-ocr.dll')):
                bare = Program(os.path.join(work, 'program without engine'), options.program,
                               settings=setting)
                no_engine(desktop, bare, options.engine, work, library)

            # A file by the Snipping Tool's engine's name that is no library,
            # and ours (here the scripted engine) beside it.
            broken = Program(os.path.join(work, 'program with a broken oneocr.dll'),
                             options.program, options.engine,
                             '[OCR]\r\nModelKey=%s\r\n' % MODEL_KEY)
            shutil.copy2(broken.path('oneocr.dll'), broken.path('pelorix-ocr.dll'))
            with open(broken.path('oneocr.dll'), 'wb') as file:
                file.write(b'MZ, but no library')
            fallback(desktop, broken, work)
    return outcome(scenarios)


if __name__ == '__main__':
    sys.exit(main())
