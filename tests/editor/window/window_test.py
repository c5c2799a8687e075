#!/usr/bin/env python3
# Drives the real mapedit window under Xvfb with xdotool and checks it against mapedit-headless: the same
# keys must leave the same map file and the same picture in the window, and closing must save cleanly.
# A second run does the same with mouse clicks, a drag, a right click, the wheel, Ctrl painting and the
# flood fill, in a window first at its own size and then enlarged, which must show the canvas twice as
# large, centred. After every step of it the window's title must be the one mapedit-headless shows.
# A third run changes the tile sheet on disk while the window is open: the window must show the new sheet
# by itself, keep it when the file is then broken, and tell the window manager its minimum size.
# Another run opens a view larger than its 640 x 480 screen: the window opens at the largest zoom that
# fits, and works there as mapedit-headless does at that zoom.
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Each key as xdotool names it and as mapedit-headless reads it: moves, a Shift selection, fill, copy
# and paste, brush steps, pick, replace and swap, keys that are not commands, and system keys.
KEYS = [
    ('Right', 'Right'), ('Right', 'Right'), ('Down', 'Down'),
    ('shift+Down', 'Shift+Down'), ('shift+Right', 'Shift+Right'), ('shift+Right', 'Shift+Right'),
    ('space', 'Space'),
    ('ctrl+Right', 'Ctrl+Right'), ('ctrl+Right', 'Ctrl+Right'),
    ('shift+Left', 'Shift+Left'), ('shift+space', 'Shift+Space'),
    ('ctrl+c', 'Ctrl+C'),
    ('Next', 'PageDown'), ('End', 'End'), ('Up', 'Up'),
    ('ctrl+v', 'Ctrl+V'),
    ('Home', 'Home'), ('Return', 'Enter'),
    ('ctrl+Down', 'Ctrl+Down'), ('ctrl+h', 'Ctrl+H'),
    ('Right', 'Right'), ('Right', 'Right'), ('Right', 'Right'),
    ('ctrl+shift+h', 'Ctrl+Shift+H'),
    ('shift+Up', 'Shift+Up'), ('ctrl+x', 'Ctrl+X'),
    ('Escape', 'Escape'), ('a', 'A'), ('alt+space', 'Alt+Space'), ('F10', 'F10'),
    ('KP_Enter', 'Enter'), ('Left', 'Left'), ('ctrl+v', 'Ctrl+V'),
]


def fail(message):
    print('FAIL: ' + message, file=sys.stderr)
    sys.exit(1)


