// Time attack's pictures: the level choice, the run's clock over play, the
// ghost of the best run, the input display and the results. Times are drawn
// from frames at 75 a second, as m:ss.cc in the status digits.
#include <cstdio>

#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int DIGIT_COLON = 11;
constexpr int DIGIT_W = 8;

int OffsetX() { return (gs.screenWidth - 640) / 2; }
int OffsetY() { return gs.screenWidth == 640 ? 0 : 144; }

void Centred(const char* text, int y) { DrawCardText(text, (gs.screenWidth - CardTextWidth(text)) / 2, y); }

// The digits of m:ss.cc (minutes as many as needed) starting at x; returns
// the width drawn.
int DrawTime(int frames, int x, int y) {
  if (frames < 0) frames = 0;
  const int minutes = frames / 4500, seconds = frames / 75 % 60, hundredths = frames % 75 * 100 / 75;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", minutes);
  int at = x;
  for (const char* c = digits; *c; ++c, at += DIGIT_W) DrawFrame(imgDigits, at, y, *c - '0');
  DrawFrame(imgDigits, at, y, DIGIT_COLON);
  at += DIGIT_W;
  DrawFrame(imgDigits, at, y, seconds / 10);
  DrawFrame(imgDigits, at + DIGIT_W, y, seconds % 10);
  at += 2 * DIGIT_W;
  DrawRect(at + 2, y + 9, 2, 2);  // the point before the hundredths
  at += 6;
  DrawFrame(imgDigits, at, y, hundredths / 10);
  DrawFrame(imgDigits, at + DIGIT_W, y, hundredths % 10);
  return at + 2 * DIGIT_W - x;
}

int TimeWidth(int frames) {
  int minuteDigits = 1;
  for (int m = frames / 4500; m >= 10; m /= 10) ++minuteDigits;
  return minuteDigits * DIGIT_W + DIGIT_W + 2 * DIGIT_W + 6 + 2 * DIGIT_W;
}

// A label in card text and a time after it, the two centred together.
void LabelledTime(const char* label, int frames, int y) {
  const int gap = 12;
  const int w = CardTextWidth(label) + gap + (frames == RUN_NO_TIME ? CardTextWidth("NONE") : TimeWidth(frames));
  const int x = (gs.screenWidth - w) / 2;
  DrawCardText(label, x, y);
  const int tx = x + CardTextWidth(label) + gap;
  if (frames == RUN_NO_TIME)
    DrawCardText("NONE", tx, y);
  else
    DrawTime(frames, tx + 1, y + 3);
}

void DarkBox(int x, int y, int w, int h) {
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.85f);
  SetColour(4, 6, 24);
  DrawRect(x, y, w, h);
  render::NormalDrawing();
}

// A label and a number in the big digits, centred together.
void LabelledNumber(const char* label, int n, int y) {
  char digits[12];
  const int count = std::snprintf(digits, sizeof digits, "%d", n);
  const int gap = 14, advance = 16;
  const int w = CardTextWidth(label) + gap + count * advance;
  const int x = (gs.screenWidth - w) / 2;
  DrawCardText(label, x, y + 4);
  for (int i = 0; i < count; ++i) DrawFrame(imgDigitsBig, x + CardTextWidth(label) + gap + i * advance, y, digits[i] - '0');
}

// The zone's name strip and the level's circle, as the level's banner
// shows them, side by side around the centre.
void DrawLevelTitle(int level, int y) {
  const int zone = level >= FINAL_LEVEL ? ZONES : ZoneOf(level);
  const int gap = 12, nameW = 166;
  const int x = (gs.screenWidth - nameW - gap - ImageWidth(imgCircle)) / 2;
  DrawFrame(imgLevelName, x, y + 30, zone);
  const int circleX = x + nameW + gap;
  DrawFrame(imgCircle, circleX, y, 0);
  if (level >= FINAL_LEVEL) return;
  const int act = level - 10 * zone;
  if (act >= 1 && act <= 9) {
    DrawFrame(imgDigitsBig, circleX + 34, y + 30, act);
  } else if (act == 10) {
    DrawFrame(imgDigitsBig, circleX + 27, y + 30, 1);
    DrawFrame(imgDigitsBig, circleX + 42, y + 30, 0);
  }
}

// Green for quicker than the best (or a first time), red for slower.
void SplitColour(int frames, int best) {
  if (best == RUN_NO_TIME || frames < best)
    SetColour(96, 255, 96);
  else if (frames > best)
    SetColour(255, 96, 80);
  else
    SetColour(255, 255, 255);
}

// A signed difference of times, +m:ss.cc or -m:ss.cc.
void DrawDifference(int frames, int best, int x, int y) {
  if (best == RUN_NO_TIME) return;
  const int d = frames - best;
  if (d < 0)
    DrawRect(x, y + 5, 5, 2);
  else {
    DrawRect(x, y + 5, 5, 2);
    DrawRect(x + 1, y + 3, 2, 6);
    DrawRect(x + 2, y + 4, 1, 4);
  }
  DrawTime(d < 0 ? -d : d, x + 8, y);
}

}  // namespace

void DrawSplitTimer() {
  if (!ss.splitShown) return;
  const int shift = gs.screenWidth == 640 ? 0 : 192;
  SetColour(255, 255, 255);
  DrawTime(ss.splitLevelFrames, 300 + shift, 28);
  DrawTime(ss.splitGameFrames, 300 + shift, 41);
  if (ss.splitShowFor > 0 && ss.splitLast > 0) {
    const int frames = ss.splitFrames[ss.splitLast - 1];
    SplitColour(frames, ss.splitLastBest);
    const int w = DrawTime(frames, 300 + shift, 54);
    DrawDifference(frames, ss.splitLastBest, 300 + shift + w + 8, 54);
  }
  SetColour(255, 255, 255);
}

