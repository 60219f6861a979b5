// A player meets the terrain at one column, the body's centre: the foot
// pixel and the one below it, tested against the tile masks. Nothing stops
// a player sideways; the masks only shape the surfaces he stands on.
#include <algorithm>

#include "audio/audio.h"
#include "game/assets.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "player/internal.h"

using namespace player;

namespace {

// The cell a level pixel falls into, held inside the map.
int CellColumn(int px) { return std::clamp(px / 32, 0, LEVEL_COLUMNS - 1); }
int CellRow(int py) { return std::clamp(py / 32, 0, LEVEL_ROWS - 1); }

// Skipped while a scripted movement carries the player through the terrain.
bool Untested(int p) {
  const int st = gs.playerState[p];
  const int t = gs.playerTimer[p];
  return (st == PLAYER_JUMP && t <= 30) || st == PLAYER_OUT || st == PLAYER_SPRUNG ||
         st == PLAYER_RESPAWN || st == PLAYER_DYING ||
         ((st == PLAYER_HURT_BACK || st == PLAYER_HURT_AHEAD) && t < 70);
}

void StartJump(int p) {
  const int st = gs.playerState[p];
  if (st == PLAYER_RUN || st == PLAYER_SPRINT || st == PLAYER_PUSH || st == PLAYER_ROLL ||
      st == PLAYER_SKID) {
    StartRunningJump(p);
    int& pace = gs.playerPace[p];
    const int dir = gs.playerDir[p];
    const bool forward = gs.playerFacing[p] == FACING_LEFT ? (dir == DIR_LEFT || dir == DIR_UP_LEFT)
                                                          : (dir == DIR_RIGHT || dir == DIR_UP_RIGHT);
    // Pressing on as the jump starts carries more speed into it.
    if (forward) pace -= pace < 15 ? 2 : 1;
    PlayEffect(SFX_JUMP, p);
  } else if (st == PLAYER_STAND || st == PLAYER_IDLE || st == PLAYER_LOOK_UP ||
             st == PLAYER_LOOK_DOWN) {
    gs.playerPace[p] = PACE_STOP;
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_JUMP;
    gs.playerBallTick[p] = 0;
    gs.playerStraightUp[p] = 1;
    PlayEffect(SFX_JUMP, p);
  }
}

// Standing exactly on the surface: landing, springs and the jump start.
void OnSurface(int p, int k) {
  if (gs.playerState[p] == PLAYER_JUMP) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = gs.playerPace[p] == PACE_STOP ? PLAYER_STAND : PLAYER_RUN;
  }
  if (gs.levelMap[k] == TILE_SPRING) {
    gs.playerState[p] = PLAYER_SPRUNG;
    gs.playerTimer[p] = 0;
    PlayEffect(SFX_SPRING, p);
    if (gs.playerPace[p] == PACE_STOP) gs.playerStraightUp[p] = 1;
    // The spring stays down until the tiles spring back.
    gs.levelMap[k] = TILE_SPRING_PRESSED;
    if (k + LEVEL_COLUMNS < LEVEL_CELLS) gs.levelMap[k + LEVEL_COLUMNS] = TILE_SPRING_BASE_PRESSED;
  }
  // The latch is set near the top of a held jump, so a control held
  // through the landing does not jump again.
  if (gs.playerJumpHeld[p] == 1 && gs.playerJumpLatch[p] == 0) StartJump(p);
}

// Hazard tiles: rings are the shield, with a random knock either way.
void TouchTile(int p, int k) {
  const int kind = gs.levelMap[k];
  if (gs.playerInvuln[p] == 0 && gs.cheatMode == 0 && gs.assistNoDamage == 0 && IsHazardTile(kind)) {
    gs.playerState[p] = Rand(PLAYER_HURT_BACK, PLAYER_HURT_AHEAD);
    gs.playerTimer[p] = 0;
    LoseRingsOrDie(p);
  }
  if (gs.levelMap[k] == TILE_SINKING) gs.levelMap[k] = TILE_SINKING_PRESSED;
}

}  // namespace

bool ProbeTerrain(int px, int py) {
  const int c = CellColumn(px), r = CellRow(py);
  const int kind = gs.levelMap[c + LEVEL_COLUMNS * r];
  if (kind < 0 || kind >= TILE_KINDS) return false;
  return PixelOverlap(imgProbe, px, py, 0, imgTileMasks, 32 * c, 32 * r, kind + TILE_KINDS * gs.tileSet);
}

void CollidePlayerTerrain(int p) {
  if (!ValidPlayer(p) || Untested(p)) return;
  const int px = gs.playerX[p] + 22;
  const int gy = gs.playerY[p] + 45;
  const bool foot = ProbeTerrain(px, gy - 1);
  const bool ground = ProbeTerrain(px, gy);
  const int c = CellColumn(px);
  const int k = c + LEVEL_COLUMNS * CellRow(gy);

  if (!foot && !ground) gs.playerY[p] += 4;  // gravity: a fixed fall
  if (foot) gs.playerY[p] -= 1;              // climbs out, and up slopes
  if (!foot && ground) OnSurface(p, k);
  if ((foot || ground) && gs.playerState[p] < PLAYER_DYING) TouchTile(p, k);

  const int into = px - 32 * c;
  if (gs.playerState[p] == PLAYER_STAND &&
      ((gs.levelMap[k] == TILE_LEDGE_LEFT && gs.playerFacing[p] == FACING_LEFT && into < 10) ||
       (gs.levelMap[k] == TILE_LEDGE_RIGHT && gs.playerFacing[p] == FACING_RIGHT && into > 22)))
    gs.playerState[p] = PLAYER_BALANCE;

  if (gs.playerState[p] != PLAYER_JUMP) {
    if (foot || ground) {
      gs.playerAirTime[p] = 0;
    } else if (++gs.playerAirTime[p] > 25) {
      // Off the ground too long: a fall, in the ball pose just past the rise.
      gs.playerAirTime[p] = 0;
      gs.playerState[p] = PLAYER_JUMP;
      gs.playerTimer[p] = 26;
    }
  }
}