def start_xvfb(screen='1280x1024x24'):
    """Starts Xvfb on a display number it picks itself; returns the process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', screen,
                               '-nolisten', 'tcp'], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b''
    # Xvfb writes the display number once it accepts connections.
    with os.fdopen(read_end, 'rb') as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail('Xvfb did not start')
    return server, ':' + number.decode()


def screenshot(window, path):
    picture = subprocess.run(['xwd', '-silent', '-id', window], capture_output=True, timeout=20)
    if picture.returncode != 0:
        return None
    subprocess.run(['convert', 'xwd:-', 'png:' + path], input=picture.stdout, check=True, timeout=20)
    return rgb_bytes(path)


def rgb_bytes(path):
    return subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], capture_output=True, check=True,
                          timeout=20).stdout


def size_of(path):
    return subprocess.run(['identify', '-format', '%wx%h', path], capture_output=True, text=True,
                          check=True, timeout=20).stdout


def settled_screenshot(window, path):
    """Screenshots until two in a row agree, so the window has painted what the last key asked for."""
    previous = None
    for _ in range(50):
        time.sleep(0.2)
        current = screenshot(window, path)
        if current is not None and current == previous:
            return current
        previous = current
    fail('the window never settled')


# The mouse run: each step as xdotool arguments and as mapedit-headless's line. The forest window is
# 448 x 256 with metatiles of 32 x 32 pixels and the map area from x 64; enlarged to 1000 x 600 it shows
# the canvas at scale 2 from (52, 44).
MOUSE_STEPS = [
    (['key', 'ctrl+Left'], 'Ctrl+Left'),
    (['mousemove', '--window', '{window}', '100', '40', 'click', '1'], 'Click 100 40'),
    (['key', 'space'], 'Space'),
    (['key', 'ctrl+Left'], 'Ctrl+Left'),
    (['mousemove', '--window', '{window}', '70', '100', 'mousedown', '1', 'mousemove', '--window', '{window}',
      '120', '150', 'mouseup', '1'], 'Drag 70 100 120 150'),
    (['key', 'space'], 'Space'),
    (['mousemove', '--window', '{window}', '100', '40', 'click', '3'], 'RightClick 100 40'),
    (['click', '4', 'click', '4'], 'Wheel 2'),
    (['mousemove', '--window', '{window}', '70', '70', 'keydown', 'shift', 'click', '1', 'keyup', 'shift'],
     'Shift+Click 70 70'),
    (['key', 'shift+space'], 'Shift+Space'),
    (['mousemove', '--window', '{window}', '164', '40', 'keydown', 'ctrl', 'click', '1', 'keyup', 'ctrl'],
     'Ctrl+Click 164 40'),
    (['mousemove', '--window', '{window}', '64', '200', 'keydown', 'ctrl', 'mousedown', '1', 'mousemove',
      '--window', '{window}', '400', '100', 'mouseup', '1', 'keyup', 'ctrl'], 'Ctrl+Drag 64 200 400 100'),
    (['key', 'ctrl+z'], 'Ctrl+Z'),
    (['key', 'ctrl+y'], 'Ctrl+Y'),
    (['key', 'ctrl+s'], 'Ctrl+S'),
    (['key', 'Down', 'ctrl+Right', 'ctrl+f'], ['Down', 'Ctrl+Right', 'Ctrl+F']),
    # moved to the screen's corner first, so the whole enlarged window is on the screen for xwd
    (['windowmove', '{window}', '0', '0', 'windowsize', '{window}', '1000', '600'], 'Resize 1000 600'),
    (['key', 'ctrl+Left'], 'Ctrl+Left'),
    (['mousemove', '--window', '{window}', '252', '124', 'click', '1'], 'Click 252 124'),
    (['key', 'space'], 'Space'),
]


def scaled_twice(rgb, width, height, window_width, window_height):
    """The canvas's red, green and blue bytes shown at scale 2, centred in a black window."""
    left, top = (window_width - 2 * width) // 2, (window_height - 2 * height) // 2
    black_row = bytes(3 * window_width)
    rows = [black_row] * window_height
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        wide = b''.join(row[x * 3:x * 3 + 3] * 2 for x in range(width))
        line = bytes(3 * left) + wide + bytes(3 * (window_width - left - 2 * width))
        rows[top + 2 * y] = rows[top + 2 * y + 1] = line
    return b''.join(rows)


def script_lines(steps):
    lines = []
    for _, line in steps:
        lines += line if isinstance(line, list) else [line]
    return lines


def wait_for_title(window, expected, environment, what):
    """Reads the window's title until it is the expected one; fails after a few seconds."""
    title = None
    for _ in range(50):
        title = subprocess.run(['xdotool', 'getwindowname', window], env=environment, capture_output=True,
                               text=True, timeout=20).stdout.rstrip('\n')
        if title == expected:
            return
        time.sleep(0.1)
    fail('after %s the title is %r, mapedit-headless shows %r' % (what, title, expected))