void DrawSplitsScreen() {
  Clear();
  render::NormalDrawing();
  const int ox = OffsetX(), oy = OffsetY();
  Centred("SPLITS", oy + 40);
  static const char* const kRow[SPLIT_ROWS] = {"ZONE 1", "ZONE 2", "ZONE 3", "ZONE 4",
                                               "ZONE 5", "ZONE 6", "FINAL",  "GAME"};
  for (int r = 0; r < SPLIT_ROWS; ++r) {
    const int y = oy + 96 + 36 * r + (r == SPLIT_ROWS - 1 ? 12 : 0);
    render::NormalDrawing();
    DrawCardText(kRow[r], ox + 110, y);
    const int frames = ss.splitRow[r], best = ss.splitRowBest[r];
    if (frames <= 0) {
      DrawCardText("NOT ALL PLAYED", ox + 290, y);
      continue;
    }
    SplitColour(frames, best);
    DrawTime(frames, ox + 290, y + 3);
    if (best == RUN_NO_TIME)
      DrawCardText("FIRST", ox + 420, y);
    else
      DrawDifference(frames, best, ox + 420, y + 3);
  }
  render::NormalDrawing();
  Centred("JUMP TO GO ON", oy + 420);
  render::DrawFadeOverlay(ss.fadeAlpha);
}

void DrawRunChoiceScreen() {
  Clear();
  render::NormalDrawing();
  const int oy = OffsetY();
  Centred("TIME ATTACK", oy + 44);
  LabelledNumber("LEVEL", ss.runLevel, oy + 92);
  DrawLevelTitle(ss.runLevel, oy + 128);
  LabelledNumber(ss.runPlayers == 1 ? "PLAYER" : "PLAYERS", ss.runPlayers, oy + 236);
  LabelledTime("BEST", ss.runBest, oy + 286);
  Centred("LEFT RIGHT LEVEL   UP DOWN PLAYERS", oy + 360);
  Centred("JUMP START   ESCAPE BACK", oy + 388);
  Centred("IN A RUN R RESTARTS", oy + 416);
  render::DrawFadeOverlay(ss.fadeAlpha);
}

void DrawRunClock() {
  const int shift = gs.screenWidth == 640 ? 0 : 192;
  const int w = TimeWidth(ss.runFrame);
  SetColour(255, 255, 255);
  DrawTime(ss.runFrame, 320 + shift - w / 2 + 10, 28);
}

void DrawRunScreen() {
  DrawGameScreen();
  DrawRunClock();
}

void DrawRunPauseScreen() {
  DrawRunScreen();
  DrawPauseSign();
}

void DrawRunResultScreen() {
  DrawGameScreen();
  const int ox = OffsetX(), oy = OffsetY();
  DarkBox(ox + 120, oy + 120, 400, 240);
  char line[64];
  std::snprintf(line, sizeof line, ss.runPlayers == 1 ? "LEVEL %d  %d PLAYER" : "LEVEL %d  %d PLAYERS", ss.runLevel,
                ss.runPlayers);
  Centred(line, oy + 140);
  if (ss.runOutcome == RUN_DONE) {
    LabelledTime("TIME", ss.runFrame, oy + 184);
    std::snprintf(line, sizeof line, "%d FRAMES", ss.runFrame);
    Centred(line, oy + 212);
    if (ss.runNewBest)
      Centred(ss.runSaved ? "A NEW BEST" : "A NEW BEST BUT NOT SAVED", oy + 252);
    else
      LabelledTime("BEST", ss.runBest, oy + 252);
  } else {
    Centred("NOT FINISHED", oy + 196);
    LabelledTime("BEST", ss.runBest, oy + 252);
  }
  Centred("JUMP OR R AGAIN", oy + 300);
  Centred("ESCAPE LEVELS", oy + 326);
  render::DrawFadeOverlay(ss.fadeAlpha);
}

void DrawGhosts() {
  if (!ss.ghostShown) return;
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.35f);
  for (int p = 0; p < PLAYERS; ++p)
    if (ss.ghostFrame[p] >= 0) DrawFrame(imgPlayer[p], ss.ghostX[p], ss.ghostY[p], ss.ghostFrame[p]);
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
}

// Each player in the game: a cross of four cells for the held directions
// and a bar for the jump, lit while held, along the bottom of the screen.
void DrawInputDisplay() {
  if (!ss.inputShown) return;
  static constexpr int kHeld[9][4] = {
      // left, right, up, down by direction code
      {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
      {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1},
  };
  const int h = gs.screenWidth == 640 ? 480 : 768;
  int order[PLAYERS];
  const int inGame = render::PlayersInGame(order);
  for (int k = 0; k < inGame; ++k) {
    const int p = order[k];
    const int d = gs.playerDir[p] >= 0 && gs.playerDir[p] <= 8 ? gs.playerDir[p] : 0;
    const int x = 8 + 64 * k, y = h - 30;
    DarkBox(x - 3, y - 3, 54, 27);
    DrawFrame(imgDigits, x, y + 5, p + 1);
    const int cell[4][2] = {{x + 10, y + 7}, {x + 24, y + 7}, {x + 17, y}, {x + 17, y + 14}};
    SetBlend(BLEND_SOLID);
    for (int c = 0; c < 4; ++c) {
      const int v = kHeld[d][c] ? 255 : 70;
      SetColour(v, v, v);
      DrawRect(cell[c][0], cell[c][1], 6, 6);
    }
    const int j = gs.playerJumpHeld[p] ? 255 : 70;
    SetColour(j, j, j / 3);
    DrawRect(x + 34, y + 4, 12, 12);
  }
  render::NormalDrawing();
}
