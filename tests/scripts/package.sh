#!/bin/bash
# The Debian package, as a player's system meets it: scripts/package builds
# it from this build; its control data and contents are checked with
# dpkg-deb and lintian; unpacked into a scratch folder it plays headless from
# an empty folder and, with its data taken away, stops with one message and
# status 2; installed with apt into a throwaway root (whose package list is
# this machine's, so that its dependencies are checked for real) it plays
# from there, and removing it leaves nothing but the player's own files.
# Usage: package.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
game=$1
build=$(cd "$(dirname "$game")" && pwd)
[ -d "$2/Data/Graphics" ] || { echo "no game data in $2"; exit 77; }
for tool in dpkg-deb dpkg-shlibdeps lintian; do
  command -v $tool >/dev/null || { echo "no $tool here"; exit 77; }
done
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/vz-package-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
id=net.varkozeel.varko_zeel

deb=$("$src/scripts/package" --build "$build" --out "$work" 2>"$work/package.err") ||
  fail "scripts/package: $(cat "$work/package.err")"
version=$("$game" --version | awk '{ print $NF }')
[ "$(basename "$deb")" = "varko-zeel_${version}_$(dpkg --print-architecture).deb" ] || fail "named $deb"
# lintian takes a few seconds: beside the rest.
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 &
lintpid=$!

# ---- control data ----
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varko-zeel ] && [ "$(field Version)" = "$version" ] && [ "$(field Section)" = games ] ||
  fail "control: $(dpkg-deb -f "$deb")"
# What the binary links, found by dpkg-shlibdeps, not a list kept by hand.
for lib in libc6 libsdl2-2.0-0 libpng16-16 libvorbisfile3 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib " || fail "Depends lacks $lib: $(field Depends)"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './md5sums' || fail "no md5sums"

# ---- contents ----
dpkg-deb -c "$deb" >"$work/contents.txt"
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents.txt" >"$work/owners.txt" ||
  fail "files not owned by root: $(head -3 "$work/owners.txt")"
for f in usr/games/varko-zeel usr/games/varko-zeel-launch usr/share/applications/$id.desktop \
         usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$id.svg \
         usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png \
         usr/share/man/man6/varko-zeel.6.gz usr/share/doc/varko-zeel/README.md \
         usr/share/doc/varko-zeel/copyright usr/share/doc/varko-zeel/changelog.gz \
         usr/share/games/varko-zeel/Data/Graphics/rings.png usr/share/games/varko-zeel/Data/Music/final_l.ogg; do
  grep -q " \./$f\( \|$\)" "$work/contents.txt" || fail "not in the package: $f"
done
grep -q '^-rwxr-xr-x .* \./usr/games/varko-zeel$' "$work/contents.txt" || fail "the game is not executable"
grep -q '1024\.txt' "$work/contents.txt" && fail "the unlock marker is in the package"
mkdir "$work/x"
dpkg-deb -x "$deb" "$work/x"
x=$work/x
for size in 48 64 128 256; do
  [ "$(file -b "$x/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | cut -d, -f1-2)" = "PNG image data, $size x $size" ] ||
    fail "the $size px icon is $(file -b "$x/usr/share/icons/hicolor/${size}x$size/apps/$id.png")"
done
grep -qx "StartupWMClass=varko-zeel" "$x/usr/share/applications/$id.desktop" || fail "no StartupWMClass"
zcat "$x/usr/share/man/man6/varko-zeel.6.gz" | grep -q '^\.TH VARKO-ZEEL 6' || fail "no man page"

# ---- unpacked: plays from an empty folder, with the player's files at home ----
export HOME=$work/home
unset XDG_DATA_HOME
mkdir -p "$HOME" "$work/empty"
player=$HOME/.local/share/varko-zeel
echo "60 tap Escape" >"$work/quit.txt"
play() {  # play BINARY LABEL: level 2 quit with Escape (which saves), then resumed
  (cd "$work/empty" && "$1" --headless --seed 3 --level 2 --players 1 --script "$work/quit.txt" --frames 300 \
    2>"$work/$2.err") || fail "$2: $(cat "$work/$2.err")"
  [ -s "$work/$2.err" ] && fail "$2 warned: $(cat "$work/$2.err")"
  [ "$(stat -c %s "$player/save.vrk" 2>/dev/null)" = 56 ] || fail "$2: no save file in $player"
  (cd "$work/empty" && "$1" --headless --seed 3 --answers no --frames 1000 --dump-state "$work/$2.json" \
    2>"$work/$2.err") || fail "$2 resumed: $(cat "$work/$2.err")"
  grep -q '"levelNumber":2,' "$work/$2.json" || fail "$2: the saved level 2 was not resumed"
  [ -z "$(ls -A "$work/empty")" ] || fail "$2 wrote into the folder it ran in: $(ls -A "$work/empty")"
}
play "$x/usr/games/varko-zeel" unpacked
# The shim kept for older menus starts the same game.
rm -f "$player/save.vrk"
play "$x/usr/games/varko-zeel-launch" shim

