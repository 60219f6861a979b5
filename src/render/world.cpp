// The world layers beyond the image table. What is drawn here takes part in
// no contact test and draws no random number: the table's pictures stay
// what the contacts see, and the random stream is the game's.

#include <algorithm>

#include "game/assets.h"
#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/views.h"

namespace render {
namespace {

constexpr int SHIP_FRAMES = 2;

int Cell(int col, int row) {
  if (col < 0 || col >= LEVEL_COLUMNS || row < 0 || row >= LEVEL_CELLS / LEVEL_COLUMNS) return TILE_EMPTY;
  return gs.levelMap[col + LEVEL_COLUMNS * row];
}

// Air below a tile: nothing there, or only a post, which stands in the
// middle of its cell.
bool OpenBelow(int col, int row) {
  const int m = Cell(col, row + 1);
  return m == TILE_EMPTY || m == 5;
}

// The frame of the tile dress that draws kind m at (col, row), or -1 for
// the table's own frame.
int DressFrame(int m, int col, int row) {
  const int variant = col & 3;
  const bool open = OpenBelow(col, row) && row + 1 < LEVEL_CELLS / LEVEL_COLUMNS;
  switch (m) {
    case 0: return open ? 13 : 12;
    case 1: return (open ? 4 : 0) + variant;
    case 2: return open ? 15 : 14;
    case 6: return open ? 16 : -1;
    case 10: return 8 + variant;
    case 16: return open ? 17 : -1;
    default: return -1;
  }
}

// Ledges whose tops players stand on, and slopes, whose lowest row spans
// their cell, cast a shadow into an open cell below.
int ShadowPart(int m) {
  switch (m) {
    case 0: case 17: return 0;
    case 1: case 6: case 11: case 12: case 16: case 18: return 1;
    case 2: case 19: return 2;
    default: return -1;
  }
}

// The top of the ground in a cell, in level pixels, or -1 where a cell
// has no top to stand on.
int GroundTop(int m, int row) {
  switch (m) {
    case TILE_EMPTY: case 5: return -1;
    case 3: case 7: case 8: case 9: case 6: case 16: return 32 * row + 16;
    case 4: return 32 * row + 24;
    default: return 32 * row;
  }
}

void Restore() {
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
}

// The boss's shadow on the first ground below his middle: larger and
// darker the nearer he flies.
void BossShadow(int x, int y) {
  if (!imgBossShadow) return;
  const int cx = x + 32;
  if (cx < 0 || cx >= 32 * LEVEL_COLUMNS) return;
  const int bottom = y + 56;
  for (int row = std::max(0, bottom / 32); row < LEVEL_CELLS / LEVEL_COLUMNS; ++row) {
    const int top = GroundTop(Cell(cx / 32, row), row);
    if (top < bottom) continue;
    const int k = std::clamp((top - bottom) / 64, 0, 3);
    SetBlend(BLEND_SHADE);
    SetAlpha(0.9f - 0.15f * k);
    DrawFrame(imgBossShadow, x, top - 5, k);
    Restore();
    return;
  }
}

// How hurt he is: 0 whole .. 8 beaten.
int Damage() { return 8 - std::clamp(gs.bossHits, 0, 8); }

void BossCracks(int x, int y, int facing) {
  const int d = Damage();
  if (!imgShipCracks || d < 2) return;
  DrawFrame(imgShipCracks, x, y, facing * 3 + (d >= 6 ? 2 : d >= 4 ? 1 : 0));
}

// Puffs out of the engine behind him, each living 75 frames of the clock.
void BossExhaust(int x, int y, int facing) {
  if (!imgBossSmoke) return;
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.75f);
  for (int k = 0; k < 3; ++k) {
    const int age = (gs.clockFrame + 25 * k) % 75;
    const int px = facing == 0 ? x + 64 + age / 3 : x - 16 - age / 3;
    DrawFrame(imgBossSmoke, px, y + 28 - age / 10, 4 + age / 19);
  }
  Restore();
}

// Smoke out of his cracks, one more plume for every hit past the second.
void BossSmoke(int x, int y, int facing) {
  const int plumes = Damage() - 2;
  if (!imgBossSmoke || plumes <= 0) return;
  static constexpr int kFrom[6][2] = {{14, 34}, {40, 40}, {26, 28}, {46, 32}, {20, 44}, {34, 36}};
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.7f);
  for (int k = 0; k < plumes && k < 6; ++k) {
    const int age = (gs.clockFrame * 2 + 29 * k) % 75;
    const int fx = facing == 0 ? kFrom[k][0] : 64 - kFrom[k][0];
    DrawFrame(imgBossSmoke, x + fx - 8 + age / 12, y + kFrom[k][1] - 8 - age / 2, age / 19);
  }
  Restore();
}

}  // namespace

