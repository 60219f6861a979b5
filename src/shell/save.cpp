// The save file (14 little-endian integers) and the unlock marker.
#include <cstdio>

#include "game/state.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSaveFile = "save.vrk";
constexpr const char* kSaveTemp = "save.vrk.tmp";
constexpr const char* kMarkerFile = "Data/Graphics/1024.txt";
constexpr const char* kMarkerTemp = "Data/Graphics/1024.txt.tmp";
constexpr const char kMarkerText[] = "1024 x 768 graphics mode unlocked.";
constexpr int kSaveValues = 14;

// Writes through a temporary file and renames it over the target, so a
// failed write never destroys what was there before.
template <typename Writer>
bool WriteReplacing(const char* target, const char* temp, Writer write) {
  const int file = WriteFile(temp);
  if (file == 0) {
    std::fprintf(stderr, "varko-zeel: cannot write %s\n", target);
    return false;
  }
  write(file);
  const bool ok = FileOk(file);
  if (!CloseFile(file) || !ok || !RenameFile(temp, target)) {
    DeleteFile(temp);
    std::fprintf(stderr, "varko-zeel: cannot write %s\n", target);
    return false;
  }
  return true;
}

bool ValidState(int v) { return (v >= -1 && v <= 14) || v == 99; }
// Lives go below 0 too (a player who ran out comes back and can die again),
// but never by millions: far out, a life more or less would overflow.
bool ValidLives(int v) { return v >= -1000000 && v <= 1000000; }
bool ValidControl(int v) { return v >= -1 && v <= 11; }

}  // namespace

void WriteSave() {
  WriteReplacing(kSaveFile, kSaveTemp, [](int file) {
    WriteInt(file, gs.levelNumber);
    WriteInt(file, gs.emeraldsCollected);
    for (int p = 0; p < PLAYERS; ++p) {
      WriteInt(file, gs.playerLives[p]);
      WriteInt(file, gs.playerState[p]);
      WriteInt(file, gs.playerControl[p]);
    }
  });
}

// A save that is short or holds values the game cannot have written (a level
// outside the table, unknown states or devices, lives by the billion, nobody
// to play) counts as no save at all.
bool SaveFileValid() {
  if (FileType(kSaveFile) != 1 || FileSize(kSaveFile) < 4L * kSaveValues) return false;
  const int file = ReadFile(kSaveFile);
  if (file == 0) return false;
  int values[kSaveValues];
  for (int& v : values) v = ReadInt(file);
  const bool read = FileOk(file);
  CloseFile(file);
  if (!read) return false;
  if (values[0] < 1 || values[0] > LEVEL_COUNT) return false;
  if (values[1] < 0 || values[1] > 6) return false;
  bool anyPlayer = false;
  for (int p = 0; p < PLAYERS; ++p) {
    const int state = values[3 + 3 * p];
    const int control = values[4 + 3 * p];
    if (!ValidLives(values[2 + 3 * p]) || !ValidState(state) || !ValidControl(control)) return false;
    anyPlayer = anyPlayer || control != -1;
  }
  return anyPlayer;
}

void LoadSave() {
  if (!SaveFileValid()) return;
  const int file = ReadFile(kSaveFile);
  if (file == 0) return;
  gs.levelNumber = ReadInt(file);
  gs.emeraldsCollected = ReadInt(file);
  for (int p = 0; p < PLAYERS; ++p) {
    gs.playerLives[p] = ReadInt(file);
    gs.playerState[p] = ReadInt(file);
    gs.playerControl[p] = ReadInt(file);
  }
  CloseFile(file);
}

void DeleteSave() {
  if (FileType(kSaveFile) == 1) DeleteFile(kSaveFile);
}

void WriteUnlockMarker() {
  if (FileType(kMarkerFile) != 0) return;
  WriteReplacing(kMarkerFile, kMarkerTemp,
                 [](int file) { WriteBytes(file, kMarkerText, sizeof kMarkerText - 1); });
}
