#!/usr/bin/env python3
"""End to end: the real program in a real X server (Xvfb, started here), with
the real clipboard (xclip) and real keystrokes (xdotool) and the Tesseract
engine. A snip of Japanese and English text goes on the clipboard, Ctrl+V is
pressed in the window with the focus in an edit field, the question is
answered with Enter (Yes), and then result.txt and result.dxf in the program
folder are checked.

The program and the engine are copied into a temporary folder and run from
there, so that the run writes nothing beside the build.

Usage: e2e_xvfb.py PELORIX LIBONEOCR
Exit status 77 (skipped) when the engine, a tool or the font is missing.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
FONT = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
LINES = [('図面番号 A-102 配管平面図', 12), ('Scale 1:50 Pump room', 50)]


def skip(reason):
    print('SKIPPED: ' + reason)
    sys.exit(SKIP)


def fail(reason):
    print('FAILED: ' + reason)
    sys.exit(1)


def wait_for(what, predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    fail('timed out waiting for ' + what)


def render_snip(path):
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(FONT, 16, index=0)
    picture = Image.new('RGB', (360, 90), 'white')
    draw = ImageDraw.Draw(picture)
    for text, top in LINES:
        draw.text((12, top), text, font=font, fill='black')
    picture.save(path)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail('Xvfb did not start')
    return server, ':' + number


def xdotool(environment, *arguments, timeout=30):
    result = subprocess.run(['xdotool', *arguments], env=environment, capture_output=True,
                            text=True, timeout=timeout)
    return result.stdout.split()


def find_window(environment, name):
    return xdotool(environment, 'search', '--onlyvisible', '--name', name)


def check_records(folder):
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
    for wanted in ('図面', 'A-102', '配管'):
        if wanted not in squeezed[0]:
            fail('line 1 lacks ' + wanted)
    for wanted in ('Scale', '1:50', 'Pump'):
        if wanted not in squeezed[1]:
            fail('line 2 lacks ' + wanted)
    for match, (_, top) in zip(parsed, LINES):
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


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    program, engine = sys.argv[1], sys.argv[2]
    if not os.path.isfile(engine):
        skip('the Tesseract engine %s was not built' % engine)
    for tool in ('Xvfb', 'xdotool', 'xclip'):
        if shutil.which(tool) is None:
            skip(tool + ' is not installed (scripts/deps.sh installs it)')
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
    render_snip(snip)

    server, display = start_xvfb()
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb',
                       XDG_RUNTIME_DIR=work)
    environment.pop('WAYLAND_DISPLAY', None)
    processes = [server]
    try:
        window = subprocess.Popen([os.path.join(folder, os.path.basename(program))],
                                  cwd=work, env=environment, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
        processes.append(window)
        main_window = wait_for('the window', lambda: find_window(environment, 'Pelorix Ver.2.21'),
                               30)[0]

        # xclip stays in the foreground (-quiet) and owns the clipboard until
        # it is ended.
        owner = subprocess.Popen(['xclip', '-quiet', '-selection', 'clipboard', '-t', 'image/png',
                                  '-i', snip], env=environment, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        processes.append(owner)
        time.sleep(0.5)

        xdotool(environment, 'windowfocus', '--sync', main_window)
        time.sleep(0.5)
        # The keys go to the height factor field, which would paste text with
        # Ctrl+V if the window's shortcut did not take it first.
        xdotool(environment, 'mousemove', '--window', main_window, '206', '13', 'click', '1')
        time.sleep(0.3)
        xdotool(environment, 'key', '--clearmodifiers', 'ctrl+v')

        question = wait_for('the question', lambda: find_window(environment, '^Pelorix$'), 30)[0]
        time.sleep(0.3)
        xdotool(environment, 'windowfocus', '--sync', question)
        time.sleep(0.3)
        xdotool(environment, 'key', 'Return')

        outputs = [os.path.join(folder, name) for name in ('result.txt', 'result.dxf')]
        wait_for('result.txt and result.dxf', lambda: all(map(os.path.isfile, outputs)), 120)
        time.sleep(0.5)

        snapshots = glob.glob(os.path.join(folder, 'Screenshots', '*.png'))
        if len(snapshots) != 1 or not re.fullmatch(r'\d{8}_\d{6}\.png',
                                                    os.path.basename(snapshots[0])):
            fail('expected one snapshot named after its second: %r' % snapshots)
        from PIL import Image, ImageChops
        if ImageChops.difference(Image.open(snapshots[0]).convert('RGB'),
                                 Image.open(snip).convert('RGB')).getbbox() is not None:
            fail('the snapshot differs from the clipboard picture')

        check_drawing(folder, check_records(folder))
        if window.poll() is not None:
            fail('the program ended during the run')
        print('PASSED: the pasted snip was recognised and both files were written')
    finally:
        for process in reversed(processes):
            process.kill()
            process.wait()
        output = processes[1].stdout.read().decode(errors='replace') if len(processes) > 1 else ''
        if output.strip():
            print('program output:\n' + output)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
