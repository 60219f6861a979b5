// What the world's dangers do to a player, and what a ball does to them:
// contacts with enemies, fireballs and the boss's spike, being hurt, dying,
// coming back and running out of lives.
#include "audio/audio.h"
#include "game/assets.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "player/internal.h"

using namespace player;

namespace {

bool OutOfAction(int p) { return gs.playerState[p] >= PLAYER_DYING; }

bool Harmless(int p) { return gs.playerInvuln[p] != 0 || gs.cheatMode == 1 || gs.assistNoDamage == 1; }

bool Touches(int p, int image, int x, int y, int frame) {
  return PixelOverlap(imgPlayer[p], gs.playerX[p], gs.playerY[p], DrawnFrame(p), image, x, y, frame);
}

// A jump that lands on something starts its rise again, a little slower.
void Bounce(int p) {
  StartRunningJump(p);
  gs.playerPace[p] -= 2;
}

void TouchEnemies(int p) {
  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    if (OutOfAction(p)) return;
    const int kind = gs.enemyKind[j];
    if (kind < 0 || kind > BOSS_KIND) continue;
    const int image = imgEnemy[kind];
    if (!Touches(p, image, gs.enemyX[j], gs.enemyY[j], gs.enemyFrame[j] + gs.enemyFacing[j])) continue;
    const int st = gs.playerState[p];
    if (st == PLAYER_JUMP || st == PLAYER_ROLL) {
      if (kind == BOSS_KIND) HitBoss();
      else DestroyEnemy(j, p);
      // No bounce off a boss that is already reeling from an earlier hit.
      const bool bossHere = gs.enemyKind[j] == BOSS_KIND;
      if ((!bossHere || (gs.enemyState[j] == BOSS_HIT && gs.bossHitTimer == 0)) && st == PLAYER_JUMP)
        Bounce(p);
    } else {
      const bool bossDown =
          kind == BOSS_KIND && (gs.enemyState[j] == BOSS_HIT || gs.enemyState[j] == BOSS_ESCAPE);
      if (!bossDown && !Harmless(p)) HurtPlayer(p, gs.enemyX[j] + ImageWidth(image) / 2);
    }
  }
}

void TouchFireballs(int p) {
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    if (OutOfAction(p) || Harmless(p)) return;
    if (gs.fireballDir[j] == SLOT_FREE) continue;
    if (!Touches(p, imgFireball, gs.fireballX[j], gs.fireballY[j], 0)) continue;
    HurtPlayer(p, gs.fireballX[j] + 6);
    FreeFireball(j);
  }
}

void TouchSpike(int p) {
  if (OutOfAction(p) || Harmless(p)) return;
  if (gs.enemyKind[BOSS_SLOT] != BOSS_KIND || gs.enemyState[BOSS_SLOT] == BOSS_ESCAPE) return;
  const int xo = gs.enemyFacing[BOSS_SLOT] == 1 ? 30 : 22;
  const int x = gs.enemyX[BOSS_SLOT] + xo;
  if (Touches(p, imgBoss[2], x, gs.enemyY[BOSS_SLOT] + gs.spikeDrop, 0)) HurtPlayer(p, x + 6);
}

}  // namespace

namespace player {

void CountInvulnerability(int p) {
  if (gs.playerInvuln[p] > 0) {
    gs.playerInvuln[p] += 1;
    if (gs.playerInvuln[p] > 300) gs.playerInvuln[p] = 0;
  }
}

// Below the level is always a death, whatever protects the player; with the
// no-damage assist it keeps its rings and costs no life (DyingRule).
void CheckFallingOut(int p) {
  const int st = gs.playerState[p];
  if (st == PLAYER_OUT || st == PLAYER_DYING || gs.playerY[p] <= 890) return;
  if (gs.assistNoDamage != 1) {
    if (gs.playerRings[p] > 0) DropRings(p, gs.playerRings[p]);
    gs.playerRings[p] = 0;
  }
  gs.playerState[p] = PLAYER_DYING;
  gs.playerTimer[p] = 0;
  PlayEffect(SFX_DEFEAT, p);
}

void TestContacts(int p) {
  TouchEnemies(p);
  TouchFireballs(p);
  TouchSpike(p);
}

void DyingRule(int p) {
  gs.lastDeathX = gs.playerX[p];
  gs.playerFrame[p] = 32;
  gs.playerTimer[p] += 1;
  // The leap has carried the player out through the bottom of the level.
  if (gs.playerTimer[p] > 100 && gs.playerY[p] > 800) {
    if (gs.cheatMode != 1 && gs.assistNoDamage != 1) gs.playerLives[p] -= 1;
    gs.playerTimer[p] = 0;
    if (gs.playerLives[p] < 1) {
      gs.playerState[p] = PLAYER_OUT;
    } else {
      gs.playerState[p] = PLAYER_RESPAWN;
      gs.playerPace[p] = PACE_STOP;
      PlayEffect(SFX_RETURN, p);
      gs.playerInvuln[p] = 1;
    }
  }
}

void HurtRule(int p) {
  gs.playerFrame[p] = 31;
  gs.playerTimer[p] += 1;
  gs.playerInvuln[p] = 1;  // held while the knockback lasts
  if (gs.playerTimer[p] > 80) Stand(p);
}

void LoseRingsOrDie(int p) {
  if (gs.playerRings[p] <= 0) {
    gs.playerState[p] = PLAYER_DYING;
    gs.playerTimer[p] = 0;
    PlayEffect(SFX_DEFEAT, p);
  } else {
    DropRings(p, gs.playerRings[p]);
    PlayEffect(SFX_SPIKE, p);
  }
}

}  // namespace player

void HurtPlayer(int p, int hazardCentreX) {
  if (!ValidPlayer(p)) return;
  gs.playerTimer[p] = 0;
  // Knocked away from the hazard's centre; dead centre counts as right of it.
  const bool knockRight = gs.playerX[p] + 22 >= hazardCentreX;
  const bool facingRight = gs.playerFacing[p] == FACING_RIGHT;
  gs.playerState[p] = knockRight == facingRight ? PLAYER_HURT_AHEAD : PLAYER_HURT_BACK;
  LoseRingsOrDie(p);
}
