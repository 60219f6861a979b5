// The player record: new-game and level-start values.
#include "player/internal.h"

namespace {

// Everything a fresh start resets except the lives, state and device.
void ResetRecord(int p, int startY) {
  gs.playerDir[p] = DIR_NONE;
  gs.playerJumpHeld[p] = 0;
  gs.playerFrame[p] = 0;
  gs.playerTimer[p] = 0;
  gs.playerPace[p] = PACE_STOP;
  gs.playerPaceTick[p] = 0;
  gs.playerBallTick[p] = 0;
  gs.playerStraightUp[p] = 0;
  gs.playerJumpLatch[p] = 0;
  gs.playerX[p] = PlayerStartX(p);
  gs.playerY[p] = startY;
  gs.playerStepTick[p] = 0;
  gs.playerAirTime[p] = 0;
  gs.playerInvuln[p] = 0;
  gs.playerLook[p] = 0;
  gs.playerRings[p] = 0;
}

int LevelStartY() { return PlayerStartY(gs.levelNumber); }

}  // namespace

int PlayerStartX(int p) { return 400 + 60 * p; }

// The final level's floor is two rows higher.
int PlayerStartY(int level) { return level == FINAL_LEVEL ? 627 : 691; }

void NewGamePlayers() {
  for (int p = 0; p < PLAYERS; ++p) {
    ResetRecord(p, 691);
    gs.playerState[p] = PLAYER_OUT;
    gs.playerLives[p] = 3 + gs.assistExtraLives;
  }
}

void PlaceNewGamePlayers() {
  for (int p = 0; p < PLAYERS; ++p) gs.playerY[p] = LevelStartY();
}

void LevelStartPlayers() {
  static constexpr int kFacing[PLAYERS] = {FACING_RIGHT, FACING_RIGHT, FACING_LEFT, FACING_LEFT};
  const int startY = LevelStartY();
  for (int p = 0; p < PLAYERS; ++p) {
    gs.playerFacing[p] = kFacing[p];
    if (gs.playerState[p] != PLAYER_OUT) {
      ResetRecord(p, startY);
      gs.playerState[p] = PLAYER_OUT;
    }
  }
  // A joined player who ran out of lives comes back too, as it left.
  for (int p = 0; p < PLAYERS; ++p)
    if (gs.playerControl[p] != CONTROL_NONE) gs.playerState[p] = PLAYER_STAND;
}

void TakeOutOfPlay(int p) {
  if (!player::ValidPlayer(p)) return;
  gs.playerState[p] = PLAYER_OUT;
  gs.playerLives[p] = 0;
  gs.playerRings[p] = 0;
  gs.playerControl[p] = CONTROL_NONE;
}
