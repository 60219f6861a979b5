# Sourced by the script tests that play in a working folder of their own.
# vz_scratch GAME_DIR DIR: DIR gets GAME_DIR's Data/ linked file by file
# (no unlock marker), so that the save file and the marker the game writes
# stay in DIR and the build's folder is left as it was.
vz_scratch() {
  local from=$1 dir=$2 d f
  for d in Graphics Sound Music; do
    mkdir -p "$dir/Data/$d"
    for f in "$from/Data/$d"/*; do
      [ -f "$f" ] && [ "$(basename "$f")" != 1024.txt ] && ln -s "$f" "$dir/Data/$d/"
    done
  done
}
