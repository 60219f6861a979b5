// Players: record, input, movement, motion, terrain collision, damage.
#pragma once

enum PlayerStateCode {
  PLAYER_OUT = -1, PLAYER_STAND = 0, PLAYER_IDLE = 1, PLAYER_LOOK_UP = 2, PLAYER_LOOK_DOWN = 3,
  PLAYER_RUN = 4, PLAYER_SPRINT = 5, PLAYER_PUSH = 6, PLAYER_JUMP = 7, PLAYER_ROLL = 8,
  PLAYER_SPRUNG = 9, PLAYER_SKID = 10, PLAYER_BALANCE = 11, PLAYER_DYING = 12,
  PLAYER_HURT_BACK = 13, PLAYER_HURT_AHEAD = 14, PLAYER_RESPAWN = 99,
};
enum ControlCode { CONTROL_NONE = -1, CONTROL_KEYS_A = 10, CONTROL_KEYS_B = 11 };
enum DirCode {
  DIR_NONE = 0, DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 3, DIR_DOWN = 4, DIR_UP_LEFT = 5,
  DIR_UP_RIGHT = 6, DIR_DOWN_LEFT = 7, DIR_DOWN_RIGHT = 8,
};
enum FacingCode { FACING_LEFT = 0, FACING_RIGHT = 33 };
constexpr int PACE_STOP = 20;
constexpr int PACE_TOP = 5;

void NewGamePlayers();           // new-game values for all four (playerControl kept)
// Once the first level of a game is known (a direct start or a save may put
// it past level 1): everyone stands where that level starts, even those not
// in play yet.
void PlaceNewGamePlayers();
void LevelStartPlayers();        // steps 1-3 of the level start
void ReadPlayerInput(int p);
void UpdatePlayer(int p);
void MovePlayer(int p);
void CollidePlayerTerrain(int p);
bool ProbeTerrain(int px, int py);
void HurtPlayer(int p, int hazardCentreX);
