// A game's split timer (the split-timer setting): each level's time and the
// game's in frames, each finished level's time against your best for it,
// and at the game's end a table by zone against your best zones.
#include <cstring>

#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/runs.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

// How long a finished level's split stays up in the next one.
constexpr int SPLIT_SHOWN_FRAMES = 300;

int PlayersInGame() {
  int n = 0;
  for (int p = 0; p < PLAYERS; ++p) n += gs.playerControl[p] != CONTROL_NONE;
  return n;
}

bool AnyHit() {
  for (const KeySet& k : gSettings.keys)
    if (KeyHit(k.jump) > 0 || KeyHit(k.jump2) > 0) return true;
  return KeyHit(VK_RETURN) > 0 || KeyHit(VK_ESCAPE) > 0 || JoyHit(0, 0) > 0;
}

}  // namespace

void StartSplits() {
  ss.splitShown = gSettings.splitTimer ? 1 : 0;
  ss.splitGameFrames = 0;
  std::memset(ss.splitFrames, 0, sizeof ss.splitFrames);
  ss.splitLast = 0;
  ss.splitShowFor = 0;
}

void SplitLevelBegins() { ss.splitLevelFrames = 0; }

void CountSplitFrame() {
  ss.splitLevelFrames += 1;
  ss.splitGameFrames += 1;
  if (ss.splitShowFor > 0) ss.splitShowFor -= 1;
}

void SplitLevelDone(int level) {
  if (level < 1 || level > LEVEL_COUNT) return;
  ss.splitFrames[level - 1] = ss.splitLevelFrames;
  if (!ss.splitShown) return;
  ss.splitLast = level;
  ss.splitLastBest = BestSplit(level, PlayersInGame());
  ss.splitShowFor = SPLIT_SHOWN_FRAMES;
  SaveSplit(level, PlayersInGame(), ss.splitLevelFrames);
}

bool BeginSplitsTable() {
  if (!ss.splitShown) return false;
  ss.splitShown = 0;  // shown once
  // A row counts only when every level of it was played in this game.
  for (int r = 0; r < SPLIT_ROWS; ++r) {
    const int first = r < ZONES ? 10 * r + 1 : r == ZONES ? FINAL_LEVEL : 1;
    const int last = r < ZONES ? 10 * r + 10 : FINAL_LEVEL;
    int sum = 0;
    for (int l = first; l <= last && sum >= 0; ++l) sum = ss.splitFrames[l - 1] > 0 ? sum + ss.splitFrames[l - 1] : -1;
    ss.splitRow[r] = sum > 0 ? sum : 0;
    ss.splitRowBest[r] = BestSplitRow(r, PlayersInGame());
  }
  SaveSplitRows(ss.splitRow, PlayersInGame());
  BeginScreen(SCREEN_SPLITS);
  BeginFade();
  return true;
}

// Shown until a jump, Enter or Escape, then faded out.
FrameEnd SplitsFrame() {
  if (ss.fadePhase == 2) {
    Continue(FLOW_AFTER_SPLITS);
    return FRAME_NEXT;
  }
  if (ss.fadePhase == 0 && ss.fadeAlpha <= 0.0f && ss.screenFrame > 40 && AnyHit()) ss.fadePhase = 1;
  StepFade(0.04f, [](float) { return false; });
  if (ss.fadeAlpha < 0.0f && ss.fadePhase == 0) ss.fadeAlpha = 0.0f;
  DrawSplitsScreen();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}
