// The save file (14 little-endian integers) and the unlock marker.
#include <cstdio>

#include "game/state.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSaveFile = "save.vrk";
constexpr const char kMarkerText[] = "1024 x 768 graphics mode unlocked.";
constexpr int kSaveValues = 14;

// Replaced whole through a fresh file beside it, so a failed write never
// destroys what was there before.
bool WriteWhole(const char* target, const void* bytes, int count) {
  if (ReplaceFile(target, bytes, count)) return true;
  std::fprintf(stderr, "varko-zeel: cannot write %s\n", target);
  return false;
}

// The saved fields in file order: the level, the emeralds, then each
// player's lives, state and device (of the live game or of a copy).
template <typename State>
void SaveFields(State& s, int32_t* fields[kSaveValues]) {
  int n = 0;
  fields[n++] = &s.levelNumber;
  fields[n++] = &s.emeraldsCollected;
  for (int p = 0; p < PLAYERS; ++p) {
    fields[n++] = &s.playerLives[p];
    fields[n++] = &s.playerState[p];
    fields[n++] = &s.playerControl[p];
  }
}

// Reads the save file's fields into `into`; false when it cannot be read whole.
template <typename State>
bool ReadSaveInto(State& into) {
  const int file = ReadFile(kSaveFile);
  if (file == 0) return false;
  int32_t* fields[kSaveValues];
  SaveFields(into, fields);
  for (int32_t* f : fields) *f = ReadInt(file);
  const bool read = FileOk(file);
  CloseFile(file);
  return read;
}

bool ValidState(int v) { return (v >= PLAYER_OUT && v <= PLAYER_HURT_AHEAD) || v == PLAYER_RESPAWN; }
// Lives go below 0 too (a player who ran out comes back and can die again),
// but never by millions: far out, a life more or less would overflow.
bool ValidLives(int v) { return v >= -1000000 && v <= 1000000; }
bool ValidControl(int v) { return v >= CONTROL_NONE && v <= CONTROL_KEYS_B; }

}  // namespace

// Two games on one folder would overwrite each other's progress: the first
// to save locks the folder for the rest of its run, and the other says so
// and plays on unsaved.
bool MaySave() {
  static int mine = 0;  // 1 the folder is this game's, -1 another's, 0 not asked yet
  if (mine == 0) {
    mine = HoldFolderLock(".") ? 1 : -1;
    if (mine < 0)
      std::fprintf(stderr,
                   "varko-zeel: another game running in this folder keeps the saved game; this one plays on "
                   "without saving\n");
  }
  return mine > 0;
}

namespace {
bool gSaveKept = true;
}  // namespace

void KeepSaveFile(bool keep) { gSaveKept = keep; }

void TidySaveFolder() { RemoveStaleTemps(kSaveFile); }

void WriteSave() {
  // A computer that joined an online game leaves its folder alone (and
  // takes no lock on it).
  if (!gSaveKept || !MaySave()) return;
  int32_t* fields[kSaveValues];
  SaveFields(gs, fields);
  unsigned char bytes[4 * kSaveValues];
  for (int i = 0; i < kSaveValues; ++i)
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<unsigned char>(static_cast<uint32_t>(*fields[i]) >> (8 * b));
  WriteWhole(kSaveFile, bytes, sizeof bytes);
}

// A save that is short or holds values the game cannot have written (a level
// outside the table, unknown states or devices, lives by the billion, nobody
// to play) counts as no save at all.
bool SaveFileValid() {
  if (FileType(kSaveFile) != 1 || FileSize(kSaveFile) < 4L * kSaveValues) return false;
  static GameState saved;  // static: the state value is too large for the stack
  if (!ReadSaveInto(saved)) return false;
  if (saved.levelNumber < 1 || saved.levelNumber > LEVEL_COUNT) return false;
  if (saved.emeraldsCollected < 0 || saved.emeraldsCollected > ZONES) return false;
  bool anyPlayer = false;
  for (int p = 0; p < PLAYERS; ++p) {
    const int control = saved.playerControl[p];
    if (!ValidLives(saved.playerLives[p]) || !ValidState(saved.playerState[p]) || !ValidControl(control))
      return false;
    anyPlayer = anyPlayer || control != CONTROL_NONE;
  }
  return anyPlayer;
}

void LoadSave() {
  if (!SaveFileValid()) return;
  ReadSaveInto(gs);
}

void DeleteSave() {
  if (!gSaveKept) return;
  if (FileType(kSaveFile) == 1 && MaySave()) DeleteFile(kSaveFile);
}

void WriteUnlockMarker() {
  if (FileType(kMarkerPath) != 0) return;
  WriteWhole(kMarkerPath, kMarkerText, sizeof kMarkerText - 1);
}
