#!/usr/bin/python3
# The browser build in headless Chromium, served from 127.0.0.1:
#  1. the harness through the page's address: the same seed and script as a
#     native headless run give the same game state after every frame and the
#     same last picture, pixel for pixel, on the canvas; the game's own time
#     for a busy four-player frame is printed against the 13.3 ms budget;
#  2. the page as a player meets it: the question box, the splash, the title
#     with both keyboard sets joining, a level, the pause, the cheat to the
#     next level, quitting with a save, a reload and the saved game resumed
#     from the browser's storage.
# Usage: browser_test.py SITE_DIR GAME_BINARY GAME_DIR WORK_DIR
import base64
import functools
import http.server
import json
import os
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagekit  # noqa: E402
from pagekit import console, key, state, tap, wait_for  # noqa: E402,F401

site, binary, game, work = sys.argv[1:5]
failures = []


def check(ok, what):
    print(('ok   ' if ok else 'FAIL ') + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=site))
threading.Thread(target=server.serve_forever, daemon=True).start()
base = 'http://127.0.0.1:%d/index.html' % server.server_address[1]


def browser(profile):
    return pagekit.browser(profile)


# ---- 1. the harness: web and native give the same states and picture ----------

FRAMES = 450
SEED = 20
# Both keyboard sets and two pads steer four players through level 1.
SCRIPT = '''
10 down Right
40 tap RCtrl
70 down Up
90 up Up
120 up Right
20 down D
60 tap Space
100 down LAlt
130 up LAlt
200 up D
205 down A
15 axis 0 1 0
50 button 0 0 down
58 button 0 0 up
150 axis 0 -1 0
250 axis 0 0 0
30 axis 1 -1 0
90 button 1 3 down
96 button 1 3 up
300 down Down
330 up Down
'''
harness = ['--headless', '--seed=%d' % SEED, '--level=1', '--players=4', '--frames=%d' % FRAMES]
open(work + '/script.txt', 'w').write(SCRIPT)
subprocess.run([binary, '--data', game, '--script', work + '/script.txt', '--dump-state', work + '/native.jsonl',
                '--dump-every', '1', '--screenshot', work + '/native.png'] + harness, check=True)
native = open(work + '/native.jsonl').read().splitlines()

driver = browser(work + '/profile-harness')
try:
    query = '&'.join(urllib.parse.quote(a) for a in harness + ['--dump-state=/tmp/states.jsonl', '--dump-every=1'])
    driver.get(base + '?' + query + '&vzscript=' + urllib.parse.quote(SCRIPT))
    ended = wait_for(driver, 'return window.vzEnded || null', 120, 'the harness run')
    check(ended['status'] == 0, 'the harness run in the page ends with status 0')
    web = (driver.execute_script("return vzReadFile('/tmp/states.jsonl')") or '').splitlines()
    png = driver.execute_script("return document.getElementById('vz-canvas').toDataURL('image/png')")
    open(work + '/web.png', 'wb').write(base64.b64decode(png.split(',', 1)[1]))
finally:
    driver.quit()

check(len(native) == FRAMES and len(web) == FRAMES, '%d state dumps from each build (web %d, native %d)' %
      (FRAMES, len(web), len(native)))
first = next((i for i, (a, b) in enumerate(zip(web, native)) if a != b), None)
check(first is None, 'the game state after every frame is the same in the browser' +
      ('' if first is None else ' (first difference after frame %d)' % (first + 1)))
last = json.loads(native[-1]) if native else {}
check(last.get('frame') == FRAMES and any(x != 0 for x in last.get('playerX', [0])),
      'the compared stretch is a level being played')
diff = subprocess.run(['compare', '-metric', 'AE', '-alpha', 'off', work + '/web.png', work + '/native.png', 'null:'],
                      capture_output=True, text=True)
check(diff.returncode == 0 and diff.stderr.strip() == '0',
      'the canvas shows the native screenshot of frame %d pixel for pixel (%s pixels differ)' %
      (FRAMES, diff.stderr.strip()))

# The game's own time per frame in the page: four players on level 55 (every
# cell a tile) with nothing else written, against the 13.3 ms of a frame.
driver = browser(work + '/profile-timing')
try:
    driver.get(base + '?' + '&'.join(urllib.parse.quote(a) for a in
                                     ['--headless', '--seed=3', '--level=55', '--players=4', '--frames=900']))
    timing = wait_for(driver, 'return window.vzEnded || null', 120, 'the timing run')
finally:
    driver.quit()
