// The status display: a block per player in the game (face, lives, rings),
// the zone clock at the top, and the level banner that slides in and out at
// the start of a level.
#include <algorithm>

#include "game/assets.h"
#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int DIGIT_LIVES_SIGN = 10;
constexpr int DIGIT_CLOCK_COLON = 11;
constexpr int DIGIT_ADVANCE = 8;

// Block positions in the 640 x 480 mode by how many players are in the
// game, in index order of those players (four players: by index).
struct Pos {
  int x, y;
};
constexpr Pos kBlocks640[4][4] = {
    {{4, 4}},
    {{4, 4}, {4, 244}},
    {{4, 4}, {4, 164}, {4, 324}},
    {{4, 4}, {581, 4}, {4, 244}, {581, 244}},
};

// A dark glassy strip under a block, so the status reads over any zone:
// half see-through, its corners rounded, a light rule along the top. Drawn
// in the playfield's tint, which it then restores.
void DrawBacking(int x, int y, int w, int h) {
  const int b = gs.screenBrightness;
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.55f);
  SetColour(6, 8, 26);
  DrawRect(x + 1, y, w - 2, h);
  DrawRect(x, y + 1, 1, h - 2);
  DrawRect(x + w - 1, y + 1, 1, h - 2);
  SetAlpha(0.6f);
  SetColour(170, 180, 230);
  DrawRect(x + 2, y, w - 4, 1);
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(b, b, b);
}

void DrawPlayerBlock(int i, int bx, int by) {
  DrawBacking(bx - 3, by - 2, 62, 43);
  DrawFrame(imgFace, bx, by, i);
  DrawFrame(imgDigits, bx + 26, by + 9, DIGIT_LIVES_SIGN);
  DrawFrame(imgDigits, bx + 34, by + 9, std::clamp(gs.playerLives[i], 0, 9));
  // the ring icon, a badge unlike the rings to be collected; the table's
  // ring without it
  if (imgStatusRing)
    DrawFrame(imgStatusRing, bx + 14, by + 23, i);
  else
    DrawFrame(imgRings, bx + 14, by + 23, 4 * i);

  const int rings = std::clamp(gs.playerRings[i], 0, 999);
  if (rings == 0) {
    // No rings: the 0 blinks, 60 frames shown and 15 hidden each second.
    if (gs.clockFrame < 60) DrawFrame(imgDigits, bx + 34, by + 26, 0);
    return;
  }
  int digits[3];
  int n = 0;
  for (int v = rings; v > 0; v /= 10) digits[n++] = v % 10;
  for (int k = 1; k <= n; ++k) DrawFrame(imgDigits, bx + 26 + DIGIT_ADVANCE * k, by + 26, digits[n - k]);
}

void DrawZoneClock() {
  const int shift = gs.screenWidth == 640 ? 0 : 192;
  DrawBacking(276 + shift, 9, 90, 19);
  DrawFrame(imgTime, 281 + shift, 13, 0);
  DrawFrame(imgDigits, 321 + shift, 13, gs.clockMinutes / 10);
  DrawFrame(imgDigits, 329 + shift, 13, gs.clockMinutes % 10);
  DrawFrame(imgDigits, 337 + shift, 13, DIGIT_CLOCK_COLON);
  DrawFrame(imgDigits, 345 + shift, 13, gs.clockSeconds / 10);
  DrawFrame(imgDigits, 353 + shift, 13, gs.clockSeconds % 10);
}

// The zone's name strip; the final level has a name of its own.
int BannerZone(int level) { return level >= FINAL_LEVEL ? ZONES : ZoneOf(level); }

}  // namespace

// Each zone's name strip has its own width; this moves the banner so the
// name and the act circle sit together in the middle.
int LevelBannerShift() {
  static constexpr int kZoneShift[ZONES + 1] = {-7, -35, 0, -15, -8, 0, -47};
  const int zone = BannerZone(gs.levelNumber);
  return (gs.screenWidth == 640 ? 0 : 192) + kZoneShift[zone];
}

void DrawStatusDisplay() {
  if (gs.screenWidth == 640) {
    int order[PLAYERS];
    const int inGame = render::PlayersInGame(order);
    for (int k = 0; k < inGame; ++k) {
      const Pos& at = kBlocks640[inGame - 1][k];
      DrawPlayerBlock(order[k], at.x, at.y);
    }
  } else {
    // Every player keeps a fixed slot along the top.
    for (int i = 0; i < PLAYERS; ++i)
      if (gs.playerState[i] >= 0) DrawPlayerBlock(i, 67 + 277 * i, 4);
  }
  DrawZoneClock();
}

void DrawLevelBanner() {
  if (gs.bannerTimer >= BANNER_GONE || gs.levelEnd != 0) return;
  const int y0 = gs.screenWidth == 640 ? 168 : 298;
  const int level = gs.levelNumber;
  const int zone = BannerZone(level);
  DrawFrame(imgCircle, gs.bannerCircleX, y0, 0);
  DrawFrame(imgLevelName, gs.bannerNameX, y0 + 12, zone);
  if (level >= FINAL_LEVEL) return;
  const int act = level - 10 * zone;
  if (act >= 1 && act <= 9) {
    DrawFrame(imgDigitsBig, gs.bannerCircleX + 34, y0 + 30, act);
  } else if (act == 10) {
    DrawFrame(imgDigitsBig, gs.bannerCircleX + 27, y0 + 30, 1);
    DrawFrame(imgDigitsBig, gs.bannerCircleX + 42, y0 + 30, 0);
  }
}
