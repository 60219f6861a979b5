// libFuzzer target: the save file loader. The bytes are written to save.vrk
// in a scratch folder; SaveFileValid decides, LoadSave loads. A save that is
// refused must change nothing, a save that is taken must hold only values
// the game can play with, and writing it back must give the same 56 bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/state.h"
#include "platform/platform.h"
#include "shell/shell.h"

GameState gs;  // the save code's only link to the game

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_save: %s\n", what);
  std::abort();
}

std::string ReadAll(const char* path) {
  std::string s;
  if (std::FILE* f = std::fopen(path, "rb")) {
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/vz-fuzz-save-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen("save.vrk", "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::memset(&gs, 0x5a, sizeof gs);
  GameState before = gs;
  const bool valid = SaveFileValid();
  LoadSave();
  if (!valid) {
    Check(std::memcmp(&before, &gs, sizeof gs) == 0, "a refused save changed the game");
    return 0;
  }
  Check(size >= 56, "a short save was taken");
  Check(gs.levelNumber >= 1 && gs.levelNumber <= LEVEL_COUNT, "level out of the table");
  Check(gs.emeraldsCollected >= 0 && gs.emeraldsCollected <= 6, "emeralds out of range");
  bool anyone = false;
  for (int p = 0; p < PLAYERS; ++p) {
    Check(gs.playerControl[p] >= -1 && gs.playerControl[p] <= 11, "unknown device");
    Check(gs.playerState[p] >= -1 && (gs.playerState[p] <= 14 || gs.playerState[p] == 99), "unknown state");
    Check(gs.playerLives[p] > -2000000000 && gs.playerLives[p] < 2000000000, "lives that overflow");
    anyone = anyone || gs.playerControl[p] != -1;
  }
  Check(anyone, "a save with nobody to play");
  // Written back, the save is what was read.
  std::remove("save.vrk");
  WriteSave();
  Check(ReadAll("save.vrk") == std::string(reinterpret_cast<const char*>(data), 56), "round trip");
  return 0;
}
