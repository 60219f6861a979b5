// Time attack's best times, in a file of their own beside the save file
// (whose format stays as it is): a line per level and number of players,
// and the highest level reached in a game, which time attack may choose up
// to. Each best's recording is a run file beside it. Written whole through
// the save's replace-file path; a damaged file is set aside with one
// warning and the bests start again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "shell/runs.h"
#include "shell/shell.h"

namespace {

constexpr const char* kBestsFile = "bests.txt";
constexpr const char* kDamagedFile = "bests.txt.damaged";
constexpr int kMaxFile = 16384;

bool gLoaded = false;
int gBest[LEVEL_COUNT][PLAYERS];
int gSplit[LEVEL_COUNT][PLAYERS];
int gRow[SPLIT_ROWS][PLAYERS];
int gReached = 1;

bool Whole(const char* word, long lo, long hi, int& out) {
  if (!*word || std::strlen(word) > 9) return false;
  for (const char* c = word; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  const long v = std::strtol(word, nullptr, 10);
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// One line into the table; false when it is none the game writes.
bool TakeLine(char* line) {
  if (line[0] == 0 || line[0] == '#') return true;
  char* w[5];
  int n = 0;
  for (char* t = std::strtok(line, " "); t; t = std::strtok(nullptr, " ")) {
    if (n == 5) return false;
    w[n++] = t;
  }
  int level = 0, players = 0, frames = 0;
  if (n == 2 && std::strcmp(w[0], "reached") == 0) return Whole(w[1], 1, LEVEL_COUNT, gReached);
  if (n != 4) return false;
  const bool row = std::strcmp(w[0], "zone") == 0;
  int (*table)[PLAYERS] = std::strcmp(w[0], "best") == 0 ? gBest : std::strcmp(w[0], "split") == 0 ? gSplit
                          : row ? gRow : nullptr;
  // A game's time is at most 61 levels of 20 minutes.
  if (!table || !Whole(w[1], 1, row ? SPLIT_ROWS : LEVEL_COUNT, level) || !Whole(w[2], 1, PLAYERS, players) ||
      !Whole(w[3], 1, LEVEL_COUNT * RUN_MAX_FRAMES, frames))
    return false;
  table[level - 1][players - 1] = frames;
  return true;
}

void Clear() {
  for (auto* table : {gBest, gSplit})
    for (int l = 0; l < LEVEL_COUNT; ++l)
      for (int& b : table[l]) b = RUN_NO_TIME;
  for (auto& row : gRow)
    for (int& b : row) b = RUN_NO_TIME;
  gReached = 1;
}

// False (the table empty) when the file is there but not one the game wrote.
bool Parse(char* text, int length) {
  int line = 0;
  for (int at = 0; at < length;) {
    ++line;
    int end = at;
    while (end < length && text[end] != '\n') ++end;
    if (end == length) return false;  // cut short
    text[end] = 0;
    for (int i = at; i < end; ++i)
      if (static_cast<unsigned char>(text[i]) < 32 || static_cast<unsigned char>(text[i]) > 126) return false;
    if (!TakeLine(text + at)) return false;
    at = end + 1;
  }
  return true;
}

void Load() {
  if (gLoaded) return;
  gLoaded = true;
  Clear();
  if (FileType(kBestsFile) == 0) return;
  static char text[kMaxFile + 1];
  const long size = FileSize(kBestsFile);
  bool ok = size >= 0 && size <= kMaxFile;
  if (ok) {
    const int file = ReadFile(kBestsFile);
    ok = file != 0;
    if (ok) {
      ok = ReadBytes(file, text, static_cast<int>(size)) == size;
      CloseFile(file);
    }
  }
  if (ok && Parse(text, static_cast<int>(size))) return;
  Clear();
  const bool kept = RenameFile(kBestsFile, kDamagedFile);
  std::fprintf(stderr, "varko-zeel: %s is damaged; %s, and the best times start again\n", kBestsFile,
               kept ? "it is kept as bests.txt.damaged" : "it could not be set aside");
}

bool Write() {
  if (!MaySave()) return false;
  static char text[kMaxFile];
  int n = std::snprintf(text, sizeof text,
                        "# Varko Zeel best times in frames (75 a second): best LEVEL PLAYERS FRAMES for\n"
                        "# time attack (each one's run is best-LL-P.vzr beside this file), split LEVEL\n"
                        "# PLAYERS FRAMES for a level in a game, zone ROW PLAYERS FRAMES for the splits\n"
                        "# table's rows (zones 1-6, 7 the final level, 8 the whole game).\n"
                        "reached %d\n",
                        gReached);
  auto lines = [&](const char* what, const int (*table)[PLAYERS], int rows) {
    for (int l = 0; l < rows; ++l)
      for (int p = 0; p < PLAYERS; ++p)
        if (table[l][p] != RUN_NO_TIME)
          n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s %d %d %d\n", what, l + 1, p + 1,
                             table[l][p]);
  };
  lines("best", gBest, LEVEL_COUNT);
  lines("split", gSplit, LEVEL_COUNT);
  lines("zone", gRow, SPLIT_ROWS);
  if (ReplaceFile(kBestsFile, text, n)) return true;
  std::fprintf(stderr, "varko-zeel: cannot write %s\n", kBestsFile);
  return false;
}

}  // namespace

int BestTime(int level, int players) {
  Load();
  if (level < 1 || level > LEVEL_COUNT || players < 1 || players > PLAYERS) return RUN_NO_TIME;
  return gBest[level - 1][players - 1];
}

void BestRunPath(int level, int players, char* out, int size) {
  std::snprintf(out, static_cast<size_t>(size), "best-%02d-%d.vzr", level, players);
}

namespace {

// A run file written whole; false (with a message) when it could not be.
bool WriteRun(const char* path, const RunRecord& r) {
  if (!MaySave()) return false;
  static char text[4 << 20];
  int length = 0;
  if (r.frames < 1 || r.full || !FormatRun(r, text, sizeof text, length)) return false;
  if (ReplaceFile(path, text, length)) return true;
  std::fprintf(stderr, "varko-zeel: cannot write %s\n", path);
  return false;
}

}  // namespace

bool SaveBest(const RunRecord& r) {
  Load();
  char path[32];
  BestRunPath(r.level, r.players, path, sizeof path);
  if (r.outcome != RUN_DONE || !WriteRun(path, r)) return false;
  gBest[r.level - 1][r.players - 1] = r.frames;
  return Write();
}

bool SaveLastRun(const RunRecord& r) { return WriteRun(kLastRunFile, r); }

int LevelsReached() {
  Load();
  return gReached;
}

void NoteLevelReached(int level) {
  Load();
  if (level <= gReached || level > LEVEL_COUNT) return;
  gReached = level;
  Write();
}

void ForgetBests() { gLoaded = false; }

void TidyBestsFiles() {
  RemoveStaleTemps(kBestsFile);
  RemoveStaleTemps(kLastRunFile);
  char path[32];
  for (int l = 1; l <= LEVEL_COUNT; ++l)
    for (int p = 1; p <= PLAYERS; ++p) {
      BestRunPath(l, p, path, sizeof path);
      RemoveStaleTemps(path);
    }
}

int BestSplit(int level, int players) {
  Load();
  if (level < 1 || level > LEVEL_COUNT || players < 1 || players > PLAYERS) return RUN_NO_TIME;
  return gSplit[level - 1][players - 1];
}

void SaveSplit(int level, int players, int frames) {
  const int best = BestSplit(level, players);
  if (level < 1 || level > LEVEL_COUNT || players < 1 || players > PLAYERS || frames < 1) return;
  if (best != RUN_NO_TIME && best <= frames) return;
  gSplit[level - 1][players - 1] = frames;
  Write();
}

int BestSplitRow(int row, int players) {
  Load();
  if (row < 0 || row >= SPLIT_ROWS || players < 1 || players > PLAYERS) return RUN_NO_TIME;
  return gRow[row][players - 1];
}

void SaveSplitRows(const int32_t frames[SPLIT_ROWS], int players) {
  if (players < 1 || players > PLAYERS) return;
  Load();
  bool changed = false;
  for (int r = 0; r < SPLIT_ROWS; ++r) {
    int& best = gRow[r][players - 1];
    if (frames[r] > 0 && (best == RUN_NO_TIME || frames[r] < best)) {
      best = frames[r];
      changed = true;
    }
  }
  if (changed) Write();
}
