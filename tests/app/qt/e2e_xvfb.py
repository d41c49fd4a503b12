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

The program and the engine are copied into a temporary folder and run from
there, so that the runs write nothing beside the build.

Usage: e2e_xvfb.py PELORIX LIBONEOCR DRAG_SOURCE VERSION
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

from xvfb_session import (end, environment_for, fail, find_window, main_window_caption, need_tools,
                          skip, start_xvfb, wait_for, xdotool)

FONT = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc'
# Each line: its text, its top, and the words the engine must find in it.
PASTED = [('図面番号 A-102 配管平面図', 12, ('図面', 'A-102', '配管')),
          ('Scale 1:50 Pump room', 50, ('Scale', '1:50', 'Pump'))]
DROPPED = [('配管詳細図 B-7 継手', 12, ('詳細', 'B-7')),
           ('Valve 3:20 Drain', 50, ('Valve', 'Drain'))]
# Edit1's centre in the window's client area.
EDIT1 = (203, 59)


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


def main():
    if len(sys.argv) != 5:
        fail(__doc__)
    program, engine, drag_source, version = sys.argv[1:]
    if not os.path.isfile(engine):
        skip('the engine %s was not built' % engine)
    need_tools('Xvfb', 'xdotool', 'xclip')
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
        check_drawing(folder, check_records(folder, PASTED))
        print('PASSED: the pasted snip was recognised and both files were written')

        # The drop: the records are replaced by those of the dropped picture.
        pasted_records = open(outputs[0], 'rb').read()
        source = subprocess.Popen([drag_source, dropped], env=environment,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(source)
        source_window = wait_for('the drag source',
                                 lambda: find_window(environment, 'Pelorix drag source'), 30)[0]
        time.sleep(0.5)
        drag_and_drop(environment, source_window, main_window, EDIT1)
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
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