def check_mouse(options, work, environment):
    # What the title shows after each step past the map path, from mapedit-headless on the script up to
    # that step.
    expected_titles = [headless_titles(options, work, environment, 'titles-%d' % count,
                                       script_lines(MOUSE_STEPS[:count]))[-1]
                       for count in range(1, len(MOUSE_STEPS) + 1)]
    editor, window, map_path = open_window(options, work, environment, 'mouse')
    try:
        settled_screenshot(window, os.path.join(work, 'mouse-first.png'))
        for (xdotool_words, line), title in zip(MOUSE_STEPS, expected_titles):
            words = [window if word == '{window}' else word for word in xdotool_words]
            if words[0] == 'key':
                words[1:1] = ['--window', window]
            subprocess.run(['xdotool'] + words, env=environment, check=True, timeout=30)
            time.sleep(0.15)
            wait_for_title(window, map_path + title, environment, line)
        shot = os.path.join(work, 'mouse-window.png')
        window_pixels = settled_screenshot(window, shot)
        subprocess.run([options.close_window, window], env=environment, check=True, timeout=20)
        output, _ = editor.communicate(timeout=30)
        if editor.returncode != 0 or output:
            fail('mapedit ended with status %d and output %r after the mouse run' % (editor.returncode, output))
    finally:
        if editor.poll() is None:
            editor.kill()

    expected_bytes, original_bytes, canvas = headless_reference(
        options, work, environment, 'mouse-headless', script_lines(MOUSE_STEPS))
    with open(map_path, 'rb') as saved:
        saved_bytes = saved.read()
    changed = sum(1 for a, b in zip(expected_bytes, original_bytes) if a != b)
    if changed < 5:
        fail('the mouse script changed only %d cells: the test would prove little' % changed)
    if saved_bytes != expected_bytes:
        fail('after the mouse run the saved map differs from mapedit-headless\'s')
    if size_of(shot) != '1000x600':
        fail('the enlarged window is %s, not 1000x600' % size_of(shot))
    if window_pixels != scaled_twice(rgb_bytes(canvas), 448, 256, 1000, 600):
        fail('the enlarged window does not show the canvas twice as large, centred; see ' + shot + ' and ' + canvas)


def open_window(options, work, environment, name):
    """Start mapedit on a fresh copy of the example and wait for its window, whose title starts with the
    map path derived from the description; return the process, the window id and the map path."""
    folder = os.path.join(work, name)
    copy_example(options.examples, folder)
    map_path = os.path.join(folder, 'forest.map')
    editor = subprocess.Popen([options.mapedit, '-', os.path.join(folder, 'forest.til'), '-'], env=environment,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    title = '^' + map_path.replace('.', '\\.') + ' - '
    found = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', title],
                           env=environment, capture_output=True, text=True, timeout=30)
    windows = found.stdout.split()
    if found.returncode != 0 or not windows:
        editor.kill()
        fail('no window titled ' + map_path)
    return editor, windows[0], map_path


def headless_reference(options, work, environment, name, lines, sheet=None):
    """Run mapedit-headless on a fresh copy of the example (with another sheet if given) with the same
    input lines; return the map it saved, the example's own map, and the path of the canvas it painted
    last."""
    folder = os.path.join(work, name)
    copy_example(options.examples, folder)
    if sheet is not None:
        shutil.copy(sheet, os.path.join(folder, 'forest.dib'))
    canvas = os.path.join(work, name + '.png')
    script = ''.join(line + '\n' for line in lines)
    batch = subprocess.run([options.headless, '-', os.path.join(folder, 'forest.til'), '-'],
                           input=script.encode(), env=dict(environment, MAPEDIT_CANVAS=canvas),
                           capture_output=True, timeout=60)
    if batch.returncode != 0:
        fail('mapedit-headless ended with status %d on the %s script: %r' % (batch.returncode, name, batch.stdout))
    with open(os.path.join(folder, 'forest.map'), 'rb') as expected, \
            open(os.path.join(options.examples, 'forest.map'), 'rb') as original:
        return expected.read(), original.read(), canvas


