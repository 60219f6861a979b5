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

// ---- music tracks (musicTrack) --------------------------------------------------
// Tracks 0-6 are an intro and a loop (musicIntro, musicLoop); 7-11 are one
// piece each (musicOther[track - MUSIC_BOSS]).
enum MusicTrack {
  MUSIC_ZONE_FIRST = 0,  // zone z plays track z
  MUSIC_FINAL = 6,       // the final level
  MUSIC_BOSS = 7,
  MUSIC_ZONE_CLEAR = 8,  // a zone's boss beaten
  MUSIC_EMERALD = 9,
  MUSIC_GAME_OVER = 10,
  MUSIC_CREDITS = 11,
};
constexpr int INTRO_TRACKS = 7;  // tracks with an intro and a loop

// ---- tile kinds (levelMap: the frame within a zone's set of TILE_KINDS) -------
enum TileKind {
  TILE_EMPTY = -1,
  TILE_LEDGE_LEFT = 0, TILE_GROUND = 1, TILE_LEDGE_RIGHT = 2,
  TILE_SPRING = 3, TILE_SPRING_PRESSED = 4,
  TILE_SINKING = 11, TILE_SINKING_PRESSED = 12,
  TILE_SPRING_BASE = 13, TILE_SPRING_BASE_PRESSED = 14,
};
constexpr int TILE_KINDS = 20;
// Spike pits (7-9) hurt players and let objects fall through; spiked
// platforms (17-19) hurt players and carry objects like plain ground.
constexpr bool IsSpikePit(int kind) { return kind >= 7 && kind <= 9; }
constexpr bool IsSpikedPlatform(int kind) { return kind >= 17 && kind <= 19; }
constexpr bool IsHazardTile(int kind) { return IsSpikePit(kind) || IsSpikedPlatform(kind); }
// The collision shape of a tile kind: whether pixel (x, y), 0-31 inside the
// tile, is solid. The art tool draws tiledetect.png from this (every tile set
// has the same shapes), and the level tools and tests that need the shapes
// without the picture ask it too.
constexpr bool TileShapeSolid(int kind, int x, int y) {
  switch (kind) {
    case 0: case 1: case 2: case 11: case 12: case 17: case 18: case 19: return y < 16;  // top half
    case 3: case 7: case 8: case 9: return y >= 16;                                      // bottom half
    case 4: return y >= 24;                                                               // pressed spring
    case 6: return x >= 31 - y;                                                           // rising right
    case 16: return x <= y;                                                               // rising left
    case 10: case 13: case 14: case 15: return true;
    default: return false;  // empty, posts, and kinds without a shape
  }
}

// ---- enemy kinds (enemyKind) and the boss's states and faces -----------------
enum EnemyKind {
  ENEMY_WALKER_FIRST = 0, ENEMY_WALKER_LAST = 4,
  ENEMY_LEAPER = 5, ENEMY_DROPPER = 6, ENEMY_HOVERER = 7, ENEMY_DARTER = 8,
  BOSS_KIND = 9,
};
constexpr int ENEMY_KINDS = 10;
constexpr int BOSS_SLOT = 19;  // the boss only ever flies in the last enemy slot

enum BossState {
  BOSS_PLACED = 0, BOSS_SWEEP_LEFT = 1, BOSS_SWEEP_RIGHT = 2, BOSS_HIT = 3, BOSS_ESCAPE = 4,
  BOSS_CLIMB = 5, BOSS_DIVE = 6,
};
// bossFace: which of the pilot's expressions is drawn.
enum BossFace {
  BOSS_FACE_CALM = 0, BOSS_FACE_MENACE = 1, BOSS_FACE_HIT = 2, BOSS_FACE_ESCAPING = 3,
  BOSS_FACE_BEATEN = 4,
};

// ---- empty-slot markers ----------------------------------------------------------
// A free slot holds SLOT_FREE in its kind, frame, state and direction fields;
// positions carry a marker of their own pool.
constexpr int SLOT_FREE = -1;
constexpr int ENEMY_FREE_XY = -100;
constexpr int RING_FREE_XY = -99;     // rings and sparkles
constexpr int FIREBALL_FREE_XY = -1;
constexpr int EXPLOSION_FREE_XY = -1;
constexpr int ANIMAL_FREE = -2;       // every field of a free animal slot

// ---- rules on level numbers ---------------------------------------------------
constexpr int FINAL_LEVEL = 61;
constexpr int ZONES = 6;
// Ten levels a zone; the final level belongs to the last zone.
constexpr int ZoneOf(int level) {
  const int zone = (level - 1) / 10;
  return zone < 0 ? 0 : (zone > ZONES - 1 ? ZONES - 1 : zone);
}
// The tenth level of each zone ends with the boss.
constexpr bool IsZoneBossLevel(int level) { return level % 10 == 0 && level >= 10 && level <= 60; }
// The boss levels: every zone's tenth, and the final level.
constexpr bool IsBossLevel(int level) { return IsZoneBossLevel(level) || level == FINAL_LEVEL; }
// The first level of a zone, where the zone clock starts again.
constexpr bool IsZoneStart(int level) { return level % 10 == 1 && level >= 1 && level <= 51; }
