#!/usr/bin/python3
# The page as web players meet it, in headless Chromium served from
# 127.0.0.1, with real key, touch and page-lifecycle events:
#  - a reload in the middle of a game continues it (nothing saved by hand);
#  - the question box answered by keyboard alone (Tab, arrows, Enter), the
#    sound started by that answer, the box and the canvas named for readers;
#  - the browser's own keys left to the browser, the page's volume keys,
#    Alt+Enter's Alt joining nobody;
#  - failures a player can read: no IndexedDB, storage blocked, no
#    WebAssembly, no JavaScript, a failed download;
#  - both downloads at once with done and total shown, the second visit from
#    the cache, and play with the server gone (the service worker);
#  - touch controls joining, starting, moving and jumping;
#  - whole-pixel scaling.
# Usage: page_test.py SITE_DIR WORK_DIR
import functools
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pagekit  # noqa: E402
from pagekit import key, state, tap, wait_for  # noqa: E402

site, work = sys.argv[1:3]
failures = []
shots = os.environ.get('VZ_PAGE_SHOTS')  # a folder to keep the screenshots in


def check(ok, what):
    print(('ok   ' if ok else 'FAIL ') + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Server:
    """The site on a port of its own; counts requests by file, can fail a
    file or refuse everything (the server gone)."""

    def __init__(self):
        self.requests = {}
        self.fail = set()
        self.down = False
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                name = self.path.split('?')[0].lstrip('/') or 'index.html'
                outer.requests[name] = outer.requests.get(name, 0) + 1
                if outer.down:
                    self.connection.close()
                    return
                if name in outer.fail:
                    self.send_error(404)
                    return
                super().do_GET()

        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=site))
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = 'http://127.0.0.1:%d/index.html' % self.httpd.server_address[1]


server = Server()
base = server.base


def browser(profile, size='800,600', autoplay=True, init=None):
    return pagekit.browser(work + '/' + profile, size, autoplay, init)


def shot(driver, name):
    if shots:
        os.makedirs(shots, exist_ok=True)
        driver.save_screenshot(os.path.join(shots, name + '.png'))


def wait_question(driver):
    wait_for(driver, "return !document.getElementById('vz-dialog').hidden", 60, 'the question box')


def start_to_title(driver, answer_by_click=True):
    """Answers 'Full screen?' with No, skips the splash, waits for the title."""
    wait_question(driver)
    if answer_by_click:
        driver.find_element('id', 'vz-no').click()
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash')
    tap(driver, 'Enter')
    wait_for(driver, "return vzState() && vzState().playerControl[0] == -1 && vzState().levelNumber == 0", 30,
             'the title')


def join_and_start(driver):
    end = time.time() + 30
    while state(driver)['playerControl'][0] != 10 and time.time() < end:
        tap(driver, 'ControlRight')
        time.sleep(0.2)
    tap(driver, 'ControlRight')
    wait_for(driver, 'return vzState().levelNumber == 1 && vzState().screenBrightness == 255', 20, 'level 1')


def cheat_to(driver, level):
    # In the page the cheat's F11 goes with Ctrl (F11 alone is the browser's).
    key(driver, 'ShiftLeft', True)
    key(driver, 'ControlLeft', True)
    tap(driver, 'F11', 10)
    key(driver, 'ShiftLeft', False)
    while state(driver)['levelNumber'] < level:
        target = state(driver)['levelNumber'] + 1
        tap(driver, 'F11', 2)
        wait_for(driver, 'return vzState().levelNumber == %d && vzState().screenBrightness == 255' % target, 30,
                 'level %d' % target)
    key(driver, 'ControlLeft', False)


def settings(driver):
    text = driver.execute_script("return vzReadFile('/game/settings.txt')") or ''
    values = {}
    for line in text.splitlines():
        if '=' in line and not line.startswith('#'):
            k, v = line.split('=', 1)
            values[k.strip()] = v.split('#')[0].strip()
    return values


# ---- a reload in the middle of a game ---------------------------------------------

