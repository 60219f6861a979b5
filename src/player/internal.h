// Helpers shared by the player files. Everything a player is lives in gs;
// nothing here keeps state of its own.
#pragma once

#include "game/state.h"
#include "player/player.h"

namespace player {

inline bool ValidPlayer(int p) { return p >= 0 && p < PLAYERS; }

inline bool Leftward(int dir) { return dir == DIR_LEFT || dir == DIR_UP_LEFT || dir == DIR_DOWN_LEFT; }
inline bool Rightward(int dir) { return dir == DIR_RIGHT || dir == DIR_UP_RIGHT || dir == DIR_DOWN_RIGHT; }

// The pure horizontal direction against the way the player faces.
inline bool Opposite(int p) {
  const int dir = gs.playerDir[p];
  return (gs.playerFacing[p] == FACING_RIGHT && dir == DIR_LEFT) ||
         (gs.playerFacing[p] == FACING_LEFT && dir == DIR_RIGHT);
}

// Back on both feet at the slowest pace.
inline void Stand(int p) {
  gs.playerTimer[p] = 0;
  gs.playerState[p] = PLAYER_STAND;
  gs.playerPace[p] = PACE_STOP;
}

// Into the ball from a running start (also the bounce off an enemy): the
// ball keeps at most pace 15.
inline void StartRunningJump(int p) {
  if (gs.playerPace[p] >= 18) gs.playerPace[p] = 15;
  gs.playerTimer[p] = 0;
  gs.playerState[p] = PLAYER_JUMP;
  gs.playerBallTick[p] = 0;
  gs.playerStraightUp[p] = 0;
}

// The drawn frame: the facing picks the half of the strip.
inline int DrawnFrame(int p) { return gs.playerFrame[p] + gs.playerFacing[p]; }

// Damage steps run from UpdatePlayer (damage.cpp).
void CountInvulnerability(int p);
void CheckFallingOut(int p);
void TestContacts(int p);
void DyingRule(int p);
void HurtRule(int p);

// Shared by the spring throw and the respawn rise (movement.cpp).
void SprungRule(int p);

// A hurt player's rings are his shield: he drops them, or dies without any.
void LoseRingsOrDie(int p);

}  // namespace player
