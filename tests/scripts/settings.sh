#!/bin/bash
# The settings file and flags from outside: a missing file is written with
# the defaults, the keys and volumes in it are used, a damaged one keeps
# its good lines (one warning, a copy of it kept aside) and is written anew,
# one too large to be the game's is left alone, the volume keys change and
# save the volumes, the flags win for the run they are given to, and temp
# files left by a killed game are cleaned up.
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

# Damaged files: one warning each; the good lines kept, the bad one's
# setting at its default, the file as it was kept as settings.txt.bad, and
# the whole settings written back.
for damage in 'music-volume = loud' 'keys-b = A D W S Space Nokey' 'colour = blue' '\x00\xff\x13binary'; do
  rm -f "$cfg.bad"
  printf 'music-volume = 30\n'"$damage"'\neffects-volume = 40\n' >"$cfg"
  cp "$cfg" "$work/as-it-was"
  run damaged --script "$work/right.txt" || fail "damaged run ($damage): $(cat "$work/damaged.err")"
  [ "$(wc -l < "$work/damaged.err")" = 1 ] && grep -q "line 2: .*1 bad line left out.*settings.txt.bad" "$work/damaged.err" ||
    fail "not one warning for '$damage': $(cat "$work/damaged.err")"
  grep -qx 'music-volume = 30' "$cfg" && grep -qx 'effects-volume = 40' "$cfg" && grep -q '^keys-b = ' "$cfg" ||
    fail "the good lines were not kept, or the file not written back whole ($damage): $(cat "$cfg")"
  cmp -s "$cfg.bad" "$work/as-it-was" || fail "settings.txt.bad is not the file as it was ($damage)"
  [ "$(x0 damaged)" = "$(x0 first)" ] || fail "the default keys were not used after '$damage'"
  ls "$work" | grep -q '\.tmp$\|settings\.txt\.......$' && fail "a temporary file was left"
done

# Larger than any settings file of the game's: left as it is, unwritten.
head -c 100000 /dev/zero | tr '\0' 'x' >"$cfg"
cp "$cfg" "$work/as-it-was"
printf '10 tap F5\n' >"$work/f5.txt"
run huge --script "$work/f5.txt" || fail "run with a huge settings file"
cmp -s "$cfg" "$work/as-it-was" || fail "a huge settings file was written over"
[ "$(wc -l < "$work/huge.err")" = 1 ] && [ "$(wc -c < "$work/huge.err")" -lt 300 ] ||
  fail "not one short warning for a huge settings file: $(head -c 300 "$work/huge.err")"

# A folder named as the settings file is refused before the game starts.
mkdir "$work/folder"
"$game" --headless --data "$data" --settings "$work/folder" --frames 1 2>"$work/folder.err" &&
  fail "--settings FOLDER accepted"
grep -q "folder" "$work/folder.err" || fail "no message for --settings FOLDER: $(cat "$work/folder.err")"

# Temp files of a game killed while writing: those of the settings file
# older than this run are removed; look-alikes and links are not.
printf 'music-volume = 50\n' >"$cfg"
for name in settings.txt.a1B2c3 settings.txt.zzzzzz; do echo stale >"$work/$name"; touch -d '1 hour ago' "$work/$name"; done
echo mine >"$work/settings.txt.1234567"; touch -d '1 hour ago' "$work/settings.txt.1234567"
echo mine >"$work/settings.txt.bak"; touch -d '1 hour ago' "$work/settings.txt.bak"
ln -s "$work/as-it-was" "$work/settings.txt.LnK123"
run tidy || fail "tidy run"
[ -e "$work/settings.txt.a1B2c3" ] || [ -e "$work/settings.txt.zzzzzz" ] && fail "stale temp files were left"
[ -e "$work/settings.txt.1234567" ] && [ -e "$work/settings.txt.bak" ] && [ -L "$work/settings.txt.LnK123" ] ||
  fail "something that is not a temp file of the game's was removed"
rm -f "$work/settings.txt.LnK123"
echo ok
