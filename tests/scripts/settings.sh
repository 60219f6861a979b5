#!/bin/bash
# The settings file and flags from outside: a missing file is written with
# the defaults, the keys and volumes in it are used, a damaged one is
# ignored with one warning and written anew, the volume keys change and
# save the volumes, and the flags win for the run they are given to.
# Usage: settings.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-settings-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cfg=$work/settings.txt

# run NAME [ARGS...]: level 1, one player on set A, for 150 frames.
run() {
  local name=$1; shift
  "$game" --headless --data "$data" --seed 9 --level 1 --players 1 --frames 150 --settings "$cfg" \
    --dump-state "$work/$name.json" "$@" 2>"$work/$name.err"
}
x0() { grep -o '"playerX":\[[-0-9]*' "$work/$1.json" | grep -o '[-0-9]*$'; }
# Bytes of the WAV's samples that are not zero.
sound() { tail -c +45 "$work/$1.wav" | tr -d '\0' | wc -c; }
printf '0 down Right\n' >"$work/right.txt"
printf '0 down L\n' >"$work/l.txt"

# No file yet: the defaults are written, and they read back as the file says.
run first --script "$work/right.txt" || fail "first run: $(cat "$work/first.err")"
[ -s "$work/first.err" ] && fail "first run warned: $(cat "$work/first.err")"
grep -qx 'music-volume = 100' "$cfg" && grep -qx 'keys-a = Left Right Up Down RCtrl RShift' "$cfg" &&
  grep -qx 'keys-b = A D W S Space LAlt' "$cfg" || fail "defaults not written: $(cat "$cfg")"
run idle || fail "idle run"
[ "$(x0 first)" -gt "$(x0 idle)" ] || fail "Right did not move set A by default"

# Keys from the file: L is right for set A, and Right no longer is.
sed -i 's/^keys-a = .*/keys-a = J L I K Space X/' "$cfg"
run bound-l --script "$work/l.txt" || fail "bound run"
run bound-right --script "$work/right.txt" || fail "bound run"
[ "$(x0 bound-l)" -gt "$(x0 idle)" ] || fail "L bound to right did not move"
[ "$(x0 bound-right)" = "$(x0 idle)" ] || fail "Right still moves after binding L"
[ -s "$work/bound-l.err" ] && fail "bound run warned: $(cat "$work/bound-l.err")"

# The flag wins for its run and leaves the file alone.
before=$(cat "$cfg")
run flag --script "$work/right.txt" --keys-a Left,Right,Up,Down,RCtrl,RShift || fail "flag run"
[ "$(x0 flag)" -gt "$(x0 idle)" ] || fail "--keys-a did not take effect"
[ "$(cat "$cfg")" = "$before" ] || fail "a flag was written to the file"

# Volumes: nothing heard at 0, something at the defaults.
run loud --audio-out "$work/loud.wav" --keys-a Left,Right,Up,Down,RCtrl,RShift || fail "loud run"
run mute --audio-out "$work/mute.wav" --music-volume 0 --effects-volume 0 || fail "mute run"
[ "$(sound loud)" -gt 1000 ] || fail "no sound at full volume"
[ "$(sound mute)" = 0 ] || fail "sound at volume 0"
run music-only --audio-out "$work/music.wav" --music-volume 0 || fail "music-only run"
[ "$(sound music)" -gt 0 ] && [ "$(sound music)" -lt "$(sound loud)" ] || fail "music volume 0 did not take away only the music"

# F5 turns the music down by ten, F8 the effects up (already full), and saves.
printf '10 tap F5\n20 tap F5\n30 tap F8\n' >"$work/keys.txt"
run volume-keys --script "$work/keys.txt" || fail "volume key run"
grep -qx 'music-volume = 80' "$cfg" && grep -qx 'effects-volume = 100' "$cfg" || fail "volume keys not saved: $(cat "$cfg")"

# A bad flag stops the run before anything starts.
run bad-flag --music-volume 150 && fail "--music-volume 150 accepted"
grep -q "music-volume" "$work/bad-flag.err" || fail "no message for a bad flag"

# Damaged files: one warning each, the defaults used and written back.
for damage in 'music-volume = loud' 'keys-b = A D W S Space Nokey' 'colour = blue' '\x00\xff\x13binary'; do
  printf 'music-volume = 30\n'"$damage"'\n' >"$cfg"
  run damaged --script "$work/right.txt" || fail "damaged run ($damage): $(cat "$work/damaged.err")"
  [ "$(wc -l < "$work/damaged.err")" = 1 ] && grep -q "damaged" "$work/damaged.err" ||
    fail "not one warning for '$damage': $(cat "$work/damaged.err")"
  grep -qx 'music-volume = 100' "$cfg" || fail "damaged file not rewritten ($damage): $(cat "$cfg")"
  [ "$(x0 damaged)" = "$(x0 first)" ] || fail "the defaults were not used after '$damage'"
  ls "$work" | grep -q '\.tmp$' && fail "a temporary file was left"
done
echo ok