def headless_titles(options, work, environment, name, lines):
    """Run mapedit-headless on a fresh copy of the example with the input lines; return every title its
    window showed, each without the map path it starts with."""
    folder = os.path.join(work, name)
    copy_example(options.examples, folder)
    titles = os.path.join(work, name + '.txt')
    script = ''.join(line + '\n' for line in lines)
    batch = subprocess.run([options.headless, '-', os.path.join(folder, 'forest.til'), '-'],
                           input=script.encode(), env=dict(environment, MAPEDIT_TITLES=titles),
                           capture_output=True, timeout=60)
    if batch.returncode != 0:
        fail('mapedit-headless ended with status %d on the %s script: %r' % (batch.returncode, name, batch.stdout))
    map_path = os.path.join(folder, 'forest.map')
    with open(titles) as f:
        shown = f.read().splitlines()
    if not all(title.startswith(map_path + ' ') for title in shown):
        fail('a title of mapedit-headless does not start with its map path: %r' % shown)
    return [title[len(map_path):] for title in shown]


def minimum_size(window, environment):
    """The minimum size the window asks the window manager for, as xprop shows it; None without one."""
    hints = subprocess.run(['xprop', '-id', window, 'WM_NORMAL_HINTS'], env=environment, capture_output=True,
                           text=True, check=True, timeout=20).stdout
    match = re.search(r'program specified minimum size: (\d+) by (\d+)', hints)
    return (int(match.group(1)), int(match.group(2))) if match else None


def check_sheet(options, work, environment):
    """The sheet file changed and then broken while the window is open, with no key pressed."""
    editor, window, map_path = open_window(options, work, environment, 'sheet')
    sheet = os.path.join(os.path.dirname(map_path), 'forest.dib')
    inverted = os.path.join(work, 'inverted.bmp')
    subprocess.run(['convert', sheet, '-negate', 'BMP3:' + inverted], check=True, timeout=20)
    try:
        first = settled_screenshot(window, os.path.join(work, 'sheet-first.png'))
        # After the first paint: the window surface is made at that paint and once lost the hint.
        if minimum_size(window, environment) != (448, 256):
            fail('the window does not keep its minimum size of 448 x 256 after its first paint')
        # A new sheet, put in place whole as a drawing program saves it.
        shutil.copy(inverted, sheet + '.new')
        os.replace(sheet + '.new', sheet)
        shot = os.path.join(work, 'sheet-changed.png')
        for _ in range(25):
            time.sleep(0.2)
            if screenshot(window, shot) not in (None, first):
                break
        changed = settled_screenshot(window, shot)
        # Then a broken one, written in place: the window keeps the sheet it has and says why.
        with open(sheet, 'wb') as broken:
            broken.write(b'not a picture')
        time.sleep(2.5)
        kept = settled_screenshot(window, os.path.join(work, 'sheet-kept.png'))
        subprocess.run([options.close_window, window], env=environment, check=True, timeout=20)
        output, _ = editor.communicate(timeout=30)
    finally:
        if editor.poll() is None:
            editor.kill()
    expected_line = 'error: cannot reload %s, the old sheet stays: not a BMP or PNG file\n' % sheet
    if editor.returncode != 0 or output.decode() != expected_line:
        fail('mapedit ended with status %d and output %r, not one line on the broken sheet'
             % (editor.returncode, output))
    _, _, canvas = headless_reference(options, work, environment, 'sheet-headless', [], sheet=inverted)
    if changed == first or changed != rgb_bytes(canvas):
        fail('the window does not show the changed sheet as mapedit-headless does; see ' + shot + ' and '
             + canvas)
    if kept != changed:
        fail('the window changed on a broken sheet')


def check_signals(options, work, environment):
    """SIGTERM, SIGHUP and SIGINT after an edit: the edits go to the recovery file beside the map, one line
    names it, the map stays as it was, and the program ends by the signal as it always did."""
    expected, original, _ = headless_reference(options, work, environment, 'signal-reference', ['Space'])
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        name = 'signal-%d' % number
        editor, window, map_path = open_window(options, work, environment, name)
        subprocess.run(['xdotool', 'key', '--window', window, 'space'], env=environment, check=True, timeout=30)
        wait_for_title(window, map_path + ' * - (0,0) = 0 - brush 0', environment, 'the fill before ' + name)
        editor.send_signal(number)
        try:
            output, _ = editor.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            editor.kill()
            fail('mapedit did not end on ' + name)
        line = ('error: interrupted, the map is not written: edits saved to %s.recovered\n' % map_path).encode()
        if editor.returncode != -number or output != line:
            fail('%s: status %d and output %r' % (name, editor.returncode, output))
        with open(map_path, 'rb') as kept, open(map_path + '.recovered', 'rb') as recovered:
            if kept.read() != original or recovered.read() != expected:
                fail('%s: the map was written, or the recovery file does not hold the edits' % name)


