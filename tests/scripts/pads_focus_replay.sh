#!/bin/bash
# Pads that come and go, the window's focus, and replays, headless: pulling
# out a pad that steers a player pauses the level as P would, plugging it
# back steers again; a pad nobody uses changes nothing; losing the focus
# pauses; a recorded run replays to the same state every frame, and its
# file is a script the harness reads as it is.
# Usage: pads_focus_replay.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-pads-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run() {  # run NAME SCRIPT [ARGS...]: level 1, three players (the third on pad 0), two pads
  local name=$1 script=$2; shift 2
  "$game" --headless --data "$data" --seed 4 --level 1 --players 3 --joysticks 2 --frames 200 \
    --script "$script" --dump-state "$work/$name.json" --dump-every 1 "$@" 2>"$work/$name.err" ||
    fail "$name: $(cat "$work/$name.err")"
}
clock() { sed -n "${2}p" "$work/$1.json" | grep -o '"clock[A-Za-z]*":[0-9]*' | tr '\n' ' '; }
x2() { sed -n "${2}p" "$work/$1.json" | grep -o '"playerX":\[[-0-9,]*' | cut -d, -f3; }
paused() { [ "$(clock "$1" "$2")" = "$(clock "$1" "$3")" ]; }

# Pad 0 out at 60: paused; back at 90, still paused until P at 120; then
# its stick moves player three.
printf '60 unplug 0\n90 plug 0\n120 tap P\n130 axis 0 1 0\n' >"$work/unplug.txt"
run unplug "$work/unplug.txt"
paused unplug 65 115 || fail "pulling out player three's pad did not pause"
paused unplug 125 140 && fail "P did not resume after the pad came back"
[ "$(x2 unplug 190)" -gt "$(x2 unplug 130)" ] || fail "the pad plugged back in does not steer"

# Pad 1 steers nobody: pulling it out changes nothing.
printf '60 unplug 1\n' >"$work/spare.txt"
run spare "$work/spare.txt"
paused spare 65 115 && fail "a pad nobody uses paused the game"

# The window loses the focus: paused as by P.
printf '60 unfocus\n120 tap P\n' >"$work/focus.txt"
run focus "$work/focus.txt"
paused focus 65 115 || fail "losing the focus did not pause"
paused focus 125 140 && fail "P did not resume after the focus loss"

# Record a run with all of it, then replay it: the same state every frame.
cat "$work/unplug.txt" - >"$work/all.txt" <<'SCRIPT'
20 down Right
25 down Space
40 up Space
45 axis 1 -0.5 0.75
50 button 1 2 down
140 unfocus
150 tap P
170 up Right
SCRIPT
run recorded "$work/all.txt" --record "$work/replay.txt"
"$game" --headless --data "$data" --replay "$work/replay.txt" --frames 200 \
  --dump-state "$work/replayed.json" --dump-every 1 2>"$work/replayed.err" || fail "replay: $(cat "$work/replayed.err")"
cmp -s "$work/recorded.json" "$work/replayed.json" || fail "the replay differs: $(cmp "$work/recorded.json" "$work/replayed.json")"
grep -q '^#! seed 4$' "$work/replay.txt" && grep -q '^#! players 3$' "$work/replay.txt" || fail "header: $(grep '^#!' "$work/replay.txt")"
grep -qx '45 axis 1 -0.5 0.75' "$work/replay.txt" || fail "the stick was not recorded as given"
# The same file as a plain script, with the header's seed and start given by hand.
"$game" --headless --data "$data" --seed 4 --level 1 --players 3 --joysticks 2 --frames 200 \
  --script "$work/replay.txt" --dump-state "$work/script.json" --dump-every 1 2>/dev/null || fail "the replay is no script"
cmp -s "$work/recorded.json" "$work/script.json" || fail "the replay read as a script plays differently"

# A replay without a seed of its own is still replayed with the one it was recorded with.
printf '10 down Left\n60 up Left\n' >"$work/free.txt"
"$game" --headless --data "$data" --answers no --frames 700 --script "$work/free.txt" --record "$work/free.rec" \
  --dump-state "$work/free.json" 2>/dev/null || fail "free run"
grep -q '^#! seed [0-9]' "$work/free.rec" && grep -qx '#! answer no' "$work/free.rec" || fail "no seed or answer recorded"
"$game" --headless --data "$data" --replay "$work/free.rec" --frames 700 --dump-state "$work/free2.json" 2>/dev/null ||
  fail "free replay"
cmp -s "$work/free.json" "$work/free2.json" || fail "the free run replays differently"

# A damaged header is refused.
printf '#! seed many\n' >"$work/bad.rec"
"$game" --headless --data "$data" --replay "$work/bad.rec" --frames 10 2>"$work/bad.err" && fail "a bad replay ran"
grep -q "bad.rec line 1" "$work/bad.err" || fail "no message for a bad replay: $(cat "$work/bad.err")"
echo ok
