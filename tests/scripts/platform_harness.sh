#!/bin/bash
# The harness contract from outside: flags, outputs, frame pacing on the
# virtual clock, and identical outputs for identical runs.
# Usage: platform_harness.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
work=$(mktemp -d /tmp/vz-platform-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

[ "$("$game" --version)" = "Varko Zeel 1.04" ] || fail "--version"
"$game" --help | grep -q -- "--dump-every" || fail "--help lists the flags"
"$game" --no-such-flag 2>/dev/null; [ $? -eq 2 ] || fail "a bad flag exits 2"
"$game" --headless --frames 2>/dev/null; [ $? -eq 2 ] || fail "a missing value exits 2"

# No display and no --headless: one clear line, status 1.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --data "$data" 2>&1 </dev/null)
[ $? -eq 1 ] || fail "no display exits 1"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && echo "$out" | grep -q -- "--headless" || fail "no display message: $out"

cat > script.txt <<'S'
# walk right, jump, look around
0 down Right
3 tap RCtrl
5 up Right   # let go
6 axis 0 0.5 -0.25
7 button 0 1 down
S
# A video driver that cannot show the question box: a clear line and status
# 2, not a quiet quit as if Cancel had been chosen.
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --data "$data" 2>&1 </dev/null)
[ $? -eq 2 ] || fail "an unanswerable question box exits 2"
echo "$out" | grep -q "cannot show the question box.*--headless" || fail "question box message: $out"

# A folder as the script, and a NUL byte inside a line.
mkdir folder.txt
"$game" --headless --data "$data" --script folder.txt --frames 3 2>err.txt; [ $? -eq 2 ] || fail "a folder as script exits 2"
printf '0 tap A\n1 tap B\0 junk\n' > nul.txt
"$game" --headless --data "$data" --script nul.txt --frames 3 2>err.txt; [ $? -eq 2 ] || fail "a NUL byte in a script exits 2"
grep -q "nul.txt line 2" err.txt || fail "the line with the NUL byte is named: $(cat err.txt)"

# --frames 0: nothing is shown at all.
"$game" --headless --data "$data" --answers no --frames 0 --dump-state zero.json --draw-log zero.txt ||
  fail "--frames 0 exits $?"
grep -q '"frame":0,' zero.json || fail "--frames 0 dumps frame 0: $(head -c 80 zero.json)"
! grep -q '^Present$' zero.txt || fail "--frames 0 presented a frame"

# Outputs: a path that cannot be opened stops the run at once (status 2); a
# write that fails (a full device) is reported and gives status 2 too.
for flag in --dump-state --draw-log --sound-log --frame-times --audio-out --screenshot; do
  timeout 60 "$game" --headless --data "$data" --answers no --frames 100000000 $flag nowhere/out 2>err.txt
  [ $? -eq 2 ] || fail "$flag into a missing folder exits 2"
  grep -q "cannot write .*nowhere/out" err.txt || fail "$flag into a missing folder: $(cat err.txt)"
  if [ -w /dev/full ]; then
    "$game" --headless --data "$data" --answers no --frames 30 $flag /dev/full 2>err.txt
    [ $? -eq 2 ] || fail "$flag into a full device exits 2"
    grep -q "cannot write /dev/full" err.txt || fail "$flag into a full device: $(cat err.txt)"
  fi
done
# A failed screenshot removes nothing, least of all a device node.
if mknod fulldev c 1 7 2>/dev/null; then
  "$game" --headless --data "$data" --answers no --frames 3 --screenshot fulldev 2>err.txt
  [ $? -eq 2 ] || fail "a screenshot into a full device exits 2"
  [ -c fulldev ] || fail "the failed screenshot removed the device node"
  rm -f fulldev
fi

printf '3 hop Left\n' > bad.txt
"$game" --headless --data "$data" --script bad.txt --frames 3 2>err.txt; [ $? -eq 2 ] || fail "a bad script exits 2"
grep -q "bad.txt line 1" err.txt || fail "the bad script line is named: $(cat err.txt)"

run() {
  mkdir -p "$1"
  "$game" --headless --data "$data" --seed 77 --answers no --script script.txt --joysticks 1 --frames 8 \
    --screenshot "$1/shot.png" --dump-state "$1/state.json" --draw-log "$1/draw.txt" \
    --sound-log "$1/sound.txt" --audio-out "$1/audio.wav" --frame-times "$1/times.txt" 2>"$1/stderr.txt"
}
run a || fail "run a exits $?"
run b || fail "run b exits $?"
for f in shot.png state.json draw.txt sound.txt audio.wav times.txt; do
  [ -s "a/$f" ] || [ "$f" = sound.txt ] || fail "$f was not written"
  cmp -s "a/$f" "b/$f" || fail "$f differs between two identical runs"
done
[ -f a/sound.txt ] || fail "sound.txt was not written"
file a/shot.png | grep -q "PNG image data, 640 x 480" || fail "screenshot: $(file a/shot.png)"
grep -q '"frame":8,' a/state.json || fail "state.json frame"
[ "$(grep -c '^Present$' a/draw.txt)" -eq 8 ] || fail "one Present line per frame"
[ "$(tail -n 1 a/draw.txt)" = "Present" ] || fail "the draw log ends with Present"
grep -q '^OpenDisplay 640 480 0 75$' a/draw.txt || fail "OpenDisplay in the draw log"
grep -qE '^DrawFrame [A-Za-z][A-Za-z0-9_]*(\[[0-9]+\])? -?[0-9]+ -?[0-9]+ [0-9]+$' a/draw.txt ||
  fail "named DrawFrame lines in the draw log"

# Frame times on the virtual clock: 13, 13, 14 ms ... from a start at 0.
expect="1 13000
2 26000
3 40000
4 53000
5 66000
6 80000
7 93000
8 106000"
[ "$(cat a/times.txt)" = "$expect" ] || fail "frame times: $(tr '\n' ' ' < a/times.txt)"

# --dump-every: a line after every 3rd frame and after the last.
"$game" --headless --data "$data" --seed 1 --answers no --frames 7 --dump-state every.jsonl --dump-every 3 2>/dev/null ||
  fail "dump-every run"
[ "$(grep -o '"frame":[0-9]*' every.jsonl | tr '\n' ' ')" = '"frame":3 "frame":6 "frame":7 ' ] ||
  fail "dump-every frames: $(grep -o '"frame":[0-9]*' every.jsonl | tr '\n' ' ')"

# --log-frames: only frames 2 to 3 (each ends with its Present).
"$game" --headless --data "$data" --seed 1 --answers no --frames 6 --draw-log part.txt --log-frames 2-3 2>/dev/null ||
  fail "log-frames run"
[ "$(grep -c '^Present$' part.txt)" -eq 2 ] || fail "log-frames: $(grep -c '^Present$' part.txt) frames logged"

# Cancel at the first question ends the run with status 0 and still writes the dump.
"$game" --headless --data "$data" --answers cancel --dump-state cancel.json 2>/dev/null || fail "cancel exits $?"
grep -q '"frame":0,' cancel.json || fail "cancel dump"
echo "platform harness: all good"