def check_small_screen(options, work):
    """On a 640 x 480 screen the forest at zoom 4, 896 x 512 pixels, opens at zoom 2, the largest that
    fits: its window, the mouse and the title then work as the forest at its own zoom 2 does in
    mapedit-headless, and a line says so."""
    server, display = start_xvfb('640x480x24')
    main_display = os.environ.get('DISPLAY')
    os.environ['DISPLAY'] = display  # for xwd too
    environment = dict(os.environ)
    steps = MOUSE_STEPS[:11]  # keys, clicks, a drag, the wheel and Ctrl painting, all inside 448 x 256
    editor = None
    try:
        folder = os.path.join(work, 'small')
        copy_example(options.examples, folder)
        description = os.path.join(folder, 'forest.til')
        with open(description) as f:
            text = f.read()
        with open(description, 'w') as f:
            f.write(text.replace('2;zoomNumerator', '4;zoomNumerator', 1))
        expected_titles = [headless_titles(options, work, environment, 'small-titles-%d' % count,
                                           script_lines(steps[:count]))[-1] for count in range(1, len(steps) + 1)]
        map_path = os.path.join(folder, 'forest.map')
        editor = subprocess.Popen([options.mapedit, '-', description, '-'], env=environment,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name',
                                '^' + map_path.replace('.', '\\.') + ' - '],
                               env=environment, capture_output=True, text=True, timeout=30)
        if found.returncode != 0 or not found.stdout.split():
            fail('no window titled ' + map_path + ' on the small screen')
        window = found.stdout.split()[0]
        settled_screenshot(window, os.path.join(work, 'small-first.png'))
        for (xdotool_words, line), title in zip(steps, expected_titles):
            words = [window if word == '{window}' else word for word in xdotool_words]
            if words[0] == 'key':
                words[1:1] = ['--window', window]
            subprocess.run(['xdotool'] + words, env=environment, check=True, timeout=30)
            time.sleep(0.15)
            wait_for_title(window, map_path + title, environment, line + ' on the small screen')
        shot = os.path.join(work, 'small-window.png')
        window_pixels = settled_screenshot(window, shot)
        subprocess.run([options.close_window, window], env=environment, check=True, timeout=20)
        output, errors = editor.communicate(timeout=30)
    finally:
        if editor is not None and editor.poll() is None:
            editor.kill()
        server.terminate()
        server.wait(timeout=20)
        if main_display is None:
            os.environ.pop('DISPLAY', None)
        else:
            os.environ['DISPLAY'] = main_display
    expected_line = ('warning: %s: the window would be 896 x 512 pixels, more than the 640 x 480 the desktop '
                     'has room for: it opens at zoom 2/1 instead of 4/1\n' % description)
    if editor.returncode != 0 or output or errors.decode() != expected_line:
        fail('mapedit on the small screen ended with status %d, output %r and %r'
             % (editor.returncode, output, errors))
    expected_bytes, _, canvas = headless_reference(options, work, environment, 'small-headless',
                                                   script_lines(steps))
    with open(map_path, 'rb') as saved:
        if saved.read() != expected_bytes:
            fail('on the small screen the saved map differs from mapedit-headless\'s')
    if size_of(shot) != '448x256':
        fail('on the 640 x 480 screen the window is %s, not 448x256' % size_of(shot))
    if window_pixels != rgb_bytes(canvas):
        fail('on the small screen the window shows other pixels than mapedit-headless at zoom 2; see '
             + shot + ' and ' + canvas)


