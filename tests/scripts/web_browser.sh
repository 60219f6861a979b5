#!/usr/bin/env bash
# The browser build in headless Chromium (tests/scripts/browser_test.py): the same
# states and picture as the native build for the same seed and script, and
# the page played as a player would, a saved game resumed after a reload.
# Builds the page first (scripts/web, incremental).
# Usage: web_browser.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
bin=$1
game=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${VZ_SANITIZED:-0}" = 1 ]; then
  echo "SKIP: the browser build is checked in the normal build only"; exit 77
fi
for tool in emcc chromium chromedriver compare; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is not installed (scripts/test installs emscripten and chromium when apt can)"; exit 77; }
done
/usr/bin/python3 -c 'import selenium' 2>/dev/null || {
  echo "SKIP: python3-selenium is not installed (scripts/test installs it when apt can)"; exit 77; }

work=$(mktemp -d /tmp/vz-web-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
"$root/scripts/web" --native "$(dirname "$bin")" > "$work/build.log" 2>&1 || status=$?
if [ $status -eq 3 ]; then echo "SKIP: $(tail -1 "$work/build.log")"; exit 77; fi
[ $status -eq 0 ] || { echo "FAIL: scripts/web"; tail -30 "$work/build.log"; exit 1; }
tail -1 "$work/build.log"
exec /usr/bin/python3 "$root/tests/scripts/browser_test.py" "$root/build-web/site" "$bin" "$game" "$work"