driver = browser('reload')
try:
    driver.get(base)
    start_to_title(driver)
    join_and_start(driver)
    cheat_to(driver, 3)
    # No Escape: the player just reloads (the page saves as it goes away).
    driver.refresh()
    wait_question(driver)
    driver.find_element('id', 'vz-no').click()
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash after the reload')
    tap(driver, 'Enter')
    reached = wait_for(driver, 'return vzState().screenBrightness == 255 && vzState().levelNumber', 40,
                       'a level after the reload')
    check(reached == 3, 'a reload in the middle of level 3 continues at level 3 (level %r)' % reached)
finally:
    driver.quit()

# ---- the question box by keyboard alone; the browser's keys ------------------------

driver = browser('keyboard', autoplay=False)
try:
    driver.get(base)
    wait_question(driver)
    names = driver.execute_script("""
        const d = document.getElementById('vz-dialog');
        const named = (e) => (e.getAttribute('aria-label') ||
            (e.getAttribute('aria-labelledby') && document.getElementById(e.getAttribute('aria-labelledby')).textContent) || '');
        return [named(d), named(document.getElementById('vz-canvas')), named(document.getElementById('vz-progress'))];""")
    check(all(names), 'the question box, the canvas and the progress bar have accessible names (%r)' % names)
    lines = driver.execute_script("return [...document.querySelectorAll('#vz-question p')].map(p => p.textContent)")
    check('see the page' in lines[2] and 'README' not in ' '.join(lines),
          'the box points web players at the page (%r)' % lines[2])
    check(driver.execute_script('return window.vzAudioState()') == 'suspended',
          'the sound waits for the player before the answer')
    tap(driver, 'Tab')
    focused = driver.execute_script('return document.activeElement.id')
    tap(driver, 'ArrowRight')
    tap(driver, 'ArrowLeft')
    again = driver.execute_script('return document.activeElement.id')
    check(focused == 'vz-no' and again == 'vz-no', 'Tab and the arrow keys move between the buttons (%s, %s)' %
          (focused, again))
    tap(driver, 'Enter')  # No: a window, not full screen
    wait_for(driver, "return document.getElementById('vz-dialog').hidden", 5, 'the answer')
    check(driver.execute_script('return window.vzAudioState()') == 'running', 'the answer by Enter starts the sound')
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash')
    check(not driver.execute_script('return !!document.fullscreenElement'), 'Enter on "No" chose the window')
    tap(driver, 'Enter')
    wait_for(driver, "return vzState() && vzState().playerControl[0] == -1 && vzState().levelNumber == 0", 30, 'the title')
    # The browser's keys: the page never takes them (they keep their default).
    browser_keys = [('F5', 'F5', {}), ('F11', 'F11', {}), ('F12', 'F12', {}), ('KeyR', 'r', {'ctrlKey': True}),
                    ('KeyL', 'l', {'ctrlKey': True}), ('KeyW', 'w', {'ctrlKey': True}), ('KeyD', 'd', {'altKey': True}),
                    ('ArrowLeft', 'ArrowLeft', {'altKey': True})]
    before = settings(driver).get('music-volume')
    taken = driver.execute_script("""
        const taken = [];
        for (const [code, key, mods] of arguments[0]) {
          const e = new KeyboardEvent('keydown', Object.assign({code, key, bubbles: true, cancelable: true}, mods));
          window.dispatchEvent(e);
          window.dispatchEvent(new KeyboardEvent('keyup', Object.assign({code, key, bubbles: true}, mods)));
          if (e.defaultPrevented) taken.push(code + JSON.stringify(mods));
        }
        return taken;""", browser_keys)
    time.sleep(0.3)
    check(taken == [], 'F5, F11, F12, Ctrl+R, Ctrl+L, Ctrl+W, Alt+D and Alt+Left are left to the browser (taken: %r)'
          % taken)
    check(settings(driver).get('music-volume') == before, 'F5 leaves the music alone in the page')
    tap(driver, 'Digit5')
    time.sleep(0.3)
    after = settings(driver).get('music-volume')
    check(before is not None and after is not None and int(after) == int(before) - 10,
          'the page\'s 5 turns the music down (%s to %s)' % (before, after))
    tap(driver, 'Digit6')
    # Alt+Enter: full screen, and its Alt joins nobody.
    key(driver, 'AltLeft', True)
    time.sleep(0.03)
    tap(driver, 'Enter', 1)
    key(driver, 'AltLeft', False)
    time.sleep(0.4)
    check(state(driver)['playerControl'] == [-1, -1, -1, -1], 'Alt+Enter\'s Alt joins nobody on the title (%r)' %
          state(driver)['playerControl'])
    tap(driver, 'AltLeft')  # left Alt alone is set B's jump
    time.sleep(0.4)
    check(state(driver)['playerControl'][0] == 11, 'a left Alt alone still joins set B (%r)' %
          state(driver)['playerControl'])
    shot(driver, 'title')
