#!/usr/bin/env bash
# The page as web players meet it (tests/scripts/page_test.py): reloads,
# the question box by keyboard, the browser's keys, failures, the cache and
# offline play, touch controls, scaling. Runs on the page that the browser
# test (web_browser.sh, which CTest runs first) has built.
# Usage: web_page.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${VZ_SANITIZED:-0}" = 1 ]; then
  echo "SKIP: the browser build is checked in the normal build only"; exit 77
fi
for tool in chromium chromedriver; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || { echo "SKIP: python3-selenium is not installed"; exit 77; }
[ -f "$root/build-web/site/sw.js" ] || { echo "SKIP: no browser build in build-web/site"; exit 77; }
work=$(mktemp -d /tmp/vz-page-XXXXXX)
trap 'rm -rf "$work"' EXIT
exec /usr/bin/python3 "$root/tests/scripts/page_test.py" "$root/build-web/site" "$work"
