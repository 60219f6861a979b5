// Every family of codes the subsystems share, named once, and the rules on
// level numbers that more than one subsystem asks.
#pragma once

// ---- level end (levelEnd) -----------------------------------------------------
enum LevelEndCode { LEVEL_PLAYING = 0, LEVEL_QUIT = 1, LEVEL_COMPLETE = 2, LEVEL_NO_PLAYERS = 3,
                    LEVEL_GAME_DONE = 4 };

// ---- players (playerState, playerControl, playerDir, playerFacing) -----------
enum PlayerStateCode {
  PLAYER_OUT = -1, PLAYER_STAND = 0, PLAYER_IDLE = 1, PLAYER_LOOK_UP = 2, PLAYER_LOOK_DOWN = 3,
  PLAYER_RUN = 4, PLAYER_SPRINT = 5, PLAYER_PUSH = 6, PLAYER_JUMP = 7, PLAYER_ROLL = 8,
  PLAYER_SPRUNG = 9, PLAYER_SKID = 10, PLAYER_BALANCE = 11, PLAYER_DYING = 12,
  PLAYER_HURT_BACK = 13, PLAYER_HURT_AHEAD = 14, PLAYER_RESPAWN = 99,
};
// Joystick ports are 0-9; the two keyboard sets follow.
enum ControlCode { CONTROL_NONE = -1, CONTROL_KEYS_A = 10, CONTROL_KEYS_B = 11 };
enum DirCode {
  DIR_NONE = 0, DIR_LEFT = 1, DIR_RIGHT = 2, DIR_UP = 3, DIR_DOWN = 4, DIR_UP_LEFT = 5,
  DIR_UP_RIGHT = 6, DIR_DOWN_LEFT = 7, DIR_DOWN_RIGHT = 8,
};
enum FacingCode { FACING_LEFT = 0, FACING_RIGHT = 33 };

// ---- sound effects (the index into sfx) --------------------------------------
enum Effect {
  SFX_START = 0, SFX_SPRING = 1, SFX_SPIN = 2, SFX_SPIKE = 3, SFX_SLIDE = 4, SFX_SHOOT = 5,
  SFX_RINGOUT = 6, SFX_RING = 7, SFX_RETURN = 8, SFX_POP = 9, SFX_JUMP = 10, SFX_DEFEAT = 11,
  SFX_ALLRINGS = 12, SFX_1UP = 13, SFX_APPEAR = 14, SFX_BOSSHIT = 15,
};

// ---- rules on level numbers ---------------------------------------------------
// The boss levels: every tenth, and the final level.
constexpr bool IsBossLevel(int level) { return (level % 10 == 0 && level >= 10 && level <= 60) || level == 61; }