def copy_example(examples, folder):
    os.makedirs(folder)
    for name in ('forest.til', 'forest.dib', 'forest.map'):
        shutil.copy(os.path.join(examples, name), folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--mapedit', required=True)
    parser.add_argument('--headless', required=True)
    parser.add_argument('--close-window', required=True)
    parser.add_argument('--examples', required=True)
    options = parser.parse_args()

    missing = [tool for tool in ('Xvfb', 'xdotool', 'xwd', 'xprop', 'convert', 'identify')
               if not shutil.which(tool)]
    if missing:
        fail('missing tools: ' + ', '.join(missing) + ' (install xvfb, xdotool, x11-apps, x11-utils, imagemagick)')

    work = tempfile.mkdtemp(prefix='mapedit-window-')
    server, display = start_xvfb()
    editor = None
    try:
        # Every program from here on, xwd included, talks to this server only.
        os.environ['DISPLAY'] = display
        os.environ.pop('WAYLAND_DISPLAY', None)
        os.environ.pop('SDL_VIDEODRIVER', None)
        # A checked build reports leaks at exit, and here they lie in the system libraries that SDL loads
        # and unloads again (so no suppression can even name them). Our own code's leaks are checked by
        # every other test, which drives the same core without a window.
        asan = os.environ.get('ASAN_OPTIONS', '')
        os.environ['ASAN_OPTIONS'] = (asan + ':' if asan else '') + 'detect_leaks=0'
        environment = dict(os.environ)
        if subprocess.run([options.close_window, '--check'], env=environment, timeout=20).returncode != 0:
            fail('Xvfb on ' + display + ' does not answer')

        # The window: the map path derived from the description is the window's title.
        editor, window, map_path = open_window(options, work, environment, 'window')
        settled_screenshot(window, os.path.join(work, 'first.png'))

        keys = [xdotool_name for xdotool_name, _ in KEYS]
        subprocess.run(['xdotool', 'key', '--window', window, '--delay', '60'] + keys, env=environment,
                       check=True, timeout=60)
        shot = os.path.join(work, 'window.png')
        window_pixels = settled_screenshot(window, shot)
        keys_title = headless_titles(options, work, environment, 'keys-titles',
                                     [headless_name for _, headless_name in KEYS])[-1]
        wait_for_title(window, map_path + keys_title, environment, 'the keys')

        subprocess.run([options.close_window, window], env=environment, check=True, timeout=20)
        try:
            output, _ = editor.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            fail('mapedit did not end after its window was closed')
        if editor.returncode != 0 or output:
            fail('mapedit ended with status %d and output %r' % (editor.returncode, output))

        # The batch program with the same arguments and keys.
        expected_bytes, original_bytes, canvas = headless_reference(
            options, work, environment, 'headless', [headless_name for _, headless_name in KEYS])
        with open(map_path, 'rb') as saved:
            saved_bytes = saved.read()
        if expected_bytes == original_bytes:
            fail('the keys changed nothing: the test would prove nothing')
        if saved_bytes != expected_bytes:
            fail('the saved map differs from mapedit-headless\'s')
        if size_of(shot) != size_of(canvas):
            fail('window %s, headless canvas %s' % (size_of(shot), size_of(canvas)))
        if window_pixels != rgb_bytes(canvas):
            fail('the window shows other pixels than mapedit-headless painted; see ' + shot + ' and ' + canvas)

        check_mouse(options, work, environment)
        check_sheet(options, work, environment)
        check_small_screen(options, work)
        check_signals(options, work, environment)
    except BaseException:
        print('files kept in ' + work, file=sys.stderr)
        raise
    finally:
        if editor is not None and editor.poll() is None:
            editor.kill()
        server.terminate()
        server.wait(timeout=20)
    shutil.rmtree(work)
    print('ok: window and mapedit-headless agree on the map and the picture, with keys, with the mouse, '
          'with a sheet changed on disk and on a screen too small for the view; signals leave the edits in '
          'the recovery file')


if __name__ == '__main__':
    main()