void DrawTiles() {
  const int base = TILE_KINDS * gs.tileSet;
  const int dressBase = TILE_DRESS_FRAMES * gs.tileSet;
  for (int c = 0; c < LEVEL_CELLS; ++c) {
    const int m = gs.levelMap[c];
    if (m == TILE_EMPTY) continue;
    const int col = c % LEVEL_COLUMNS, row = c / LEVEL_COLUMNS;
    const int dress = imgTileDress ? DressFrame(m, col, row) : -1;
    if (dress >= 0)
      DrawFrame(imgTileDress, col * 32, row * 32, dressBase + dress);
    else
      DrawFrame(imgTiles, col * 32, row * 32, m + base);
  }
  if (!imgTileShadow) return;
  SetBlend(BLEND_SHADE);
  SetAlpha(0.85f);
  for (int c = 0; c < LEVEL_CELLS - LEVEL_COLUMNS; ++c) {
    const int part = ShadowPart(gs.levelMap[c]);
    if (part < 0 || gs.levelMap[c + LEVEL_COLUMNS] != TILE_EMPTY) continue;
    const int col = c % LEVEL_COLUMNS, row = c / LEVEL_COLUMNS;
    DrawFrame(imgTileShadow, col * 32, (row + 1) * 32, 3 * gs.tileSet + part);
  }
  Restore();
}

void DrawEnemy(int e) {
  const int kind = gs.enemyKind[e];
  const int frame = gs.enemyFrame[e] + gs.enemyFacing[e];
  const int dressed = imgEnemyZone[kind];
  if (dressed) {
    const int frames = ImageFrames(dressed) / DRESS_LOOKS;
    DrawFrame(dressed, gs.enemyX[e], gs.enemyY[e], DressLook(gs.levelNumber) * frames + frame);
  } else {
    DrawFrame(imgEnemy[kind], gs.enemyX[e], gs.enemyY[e], frame);
  }
}

// Spike, ship, flame, pilot as the table draws them, with his presence
// around them; the spike hangs behind the ship and the pilot sits in front.
void DrawBoss(int slot) {
  const int x = gs.enemyX[slot];
  const int y = gs.enemyY[slot];
  const int facing = gs.enemyFacing[slot];
  const bool hit = gs.enemyState[slot] == BOSS_HIT;
  BossShadow(x, y);
  DrawFrame(imgBoss[2], facing == 0 ? x + 22 : x + 30, y + gs.spikeDrop, 0);
  const int frame = gs.enemyFrame[slot] + facing;
  if (imgShipZone)
    DrawFrame(imgShipZone, x, y, DressLook(gs.levelNumber) * SHIP_FRAMES + frame);
  else
    DrawFrame(imgEnemy[BOSS_KIND], x, y, frame);
  BossCracks(x, y, facing);
  if (hit && imgShipFlash && (gs.bossHitTimer / 3) % 2 == 0) {
    // the hull flashes white while the hit shakes him
    SetBlend(BLEND_LIGHT);
    SetAlpha(0.8f);
    DrawFrame(imgShipFlash, x, y, facing);
    Restore();
  }
  if (!hit) {
    if (facing == 0)
      DrawFrame(imgBoss[1], x + 56, y + 32, PictureRand(0, 2));
    else
      DrawFrame(imgBoss[1], x - 13, y + 32, PictureRand(3, 5));
    BossExhaust(x, y, facing);
  }
  int expression = 0;
  switch (gs.bossFace) {
    case BOSS_FACE_CALM: expression = PictureRand(0, 1); break;
    case BOSS_FACE_MENACE: expression = PictureRand(5, 6); break;
    case BOSS_FACE_HIT: expression = 3; break;
    case BOSS_FACE_ESCAPING: expression = PictureRand(0, 2); break;
    case BOSS_FACE_BEATEN: expression = 4; break;
    default: break;
  }
  DrawFrame(imgBoss[0], x, y, (facing == 1 ? 7 : 0) + expression);
  BossSmoke(x, y, facing);
}

}  // namespace render
