#!/usr/bin/env python3
"""End to end: the real program in a real X server (Xvfb, started here), with
the real clipboard (xclip), real keystrokes and pointer moves (xdotool) and
the Linux engine.

1. A snip of Japanese and English text goes on the clipboard, Ctrl+V is
   pressed in the window with the focus in an edit field, the question is
   answered with Enter (Yes), and result.txt and result.dxf in the program
   folder are checked.
2. A second picture is dragged from another program and dropped on the image
   path field Edit1, which would take it as text if the window did not; the
   window recognises it at once, and result.txt and result.dxf are checked
   again.
3. A long run, under a window manager, with the scripted engine as the
   engine, which holds the run until the test lets it go. Meanwhile the
   window shows the progress line (read from a screenshot), and is moved and
   shows it again at its new place; Ctrl+V, a click on the background and a
   drop are each refused with one beep of the X server's bell; a request to
   close leaves the window open. Let go, the run writes both files whole and
   the window closes itself.

The program and the engine are copied into a temporary folder and run from
there, so that the runs write nothing beside the build. The screenshots are
kept in the folder PELORIX_E2E_SCREENSHOTS names, when it is set.

Usage: e2e_xvfb.py PELORIX LIBONEOCR DRAG_SOURCE SCRIPTED_ENGINE BELL_WATCH VERSION
Exit status 77 (skipped) when the engine, a tool or the font is missing.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'x11'))
from bells import Bells
from xvfb_session import (end, environment_for, fail, find_window, main_window_caption, need_tools,
                          skip, start_xvfb, start_window_manager, wait_for, xdotool)

FONT = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
# Each line: its text, its top, and the words the engine must find in it.
PASTED = [('図面番号 A-102 配管平面図', 12, ('図面', 'A-102', '配管')),
          ('Scale 1:50 Pump room', 50, ('Scale', '1:50', 'Pump'))]
DROPPED = [('配管詳細図 B-7 継手', 12, ('詳細', 'B-7')),
           ('Valve 3:20 Drain', 50, ('Valve', 'Drain'))]
# Edit1's centre in the window's client area.
EDIT1 = (203, 59)
# A bare point of the window's surface, and the memo, in the client area.
SURFACE = (388, 20)
MEMO = (0, 74, 400, 111)
# What the scripted engine gives for any picture.
HELD_RECORDS = b'1: A-102: (10,10),(90,10),(90,30),(10,30)\r\n'


def render_snip(path, lines):
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(FONT, 16, index=0)
    picture = Image.new('RGB', (360, 90), 'white')
    draw = ImageDraw.Draw(picture)
    for text, top, _ in lines:
        draw.text((12, top), text, font=font, fill='black')
    picture.save(path)


def check_records(folder, lines):
    records = open(os.path.join(folder, 'result.txt'), 'rb').read().decode('cp932')
    print('result.txt:\n' + records)
    if not records.endswith('\r\n'):
        fail('result.txt does not end in CR LF')
    pattern = re.compile(r'^(\d+): (.*): \((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\),'
                         r'\((-?\d+),(-?\d+)\),\((-?\d+),(-?\d+)\)$')
    parsed = [pattern.match(line) for line in records.split('\r\n')[:-1]]
    if len(parsed) != 2 or not all(parsed):
        fail('expected two line records')
    texts = [match.group(2) for match in parsed]
    squeezed = [text.replace(' ', '') for text in texts]
    for number, (line, (_, _, words)) in enumerate(zip(squeezed, lines), 1):
        for wanted in words:
            if wanted not in line:
                fail('line %d lacks %s' % (number, wanted))
    for match, (_, top, _) in zip(parsed, lines):
        ys = [int(match.group(i)) for i in (4, 6, 8, 10)]
        x1 = int(match.group(3))
        if not (top - 2 <= min(ys) and max(ys) <= top + 28 and 5 <= x1 <= 25):
            fail('box out of place: ' + match.group(0))
    return texts


def check_drawing(folder, texts):
    import ezdxf
    drawing = ezdxf.readfile(os.path.join(folder, 'result.dxf'))
    if drawing.dxfversion != 'AC1009':
        fail('result.dxf is not DXF R12')
    modelspace = drawing.modelspace()
    placed = [(entity.dxf.text, entity.dxf.insert) for entity in modelspace.query('TEXT')]
    if [text for text, _ in placed] != texts:
        fail('the drawing texts differ from the records: %r' % placed)
    # One unit a pixel, y up: the first line lies above the second, both inside
    # the 360 x 90 frame.
    (_, first), (_, second) = placed
    if not (first.y > second.y and all(0 <= p.x <= 360 and 0 <= p.y <= 90 for p in (first, second))):
        fail('texts out of place: %r' % placed)
    if len(modelspace.query('LINE')) != 4:
        fail('the frame is not four lines')


def drag_and_drop(environment, source, window, point):
    """Presses the pointer on the drag source, moves it in steps to the point
    of the window's client area and lets go there."""
    geometry = dict(line.split('=') for line in xdotool(environment, 'getwindowgeometry', '--shell',
                                                        window))
    target = (int(geometry['X']) + point[0], int(geometry['Y']) + point[1])
    xdotool(environment, 'mousemove', '--window', source, '60', '60')
    time.sleep(0.3)
    xdotool(environment, 'mousedown', '1')
    time.sleep(0.3)
    for step in range(1, 11):
        x = 60 + (target[0] - 60) * step // 10
        y = 60 + (target[1] - 60) * step // 10
        xdotool(environment, 'mousemove', str(x), str(y))
        time.sleep(0.1)
    # One more move over the target, so that it has said it takes the drop.
    xdotool(environment, 'mousemove', str(target[0] + 1), str(target[1]))
    time.sleep(0.5)
    xdotool(environment, 'mouseup', '1')