# ---- unpacked, broken: one message naming the folder, status 2, no window ----
mv "$x/usr/share/games/varko-zeel/Data" "$work/Data.away"
(cd "$work/empty" && DISPLAY=:7777 "$x/usr/games/varko-zeel" --frames 10 >"$work/broken.out" 2>&1)
status=$?
[ $status = 2 ] || fail "no data: status $status"
[ "$(wc -l <"$work/broken.out")" = 1 ] && grep -q "$x/usr/share/games/varko-zeel.*--data DIR" "$work/broken.out" ||
  fail "no data: $(cat "$work/broken.out")"
# What the message says to do: --data names a folder that holds Data/.
mkdir -p "$work/elsewhere"
mv "$work/Data.away" "$work/elsewhere/Data"
(cd "$work/empty" && "$x/usr/games/varko-zeel" --headless --data "$work/elsewhere" --seed 3 --level 1 --players 1 \
  --frames 60 --dump-state "$work/elsewhere.json" 2>"$work/elsewhere.err") || fail "--data: $(cat "$work/elsewhere.err")"
[ -s "$work/elsewhere.err" ] && fail "--data warned: $(cat "$work/elsewhere.err")"
grep -q '"levelNumber":1,' "$work/elsewhere.json" || fail "--data did not play level 1"
# Most pictures gone is as broken; one gone still plays, naming it once.
mv "$work/elsewhere/Data" "$x/usr/share/games/varko-zeel/Data"
graphics=$x/usr/share/games/varko-zeel/Data/Graphics
mkdir "$work/away"
mv "$graphics"/[a-s]*.png "$work/away/"
(cd "$work/empty" && "$x/usr/games/varko-zeel" --headless --answers no --frames 10 >"$work/most.out" 2>&1)
status=$?
[ $status = 2 ] && [ "$(wc -l <"$work/most.out")" = 1 ] && grep -q "of its 42 pictures in $graphics" "$work/most.out" ||
  fail "most pictures gone: status $status: $(cat "$work/most.out")"
mv "$work/away"/*.png "$graphics/"
mv "$graphics/rings.png" "$work/away/"
(cd "$work/empty" && "$x/usr/games/varko-zeel" --headless --answers no --frames 300 >"$work/one.out" 2>&1) ||
  fail "one picture gone: $(cat "$work/one.out")"
[ "$(wc -l <"$work/one.out")" = 1 ] && grep -q "Data/Graphics/rings.png" "$work/one.out" ||
  fail "one picture gone: $(cat "$work/one.out")"

# ---- installed with apt into a throwaway root, run, removed ----
# The root's package list is this machine's, so apt resolves the package's
# dependencies against what is really installed here; dpkg unpacks into the
# root alone.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$work/apt/archives/partial"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
(cd "$root/var/lib/dpkg/info" && dpkg-query -W -f='${binary:Package}\n' | sed 's/$/.list/' | xargs touch)
apt=(apt-get -q -y -o "Dir::State::status=$root/var/lib/dpkg/status" -o "Dir::Cache=$work/apt" -o "Dir::Log=$work/apt"
     -o "DPkg::Options::=--root=$root" -o DPkg::Options::=--log=/dev/null -o Debug::NoLocking=1
     -o APT::Sandbox::User=root)
[ "$(id -u)" = 0 ] || apt=(fakeroot "${apt[@]}" -o DPkg::Options::=--force-not-root)
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || fail "apt install: $(tail -5 "$work/apt.log")"
dpkg --root="$root" -s varko-zeel 2>/dev/null | grep -q '^Status: install ok installed' || fail "not installed"
rm -rf "$player"
play "$root/usr/games/varko-zeel" installed
"${apt[@]}" purge varko-zeel >"$work/apt.log" 2>&1 || fail "apt purge: $(tail -5 "$work/apt.log")"
dpkg --root="$root" -s varko-zeel >/dev/null 2>&1 && fail "still installed after the purge"
left=$(cd "$root" && find . -path ./var -prune -o ! -name . -print)
[ -z "$left" ] || fail "left behind after removal: $(echo "$left" | head -5)"
[ -s "$player/save.vrk" ] || fail "the player's save went with the package"

wait $lintpid || fail "lintian: $(grep '^E:' "$work/lintian.txt")"
grep '^W:' "$work/lintian.txt" | sed 's/^/lintian warning: /'
echo "ok: $(basename "$deb"), $(grep -c '^W:' "$work/lintian.txt") lintian warnings"