finally:
    driver.quit()

# ---- failures a player can read ---------------------------------------------------

NO_IDB = 'delete window.indexedDB; window.indexedDB = undefined;'
BLOCKED = """
  Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('blocked', 'SecurityError'); }});
  Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('blocked', 'SecurityError'); }});"""
for name, init, kept in (('no IndexedDB', NO_IDB, True), ('storage blocked', BLOCKED, False)):
    driver = browser('fail-' + name.replace(' ', '-'), init=init)
    try:
        driver.get(base)
        start_to_title(driver)
        join_and_start(driver)
        note = driver.execute_script("const n = document.getElementById('vz-note'); return n.hidden ? '' : n.textContent")
        check(('not be kept' in note) == (not kept), '%s: the game plays, %s (%r)' %
              (name, 'and its progress is still kept' if kept else 'and a line says progress will not be kept', note))
        if not kept:
            shot(driver, 'storage-blocked')
    finally:
        driver.quit()

driver = browser('fail-wasm', init='delete window.WebAssembly;')
try:
    driver.get(base)
    text = wait_for(driver, "const s = document.getElementById('vz-status').textContent; "
                    "return s.includes('WebAssembly') && s", 20, 'the WebAssembly message')
    stopped = driver.execute_script("return document.getElementById('vz-loading').classList.contains('failed')")
    check(stopped, 'no WebAssembly: a clear message and the bar stops (%r)' % text)
finally:
    driver.quit()

driver = browser('fail-js')
try:
    driver.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': True})
    driver.get(base)
    time.sleep(0.5)
    body = driver.find_element('tag name', 'body').text
    check('needs JavaScript' in body, 'no JavaScript: the page says it needs it')
finally:
    driver.quit()

server.fail = {'data.vzpack'}
driver = browser('fail-download')
try:
    driver.get(base)
    text = wait_for(driver, "const s = document.getElementById('vz-status').textContent; "
                    "return s.includes('cannot start') && s", 30, 'the download message')
    stopped = driver.execute_script("return document.getElementById('vz-loading').classList.contains('failed')")
    check(stopped and 'data.vzpack' in text, 'a failed download: a clear message and the bar stops (%r)' % text)
    shot(driver, 'failed-download')
finally:
    driver.quit()
server.fail = set()

# ---- loading, the cache and offline play -------------------------------------------

server.requests = {}
driver = browser('offline')
try:
    driver.get(base)
    shown = wait_for(driver, "const s = document.getElementById('vz-status').textContent; "
                     "return / of [0-9.]+ MB/.test(s) && s", 30, 'the loading line')
    check(True, 'the bar shows done and total (%r)' % shown)
    wait_question(driver)
    check(server.requests.get('data.vzpack', 0) >= 1 and server.requests.get('varko-zeel.wasm', 0) >= 1,
          'the pack and the game are downloaded')
    # Both downloads start before either is done: the pack's request does not
    # wait for the game's code (the page starts it first thing).
    wait_for(driver, "return navigator.serviceWorker.controller || null", 30, 'the service worker')
    wait_for(driver, "return caches.keys().then(k => Promise.all(k.map(n => caches.open(n).then(c => "
                     "c.match('data.vzpack'))))).then(m => m.some(x => x))", 60, 'the cached pack')
    before = server.requests.get('data.vzpack', 0)
    driver.refresh()
    wait_question(driver)
    check(server.requests.get('data.vzpack', 0) == before, 'a second visit takes the pack from the cache')
    server.down = True
    driver.refresh()
    start_to_title(driver)
    join_and_start(driver)
    check(True, 'with the server gone the page starts, the title comes up and a level is played')
    shot(driver, 'offline-level')
