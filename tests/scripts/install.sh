#!/bin/bash
# The install as a player makes it: `cmake --install` into ~/.local (where
# the install's share folder and the player's own folder meet) and into a
# plain prefix, then the game started headless by its name from an empty
# folder, twice, and through the launcher kept for older menus after an
# upgrade and with the unlock marker, which may be a link of the player's.
# The install must never be written to; the save and the marker go to the
# player's folder, and nothing of the player's is removed.
# Usage: install.sh GAME_BINARY GAME_DIR
set -u
game=$1
build=$(cd "$(dirname "$game")" && pwd)
[ -d "$2/Data/Graphics" ] || { echo "no game data in $2"; exit 77; }
work=$(mktemp -d /tmp/vz-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($label): $*"; exit 1; }
id=net.varkozeel.varko_zeel

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

for label in dot-local plain-prefix; do
  export HOME=$work/$label/home
  unset XDG_DATA_HOME
  mkdir -p "$HOME"
  if [ $label = dot-local ]; then prefix=$HOME/.local; else prefix=$work/$label/usr; fi
  player=$HOME/.local/share/varko-zeel
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(tail -3 "$work/install.log")"
  launch=$prefix/bin/varko-zeel-launch
  for f in "$launch" "$prefix/bin/varko-zeel" "$prefix/share/applications/$id.desktop" \
           "$prefix/share/metainfo/$id.metainfo.xml" "$prefix/share/icons/hicolor/scalable/apps/$id.svg" \
           "$prefix/share/games/varko-zeel/Data/Graphics/rings.png" "$prefix/share/man/man6/varko-zeel.6" \
           "$prefix/share/doc/varko-zeel/README.md" "$prefix/share/icons/hicolor/64x64/apps/$id.png"; do
    [ -s "$f" ] || fail "not installed: ${f#$prefix/}"
  done
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "metainfo: $(cat "$work/as.log")"
  desktop-file-validate "$prefix/share/applications/$id.desktop" >"$work/df.log" 2>&1 && ! [ -s "$work/df.log" ] ||
    fail "desktop entry: $(cat "$work/df.log")"
  python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' \
    "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the icon is not an SVG picture"
  touch "$work/stamp"
  sleep 1  # whole-second file times: anything written from here on is newer

  # First run: quit level 2 with Escape, which writes the save.
  echo "60 tap Escape" >"$work/quit.txt"
  mkdir -p "$work/$label/empty"
  cd "$work/$label/empty"
  "$prefix/bin/varko-zeel" --headless --seed 3 --level 2 --players 1 --script "$work/quit.txt" --frames 300 \
    2>"$work/run1.err" || fail "first run: $(cat "$work/run1.err")"
  [ -s "$work/run1.err" ] && fail "first run warned: $(cat "$work/run1.err")"
  [ "$(stat -c %s "$player/save.vrk" 2>/dev/null)" = 56 ] || fail "no save file in $player"

  # Second run: the save is found and the game starts.
  "$prefix/bin/varko-zeel" --headless --seed 3 --answers no --frames 1000 --dump-state "$work/run2.json" \
    2>"$work/run2.err" || fail "second run: $(cat "$work/run2.err")"
  [ -s "$work/run2.err" ] && fail "second run warned: $(cat "$work/run2.err")"
  grep -q '"levelNumber":2,' "$work/run2.json" || fail "the second run did not resume the saved level 2"

  [ -z "$(ls -A .)" ] || fail "the game wrote into the folder it ran in: $(ls -A .)"
  # An older layout left links and copies in the player's folder; after an
  # upgrade (a second install) the install's files win and the links stay.
  ln -sf "$work/gone/rings.png" "$player/Data/Graphics/rings.png"
  echo "not a picture" >"$player/Data/Graphics/titlelogo.png"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "reinstall"
  touch "$work/stamp"
  sleep 1
  # The marker in the player's folder offers the 1024 x 768 version, here a
  # link into a folder the player keeps elsewhere.
  mkdir -p "$work/$label/kept"
  printf '1024 x 768 graphics mode unlocked.' >"$work/$label/kept/1024.txt"
  ln -s "$work/$label/kept/1024.txt" "$player/Data/Graphics/1024.txt"
  "$launch" --headless --seed 3 --answers yes,no --frames 400 --screenshot "$work/shot.png" \
    2>"$work/run3.err" || fail "third run: $(cat "$work/run3.err")"
  [ -s "$work/run3.err" ] && fail "third run warned: $(cat "$work/run3.err")"
  [ "$(png_size "$work/shot.png")" = 1024x768 ] || fail "the marker did not unlock 1024 x 768: $(png_size "$work/shot.png")"
  [ -L "$player/Data/Graphics/rings.png" ] && [ -L "$player/Data/Graphics/1024.txt" ] &&
    [ -s "$work/$label/kept/1024.txt" ] || fail "the launcher removed the player's links"
  # The player's whole Data/ a link to a folder elsewhere: kept, and its
  # marker still seen.
  mv "$player/Data" "$work/$label/kept/Data"
  ln -s "$work/$label/kept/Data" "$player/Data"
  "$launch" --headless --seed 3 --answers yes,no --frames 400 --screenshot "$work/shot.png" \
    2>"$work/run4.err" || fail "fourth run: $(cat "$work/run4.err")"
  [ "$(png_size "$work/shot.png")" = 1024x768 ] || fail "a linked Data/ hid the marker"
  [ -L "$player/Data" ] && [ -L "$work/$label/kept/Data/Graphics/1024.txt" ] || fail "the linked Data/ was touched"
  written=$(find "$prefix" -path "$player" -prune -o -newer "$work/stamp" ! -type d -print)
  [ -z "$written" ] || fail "the game wrote into the install: $written"
  cd "$work"
  echo "ok: $label"
done