def client_area(environment, window):
    """The window's client area on the screen: left, top, width, height."""
    values = {}
    result = subprocess.run(['xwininfo', '-id', window], env=environment, capture_output=True,
                            text=True, timeout=30)
    for line in result.stdout.splitlines():
        name, _, value = line.strip().partition(':')
        values[name] = value.strip()
    return tuple(int(values[name]) for name in ('Absolute upper-left X', 'Absolute upper-left Y',
                                                'Width', 'Height'))


def screenshot(environment, window, path):
    """The window's client area as the screen shows it, as PNG."""
    left, top, width, height = client_area(environment, window)
    subprocess.run(['import', '-window', 'root', '-crop', '%dx%d+%d+%d' % (width, height, left, top),
                    '+repage', path], env=environment, check=True, timeout=30)
    return path


def memo_text(picture, work):
    """What Tesseract reads in the memo of a screenshot of the window, blanks
    left out (it reads Japanese with blanks between the characters)."""
    left, top, width, height = MEMO
    crop = os.path.join(work, 'memo.png')
    subprocess.run(['convert', picture, '-crop', '%dx%d+%d+%d' % (width - 20, height - 20, left,
                                                                  top), '+repage', '-colorspace',
                    'Gray', '-negate', '-resize', '300%', crop], check=True)
    result = subprocess.run(['tesseract', crop, '-', '-l', 'jpn+eng', '--psm', '6'],
                            capture_output=True, text=True, timeout=60)
    return re.sub(r'\s+', '', result.stdout)