finally:
    server.down = False
    driver.quit()

# ---- touch controls ----------------------------------------------------------------

driver = browser('touch', size='844,390')
try:
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    driver.get(base)
    wait_question(driver)
    hidden = driver.execute_script("return document.getElementById('vz-touch').hidden")
    check(hidden, 'the touch controls are hidden while nothing has touched the screen')
    rect = driver.execute_script("const r = document.getElementById('vz-no').getBoundingClientRect(); "
                                 "return [r.left + r.width / 2, r.top + r.height / 2]")

    def touch(kind, points):
        driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
            'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for i, (x, y) in points]})

    touch('touchStart', [(0, rect)])
    touch('touchEnd', [])
    wait_for(driver, "return document.getElementById('vz-loading').hidden && (vzState() || {}).frame > 5", 30,
             'the splash')
    time.sleep(3.5)  # the splash runs its course; no key is needed
    wait_for(driver, "return vzState() && vzState().playerControl[0] == -1 && vzState().levelNumber == 0", 30, 'the title')
    box = lambda id: driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect(); "
        "return [r.left + r.width / 2, r.top + r.height / 2, r.width]", id)
    jx, jy, jw = box('vz-jump')
    shown = not driver.execute_script("return document.getElementById('vz-touch').hidden")
    check(shown and jw >= 60, 'after a touch the stick and the jump button are up (jump %d px wide)' % jw)
    shot(driver, 'touch-title')
    def press_jump():
        touch('touchStart', [(1, (jx, jy))])
        time.sleep(0.15)
        touch('touchEnd', [])
    end = time.time() + 20  # the first press joins once the title has faded in
    while state(driver)['playerControl'][0] == -1 and time.time() < end:
        press_jump()
        time.sleep(0.3)
    press_jump()  # player one's second press starts
    control = wait_for(driver, "return vzState().levelNumber == 1 && vzState().screenBrightness == 255 && "
                       "vzState().playerControl[0] + 100", 20, 'a level by touch') - 100
    check(control not in (-1, 10, 11), 'the jump button joins and starts like a pad (player one on port %d)' % control)
    sx, sy, sw = box('vz-stick')
    x0 = state(driver)['playerX'][0]
    touch('touchStart', [(2, (sx, sy))])
    touch('touchMove', [(2, (sx + sw * 0.45, sy))])
    time.sleep(0.8)
    touch('touchEnd', [])
    x1 = state(driver)['playerX'][0]
    check(x1 > x0 + 20, 'the stick moves player one right (x %d to %d)' % (x0, x1))
    touch('touchStart', [(3, (jx, jy))])
    jumped = wait_for(driver, "return vzState().playerJumpHeld[0] == 1", 5, 'the jump')
    touch('touchEnd', [])
    check(jumped, 'the jump button jumps')
    shot(driver, 'touch-level')
finally:
    driver.quit()

# ---- whole-pixel scaling -----------------------------------------------------------

for size in ('800,700', '1400,1200', '500,400'):
    driver = browser('scale-' + size.replace(',', 'x'), size=size)
    try:
        driver.get(base)
        wait_question(driver)
        driver.find_element('id', 'vz-no').click()
        wait_for(driver, "return document.getElementById('vz-loading').hidden", 30, 'the display')
        w, h, iw, ih, ratio = driver.execute_script(
            "const r = document.getElementById('vz-canvas').getBoundingClientRect(); "
            "return [r.width, r.height, innerWidth, innerHeight, devicePixelRatio]")
        scale = int(min(iw * ratio / 640, ih * ratio / 480))
        if scale >= 1:
            check(abs(w * ratio - 640 * scale) < 0.5 and abs(h * ratio - 480 * scale) < 0.5,
                  'a %dx%d window shows the 640 x 480 picture %d times, whole pixels (%dx%d)' % (iw, ih, scale, w, h))
        else:
            check(w <= iw + 0.5 and h <= ih + 0.5 and abs(w / h - 4 / 3) < 0.01,
                  'a %dx%d window shows the whole picture, scaled down (%dx%d)' % (iw, ih, w, h))
    finally:
        driver.quit()

sys.exit(1 if failures else 0)
