"""The installed package as a normal user meets it: pelorix-cli from PATH
writes its results into the current folder, and the window from PATH, in a
real X server, recognises a pasted picture and keeps its files in the user's
own folders ($XDG_DATA_HOME/pelorix and $XDG_CONFIG_HOME/pelorix, by default
under ~/.local/share and ~/.config).

Usage: installed.py SNIP VERSION   (run as the normal user, with xvfb_session.py
beside this file)"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb_session import (end, environment_for, fail, find_window, main_window_caption, need_tools,
                          skip, start_window_manager, start_xvfb, wait_for, xdotool)

# What the snip (the engine's "light" fixture) holds. Blanks are left out of
# the comparison: this test is about the installed program, and where the
# engine puts a space is the engine's tests' business.
EXPECTED = ['図面番号 A-102', '縮尺 1:50']


def without_blanks(text):
    return ''.join(text.split())


def check_records(path):
    records = open(path, 'rb').read().decode('cp932')
    for text in EXPECTED:
        if without_blanks(text) not in without_blanks(records):
            fail('%s lacks "%s":\n%s' % (path, text, records))


def command_line(snip):
    program = shutil.which('pelorix-cli')
    if program != '/usr/bin/pelorix-cli':
        fail('pelorix-cli from PATH is %r, not the installed one' % program)
    work = tempfile.mkdtemp(prefix='pelorix-cli-')
    result = subprocess.run(['pelorix-cli', snip], cwd=work, capture_output=True, timeout=300)
    if result.returncode != 0:
        fail('pelorix-cli failed: ' + result.stderr.decode(errors='replace'))
    check_records(os.path.join(work, 'result.txt'))
    if b'AC1009' not in open(os.path.join(work, 'result.dxf'), 'rb').read():
        fail('result.dxf is no DXF R12 drawing')
    print('PASSED: pelorix-cli from PATH wrote result.txt and result.dxf into the current folder')


def window(snip, caption):
    home = os.path.expanduser('~')
    data = os.path.join(home, '.local', 'share', 'pelorix')
    config = os.path.join(home, '.config', 'pelorix')
    work = tempfile.mkdtemp(prefix='pelorix-window-')
    server, display = start_xvfb('1280x1024x24')
    environment = environment_for(display, work)
    for variable in ('XDG_DATA_HOME', 'XDG_CONFIG_HOME'):
        environment.pop(variable, None)
    processes = [server]
    try:
        processes.append(start_window_manager(environment))
        program = subprocess.Popen(['Pelorix'], cwd=work, env=environment,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        processes.append(program)
        main_window = wait_for('the window', lambda: find_window(environment, caption), 30)[0]
        owner = subprocess.Popen(['xclip', '-quiet', '-selection', 'clipboard', '-t', 'image/png',
                                  '-i', snip], env=environment, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        processes.append(owner)
        time.sleep(0.5)
        xdotool(environment, 'windowactivate', '--sync', main_window)
        time.sleep(0.3)
        xdotool(environment, 'key', '--clearmodifiers', 'ctrl+v')
        question = wait_for('the question', lambda: find_window(environment, '^Pelorix$'), 30)[0]
        xdotool(environment, 'windowactivate', '--sync', question)
        time.sleep(0.3)
        xdotool(environment, 'key', 'Return')

        result = os.path.join(data, 'result.txt')
        wait_for(result, lambda: os.path.isfile(os.path.join(data, 'result.dxf')), 120)
        time.sleep(0.5)
        check_records(result)
        snapshots = glob.glob(os.path.join(data, 'Screenshots', '*.png'))
        if len(snapshots) != 1:
            fail('expected one snapshot in %s: %r' % (data, snapshots))

        xdotool(environment, 'windowactivate', '--sync', main_window)
        xdotool(environment, 'key', '--clearmodifiers', 'alt+F4')
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail('the window did not close')
        settings = os.path.join(config, 'Pelorix.ini')
        if not os.path.isfile(settings) or 'HScale=0.8' not in open(settings).read():
            fail('the settings were not written to ' + settings)
        stray = [name for name in os.listdir(work) if not name.startswith('.')]
        if stray:
            fail('the window wrote into the folder it was started from: %r' % stray)
        print('PASSED: the window from PATH kept its results, snapshot and settings in %s and %s'
              % (data, config))
    finally:
        end(processes)


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    if os.geteuid() == 0:
        fail('run as a normal user: root may write anywhere, and the rule would not show')
    need_tools('Xvfb', 'xdotool', 'xclip', 'openbox', 'xprop')
    snip = sys.argv[1]
    command_line(snip)
    window(snip, main_window_caption(sys.argv[2]))


if __name__ == '__main__':
    main()