def offer_on_clipboard(environment, picture):
    """xclip stays in the foreground (-quiet) and owns the clipboard until it is
    ended."""
    owner = subprocess.Popen(['xclip', '-quiet', '-selection', 'clipboard', '-t', 'image/png',
                              '-i', picture], env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return owner


def answer_yes(environment):
    """Answers the question with Enter; returns when the key was pressed."""
    question = wait_for('the question', lambda: find_window(environment, '^Pelorix$'), 30)[0]
    time.sleep(0.3)
    xdotool(environment, 'windowfocus', '--sync', question)
    time.sleep(0.3)
    xdotool(environment, 'key', 'Return')
    return time.monotonic()


def keep_screenshot(path):
    folder = os.environ.get('PELORIX_E2E_SCREENSHOTS')
    if folder:
        os.makedirs(folder, exist_ok=True)
        shutil.copy2(path, folder)


def long_run(program, engine, bell_watch, drag_source, display, work, caption):
    """The long run of the docstring's third part, in an X server of its own
    with a window manager."""
    folder = os.path.join(work, 'held program')
    os.makedirs(folder)
    shutil.copy2(program, folder)
    shutil.copy2(engine, os.path.join(folder, 'liboneocr.so'))
    gate = os.path.join(work, 'let the run go')
    echo = os.path.join(folder, 'echo.json')
    with open(os.path.join(folder, 'oneocr.onemodel'), 'w', encoding='utf-8') as file:
        json.dump({'run': 0, 'echo': echo, 'wait_until': gate,
                   'lines': [{'text': 'A-102', 'box': [10, 10, 90, 10, 90, 30, 10, 30]}]}, file)
    snip = os.path.join(work, 'held snip.png')
    render_snip(snip, PASTED)
    other = os.path.join(work, 'refused picture.png')
    from PIL import Image
    Image.new('RGB', (200, 60), 'white').save(other)
    for name in ('result.txt', 'result.dxf'):
        with open(os.path.join(folder, name), 'wb') as file:
            file.write(b'earlier\r\n')

    environment = environment_for(display, work)
    processes = []
    try:
        processes.append(start_window_manager(environment))
        bells = Bells(bell_watch, environment)
        processes.append(bells.process)
        window = subprocess.Popen([os.path.join(folder, os.path.basename(program))], cwd=work,
                                  env=environment, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        processes.append(window)
        main_window = wait_for('the window', lambda: find_window(environment, caption), 30)[0]
        processes.append(offer_on_clipboard(environment, snip))
        xdotool(environment, 'windowactivate', '--sync', main_window)
        time.sleep(0.3)
        xdotool(environment, 'key', '--clearmodifiers', 'ctrl+v')
        answer_yes(environment)
        # The engine writes what it received, then holds the run.
        wait_for('the engine to hold the run', lambda: os.path.isfile(echo), 30)
        running = 'OcrPipeline' + 'を実行中'

        def shows_progress(name):
            picture = screenshot(environment, main_window, os.path.join(work, name))
            text = memo_text(picture, work)
            keep_screenshot(picture)
            return running in text, text

        time.sleep(0.5)
        shown, text = shows_progress('held-run.png')
        if not shown:
            fail('the window does not show the progress line during the run; Tesseract read %r'
                 % text)
        print('PASSED: during the run the window shows the progress line')

        xdotool(environment, 'windowmove', '--sync', main_window, '300', '200')
        time.sleep(0.5)
        shown, text = shows_progress('held-run-moved.png')
        if not shown or client_area(environment, main_window)[:2] == (0, 0):
            fail('moved during the run, the window does not show the progress line; Tesseract '
                 'read %r' % text)
        print('PASSED: moved during the run, the window shows it at its new place')

        snapshots = os.path.join(folder, 'Screenshots')
        before = sorted(os.listdir(snapshots))

        def refused(what, act):
            if not bells.rung_once(act) or find_window(environment, '^Pelorix$'):
                fail('the %s was not refused with one beep' % what)

        xdotool(environment, 'windowactivate', '--sync', main_window)
        refused('Ctrl+V', lambda: xdotool(environment, 'key', '--clearmodifiers', 'ctrl+v'))
        refused('click on the background', lambda: xdotool(
            environment, 'mousemove', '--window', main_window, str(SURFACE[0]), str(SURFACE[1]),
            'click', '1'))
        refused('drop', lambda: drop_from_source(environment, drag_source, other, main_window,
                                                 processes))
        if sorted(os.listdir(snapshots)) != before:
            fail('a snapshot was saved during the run')
        print('PASSED: Ctrl+V, a click on the background and a drop were refused, one beep each')

        xdotool(environment, 'windowactivate', '--sync', main_window)
        xdotool(environment, 'key', '--clearmodifiers', 'alt+F4')
        time.sleep(1)
        if window.poll() is not None or not find_window(environment, caption):
            fail('the window closed during the run')
        for name in ('result.txt', 'result.dxf'):
            with open(os.path.join(folder, name), 'rb') as file:
                if file.read() != b'earlier\r\n':
                    fail(name + ' changed before the run ended')

        with open(gate, 'w'):
            pass
        wait_for('the window to close itself after the run', lambda: window.poll() is not None,
                 30)
        with open(os.path.join(folder, 'result.txt'), 'rb') as file:
            if file.read() != HELD_RECORDS:
                fail('result.txt is not the run\'s records')
        with open(os.path.join(folder, 'result.dxf'), 'rb') as file:
            drawing = file.read()
        if not (b'AC1009' in drawing and drawing.endswith(b'  0\r\nEOF\r\n')
                and b'A-102' in drawing):
            fail('result.dxf is not the run\'s whole drawing')
        with open(echo, encoding='utf-8') as file:
            image = json.load(file)['image']
        if (image['width'], image['height']) != (360, 90):
            fail('the engine last read a picture of %r, not the pasted one' % image)
        if not os.path.isfile(os.path.join(folder, 'Pelorix.ini')):
            fail('the settings were not saved on closing')
        print('PASSED: asked to close during the run, the window closed itself after it, '
              'with both files whole')
    finally:
        with open(gate, 'w'):
            pass
        end(processes)


def drop_from_source(environment, drag_source, picture, window, processes):
    """Starts the drag source offering the picture, and drags it onto Edit1."""
    source = subprocess.Popen([drag_source, picture], env=environment,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(source)
    source_window = wait_for('the drag source',
                             lambda: find_window(environment, 'Pelorix drag source'), 30)[0]
    time.sleep(0.5)
    drag_and_drop(environment, source_window, window, EDIT1)


def main():
    if len(sys.argv) != 7:
        fail(__doc__)
    program, engine, drag_source, scripted_engine, bell_watch, version = sys.argv[1:]
    if not os.path.isfile(engine):
        skip('the engine %s was not built' % engine)
    need_tools('Xvfb', 'xdotool', 'xclip', 'openbox', 'xwininfo', 'import', 'convert',
               'tesseract')
    if not os.path.isfile(FONT):
        skip('the font ' + FONT + ' is missing (fonts-noto-cjk)')

    work = tempfile.mkdtemp(prefix='pelorix-e2e-')
    folder = os.path.join(work, 'program folder')
    os.makedirs(folder)
    shutil.copy2(program, folder)
    shutil.copy2(engine, folder)
    # The engine finds its networks beside itself.
    for network in glob.glob(os.path.join(os.path.dirname(engine), '*.onnx')):
        shutil.copy2(network, folder)
    snip = os.path.join(work, 'snip.png')
    render_snip(snip, PASTED)
    dropped = os.path.join(work, 'dropped picture.png')
    render_snip(dropped, DROPPED)

    server, display = start_xvfb('1024x768x24')
    environment = environment_for(display, work)
    processes = [server]
    window = None
    try:
        window = subprocess.Popen([os.path.join(folder, os.path.basename(program))],
                                  cwd=work, env=environment, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
        processes.append(window)
        caption = main_window_caption(version)
        main_window = wait_for('the window', lambda: find_window(environment, caption), 30)[0]

        processes.append(offer_on_clipboard(environment, snip))

        xdotool(environment, 'windowfocus', '--sync', main_window)
        time.sleep(0.5)
        # The keys go to the height factor field, which would paste text with
        # Ctrl+V if the window's shortcut did not take it first.
        xdotool(environment, 'mousemove', '--window', main_window, '206', '13', 'click', '1')
        time.sleep(0.3)
        xdotool(environment, 'key', '--clearmodifiers', 'ctrl+v')

        answered = answer_yes(environment)

        outputs = [os.path.join(folder, name) for name in ('result.txt', 'result.dxf')]
        wait_for('result.txt and result.dxf', lambda: all(map(os.path.isfile, outputs)), 120)
        print('paste: %.2f s from Yes to both files' % (time.monotonic() - answered))
        time.sleep(0.5)
        keep_screenshot(screenshot(environment, main_window, os.path.join(work, 'pasted.png')))

        snapshots = glob.glob(os.path.join(folder, 'Screenshots', '*.png'))
        if len(snapshots) != 1 or not re.fullmatch(r'\d{8}_\d{6}\.png',
                                                    os.path.basename(snapshots[0])):
            fail('expected one snapshot named after its second: %r' % snapshots)
        from PIL import Image, ImageChops
        if ImageChops.difference(Image.open(snapshots[0]).convert('RGB'),
                                 Image.open(snip).convert('RGB')).getbbox() is not None:
            fail('the snapshot differs from the clipboard picture')
        check_drawing(folder, check_records(folder, PASTED))
        print('PASSED: the pasted snip was recognised and both files were written')

        # The drop: the records are replaced by those of the dropped picture.
        pasted_records = open(outputs[0], 'rb').read()
        drop_from_source(environment, drag_source, dropped, main_window, processes)
        wait_for('the records of the dropped picture',
                 lambda: open(outputs[0], 'rb').read() != pasted_records, 120)
        time.sleep(0.5)
        check_drawing(folder, check_records(folder, DROPPED))
        if window.poll() is not None:
            fail('the program ended during the runs')
        print('PASSED: the dropped picture was recognised and both files were written again')
    finally:
        end(processes)
        output = window.stdout.read().decode(errors='replace') if window else ''
        if output.strip():
            print('program output:\n' + output)
        if sys.exc_info()[0] is not None:
            shutil.rmtree(work, ignore_errors=True)

    # A server of its own, so that the window manager meets no earlier window.
    server, display = start_xvfb('1024x768x24')
    try:
        long_run(program, scripted_engine, bell_watch, drag_source, display, work,
                 main_window_caption(version))
    finally:
        end([server])
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