check(timing['status'] == 0 and timing['workFrames'] > 800, 'the timing run plays its 900 frames')
print('web: a four-player frame of level 55 (640 x 480) in headless Chromium takes the game %.2f ms '
      '(median; worst %.2f ms) of its 13.33 ms' % (timing['workMedian'], timing['workWorst']), flush=True)

# ---- 2. the page as a player meets it ----------------------------------------------

def answer_questions(driver):
    wait_for(driver, "return !document.getElementById('vz-dialog').hidden", 60, 'the first question')
    lines = driver.execute_script(
        "return [...document.querySelectorAll('#vz-question p')].map(p => p.textContent)")
    check(len(lines) == 5 and lines[0] == 'Varko Zeel v1.04' and lines[3] == '' and lines[4] == 'Full screen?',
          'the first question box asks "Full screen?" in five lines: %r' % lines)
    driver.find_element('id', 'vz-no').click()


profile = work + '/profile-player'
driver = browser(profile)
try:
    driver.get(base)
    answer_questions(driver)
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash')
    tap(driver, 'Enter')  # skips the splash
    # Right Ctrl (keyboard set A) joins once the title screen is up, then Space (set B).
    end = time.time() + 30
    while state(driver)['playerControl'][0] != 10 and time.time() < end:
        tap(driver, 'ControlRight')
        time.sleep(0.2)
    tap(driver, 'Space')
    s = state(driver)
    check(s['levelNumber'] == 0 and s['playerControl'][:2] == [10, 11],
          'on the title screen right Ctrl and Space join keyboard sets A and B (%r)' % s['playerControl'])
    # A game pad as the Gamepad API shows it: its A button joins the third player.
    driver.execute_script("""
        window.vzPad = {connected: true, index: 0, id: 'test pad', mapping: 'standard', timestamp: 1,
                        axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
        navigator.getGamepads = () => [window.vzPad];""")
    time.sleep(0.3)
    for pressed in (True, False):
        driver.execute_script('vzPad.buttons[0] = {pressed: arguments[0], value: arguments[0] ? 1 : 0}; '
                              'vzPad.timestamp += 1', pressed)
        time.sleep(0.3)
    s = state(driver)
    check(s['playerControl'][:3] == [10, 11, 0], 'the A button of a game pad joins as joystick 0 (%r)' %
          s['playerControl'])
    tap(driver, 'ControlRight')  # player one starts the game
    wait_for(driver, 'return vzState().levelNumber == 1 && vzState().screenBrightness == 255', 20, 'level 1')
    # Held until player one has moved (a busy machine may show few frames in
    # a fixed time), ten seconds at most.
    key(driver, 'ArrowRight', True)
    end = time.time() + 10
    while time.time() < end and state(driver)['playerX'][0] <= state(driver)['playerX'][1] + 4:
        time.sleep(0.1)
    key(driver, 'ArrowRight', False)
    s = state(driver)
    check(s['playerX'][0] > s['playerX'][1], 'the right arrow moves player one (x %r)' % s['playerX'][:2])
    tap(driver, 'KeyP')
    a = state(driver)
    time.sleep(1.0)
    b = state(driver)
    check(b['frame'] > a['frame'] + 10 and b['clockFrame'] == a['clockFrame'] and b['playerX'] == a['playerX'],
          'P pauses the level while the frames go on')
    tap(driver, 'KeyP')
    # The cheat keys: left Shift + left Ctrl + F11, then F11 completes the
    # level; in the page F11 goes to the game only with Ctrl held.
    key(driver, 'ShiftLeft', True)
    key(driver, 'ControlLeft', True)
    tap(driver, 'F11', 10)
    key(driver, 'ShiftLeft', False)
    check(state(driver)['cheatMode'] == 1, 'left Shift + left Ctrl + F11 switches the cheat keys on')
    tap(driver, 'F11', 2)
    key(driver, 'ControlLeft', False)
    wait_for(driver, 'return vzState().levelNumber == 2 && vzState().screenBrightness == 255', 30, 'level 2')
    tap(driver, 'Escape')  # quits level 2: the game is saved
    wait_for(driver, "return vzReadFile('/game/save.vrk') !== null", 30, 'the save file')
    check(True, 'quitting level 2 writes the save file')
    time.sleep(1.0)  # the page keeps it in IndexedDB right after it is written
    driver.refresh()
    answer_questions(driver)
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash after the reload')
    tap(driver, 'Enter')  # skips the splash; the notice of the saved game follows
    wait_for(driver, 'return vzState().levelNumber == 2 && vzState().screenBrightness == 255', 40,
             'the saved level after the reload')
    check(True, 'after a reload the saved game continues at level 2')
finally:
    driver.quit()

sys.exit(1 if failures else 0)
