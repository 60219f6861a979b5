// Morbax's ship: enters at an edge, sweeps over its target, dives now and
// then, shakes when struck and escapes upward when out of hit points.
#include "audio/audio.h"
#include "game/state.h"
#include "objects/kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

namespace {

constexpr int kHitFrames = 90;  // the hit state lasts one frame more than this

// Settle with the ship's top 34 or 35 pixels above the target's.
void TrackHeight(int ty) {
  int& y = gs.enemyY[BOSS_SLOT];
  if (y < ty - 35) y += 1;
  if (y > ty - 34) y -= 1;
}

// A dive starts only at a turn, and only from above the target.
void Turn(int sweepState, int ty) {
  gs.enemyState[BOSS_SLOT] = sweepState;
  if (gs.enemyY[BOSS_SLOT] < ty && Chance(5)) gs.enemyState[BOSS_SLOT] = BOSS_CLIMB;
}

void BurstAt(int x, int y) {
  const int ex = x + Rand(-20, 45);
  const int ey = y + Rand(6, 36);
  SpawnExplosion(ex, ey);
}

}  // namespace

void PlaceBoss() {
  const int j = BOSS_SLOT;
  gs.enemyX[j] = -100;
  gs.enemyY[j] = -100;
  gs.enemyFrame[j] = 0;
  gs.enemyKind[j] = BOSS_KIND;
  gs.enemyState[j] = BOSS_PLACED;
  gs.enemyStep[j] = 0;
  gs.enemyAnimTimer[j] = 0;
  gs.enemyFacing[j] = 0;
  gs.spikeDrop = 20;
  gs.bossFace = BOSS_FACE_CALM;
  gs.bossTarget = 0;
  gs.bossHits = 8;
  gs.bossHitTimer = 0;
}

void HitBoss() {
  if (gs.enemyKind[BOSS_SLOT] != BOSS_KIND) return;
  if (gs.enemyState[BOSS_SLOT] < BOSS_HIT) gs.enemyState[BOSS_SLOT] = BOSS_HIT;
}

void objkinds::StepBoss() {
  const int j = BOSS_SLOT;
  int& x = gs.enemyX[j];
  int& y = gs.enemyY[j];
  int& state = gs.enemyState[j];

  // Clock: the spike lowers a pixel every 5 frames.
  gs.enemyAnimTimer[j] += 1;
  if (gs.enemyAnimTimer[j] > 4) {
    gs.enemyAnimTimer[j] = 0;
    gs.spikeDrop += 1;
    if (gs.spikeDrop > 55) gs.spikeDrop = 55;
    gs.bossFace = gs.spikeDrop < 55 ? BOSS_FACE_MENACE : BOSS_FACE_CALM;
  }
  if (gs.levelNumber == FINAL_LEVEL && (state == BOSS_SWEEP_LEFT || state == BOSS_SWEEP_RIGHT) && Chance(51)) {
    if (gs.enemyFacing[j] == 0)
      SpawnFireball(x - 2, y + 26, 5);
    else
      SpawnFireball(x + 54, y + 26, 6);
  }

  // Target: a new one when the old has left the game, and once a minute.
  if (gs.bossTarget < 0 || gs.bossTarget > 3 || gs.playerState[gs.bossTarget] == PLAYER_OUT ||
      (gs.clockSeconds == 4 && gs.clockFrame == 0))
    gs.bossTarget = Rand(0, 3);
  const int tx = gs.playerX[gs.bossTarget];
  const int ty = gs.playerY[gs.bossTarget];

  if (gs.bossHits < 1 && state < BOSS_HIT) {
    gs.bossHits = 0;
    state = BOSS_ESCAPE;
  }

  if (state == BOSS_PLACED) {
    gs.enemyFrame[j] = 0;
    y = Rand(0, 730);
    if (Rand(0, 1) == 0) {
      state = BOSS_SWEEP_LEFT;
      x = LEVEL_WIDTH;
    } else {
      state = BOSS_SWEEP_RIGHT;
      x = -70;
    }
    gs.spikeDrop = 20;
    gs.bossFace = BOSS_FACE_MENACE;
    gs.bossHitTimer = 0;
  }
  if (state == BOSS_SWEEP_LEFT) {
    gs.enemyFacing[j] = 0;
    x -= 1;
    if (x < 0 || x < tx - 19) Turn(BOSS_SWEEP_RIGHT, ty);
    TrackHeight(ty);
  }
  if (state == BOSS_SWEEP_RIGHT) {
    gs.enemyFacing[j] = 1;
    x += 1;
    if (x > 960 || x > tx) Turn(BOSS_SWEEP_LEFT, ty);
    TrackHeight(ty);
  }
  if (state == BOSS_HIT) {
    const int dx = Rand(-2, 1);
    const int dy = Rand(-2, 1);
    x += dx;
    y += dy;
    gs.bossFace = gs.bossHits < 1 ? BOSS_FACE_BEATEN : BOSS_FACE_HIT;
    if (gs.bossHitTimer == 0) {
      gs.bossHits -= 1;
      PlayEffect(SFX_BOSSHIT, x);
      PlayEffect(SFX_SHOOT, x);
      BurstAt(x, y);
    }
    gs.bossHitTimer += 1;
    if (gs.bossHitTimer > kHitFrames) {
      gs.bossHitTimer = 0;
      state = Rand(BOSS_SWEEP_LEFT, BOSS_SWEEP_RIGHT);
    }
  }
  if (state == BOSS_ESCAPE) {
    if (gs.levelNumber == FINAL_LEVEL) gs.enemyFacing[j] = 1;
    if (Chance(10)) {
      PlayEffect(SFX_SHOOT, x);
      BurstAt(x, y);
    }
    gs.bossFace = BOSS_FACE_ESCAPING;
    y -= 2;
    x += gs.enemyFacing[j] == 0 ? -1 : 1;
    if (y < -100 || x < -70 || x > 1030) {
      FreeSlot(j);
      return;
    }
  }
  if (state == BOSS_CLIMB) {
    gs.bossFace = BOSS_FACE_MENACE;
    y -= 2;
    if (y < 100) state = BOSS_DIVE;
  }
  if (state == BOSS_DIVE) {
    gs.bossFace = BOSS_FACE_MENACE;
    if (x > tx) {
      x -= 2;
      gs.enemyFacing[j] = 0;
    }
    if (x < tx - 19) {
      x += 2;
      gs.enemyFacing[j] = 1;
    }
    y += 4;
    if (y > ty + 100 || y > 700) state = Rand(BOSS_SWEEP_LEFT, BOSS_SWEEP_RIGHT);
  }
}
