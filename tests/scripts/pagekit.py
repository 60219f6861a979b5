# What the browser tests share: a headless Chromium on a profile of its own,
# waiting for the page, and real key events through the DevTools protocol.
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def browser(profile, size='800,600', autoplay=True, init=None):
    options = webdriver.ChromeOptions()
    for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
              '--window-size=' + size, '--user-data-dir=' + profile]:
        options.add_argument(a)
    if autoplay:
        options.add_argument('--autoplay-policy=no-user-gesture-required')
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    if init:  # a script run before the page's own (to take a browser feature away)
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': init})
    return driver


def console(driver):
    # What the page printed: the game's messages on stderr end up here.
    for entry in driver.get_log('browser'):
        print('  page: ' + entry['message'][:400])


def wait_for(driver, script, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        try:
            value = driver.execute_script(script)
        except Exception:  # the page is between two documents
            value = None
        if value:
            return value
        time.sleep(0.05)
    console(driver)
    raise RuntimeError('timed out waiting for ' + what)


KEYS = {  # code: (key, Windows key code, location)
    'ControlRight': ('Control', 17, 2), 'ControlLeft': ('Control', 17, 1), 'ShiftLeft': ('Shift', 16, 1),
    'AltLeft': ('Alt', 18, 1), 'Space': (' ', 32, 0), 'Escape': ('Escape', 27, 0), 'KeyP': ('p', 80, 0),
    'F11': ('F11', 122, 0), 'Enter': ('Enter', 13, 0), 'Tab': ('Tab', 9, 0),
    'ArrowRight': ('ArrowRight', 39, 0), 'ArrowLeft': ('ArrowLeft', 37, 0), 'Digit5': ('5', 53, 0),
    'Digit6': ('6', 54, 0),
}


def key(driver, code, down, modifiers=0):
    # modifiers as the DevTools protocol has them: Alt 1, Ctrl 2, Meta 4, Shift 8
    k, vk, location = KEYS[code]
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', {
        'type': 'keyDown' if down else 'keyUp', 'code': code, 'key': k, 'windowsVirtualKeyCode': vk,
        'location': location, 'modifiers': modifiers})


def tap(driver, code, modifiers=0):
    key(driver, code, True, modifiers)
    time.sleep(0.08)
    key(driver, code, False, modifiers)
    time.sleep(0.08)


def state(driver):
    return driver.execute_script('return window.vzState()')
