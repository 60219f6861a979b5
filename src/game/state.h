// The whole game state: plain integer tables and scalars, fixed in size,
// held in one trivially copyable value so the game can be copied, compared,
// hashed, dumped and restored in one step. Nothing here is allocated during
// play. Every field is listed once in VZ_STATE_FIELDS; the struct, the JSON
// dump and the hash are all generated from that list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "game/codes.h"

// Pool and table sizes.
constexpr int PLAYERS = 4;
constexpr int LEVEL_CELLS = 768;
constexpr int LEVEL_COLUMNS = 32;
constexpr int LEVEL_ROWS = 24;
constexpr int LEVEL_COUNT = 61;
constexpr int LEVEL_RECORD_SIZE = 1069;
constexpr int RING_SLOTS = 100;
constexpr int ENEMY_SLOTS = 20;
constexpr int FIREBALL_SLOTS = 11;
constexpr int EXPLOSION_SLOTS = 10;
constexpr int SPARKLE_SLOTS = 10;
constexpr int ANIMAL_SLOTS = 20;

// S(name): one 32-bit scalar. A(name, count): a table of count entries.
#define VZ_STATE_FIELDS(S, A)                                                 \
  /* shell: display, level flow, level end */                                 \
  S(screenWidth) S(levelNumber) S(levelEnd) S(screenBrightness) S(cheatMode)  \
  S(emeraldsCollected) S(resumeMark)                                          \
  /* level: the live tile map, ring list and tile animation */               \
  A(levelMap, LEVEL_CELLS) S(tileSet) S(springTimer)                          \
  A(ringX, RING_SLOTS) A(ringY, RING_SLOTS) A(ringOwner, RING_SLOTS)          \
  A(ringHomeX, RING_SLOTS) A(ringHomeY, RING_SLOTS)                           \
  A(ringHomeOwner, RING_SLOTS)                                                \
  /* players */                                                               \
  A(playerControl, PLAYERS) A(playerDir, PLAYERS) A(playerJumpHeld, PLAYERS)  \
  A(playerState, PLAYERS) A(playerTimer, PLAYERS) A(playerFacing, PLAYERS)    \
  A(playerFrame, PLAYERS) A(playerPace, PLAYERS) A(playerPaceTick, PLAYERS)   \
  A(playerBallTick, PLAYERS) A(playerStepTick, PLAYERS)                       \
  A(playerStraightUp, PLAYERS) A(playerJumpLatch, PLAYERS)                    \
  A(playerLook, PLAYERS) A(playerX, PLAYERS) A(playerY, PLAYERS)              \
  A(playerAirTime, PLAYERS) A(playerInvuln, PLAYERS) A(playerLives, PLAYERS)  \
  A(playerRings, PLAYERS) S(lastDeathX)                                       \
  /* world objects: enemies and the boss */                                   \
  A(enemyX, ENEMY_SLOTS) A(enemyY, ENEMY_SLOTS) A(enemyFrame, ENEMY_SLOTS)    \
  A(enemyKind, ENEMY_SLOTS) A(enemyState, ENEMY_SLOTS)                        \
  A(enemyStep, ENEMY_SLOTS) A(enemyAnimTimer, ENEMY_SLOTS)                    \
  A(enemyFacing, ENEMY_SLOTS)                                                 \
  S(spawnInterval) S(maxActiveEnemies) S(enemyQuota) S(spawnTimer)            \
  S(enemiesSpawned)                                                           \
  S(spikeDrop) S(bossFace) S(bossTarget) S(bossHits) S(bossHitTimer)          \
  /* projectiles and effects */                                               \
  A(fireballX, FIREBALL_SLOTS) A(fireballY, FIREBALL_SLOTS)                   \
  A(fireballDir, FIREBALL_SLOTS)                                              \
  A(explosionX, EXPLOSION_SLOTS) A(explosionY, EXPLOSION_SLOTS)               \
  A(explosionFrame, EXPLOSION_SLOTS) A(explosionTimer, EXPLOSION_SLOTS)       \
  A(sparkleX, SPARKLE_SLOTS) A(sparkleY, SPARKLE_SLOTS)                       \
  A(sparkleBase, SPARKLE_SLOTS) A(sparkleStep, SPARKLE_SLOTS) S(sparkleLast)  \
  A(animalX, ANIMAL_SLOTS) A(animalY, ANIMAL_SLOTS)                           \
  A(animalPhase, ANIMAL_SLOTS) A(animalDir, ANIMAL_SLOTS)                     \
  A(animalType, ANIMAL_SLOTS) S(animalsFreed)                                 \
  S(ringAnimTimer) S(ringAnimFrame)                                           \
  /* presentation: sky, zone clock, level banner */                           \
  S(skyScroll) S(skyScrollTimer) S(clockMinutes) S(clockSeconds)              \
  S(clockFrame) S(bannerNameX) S(bannerCircleX) S(bannerTimer)                \
  /* audio: music hand-over */                                                \
  S(musicTrack) S(musicIntroLength) S(musicChannel) S(musicLoopChannel)       \
  S(musicStartTime)

struct GameState {
#define VZ_SCALAR(name) int32_t name;
#define VZ_ARRAY(name, count) int32_t name[count];
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  // The random generator's state (bound to the platform's Rand).
  uint64_t randState;
};
static_assert(std::is_trivially_copyable_v<GameState>);

// The one live game. Tools such as the level checker work on copies.
extern GameState gs;

// Drawing code (src/render/) is compiled with VZ_STATE_READ_ONLY: there the
// live game is seen through a const view, so a write to it does not compile.
#ifdef VZ_STATE_READ_ONLY
#define gs (static_cast<const GameState&>(gs))
#endif

// Zero-fills the state and binds the random generator to gs.randState.
void InitGameState();
// One JSON object, one key per field named as above, plus "frame" and
// "millisecs". No trailing newline.
void WriteStateJson(std::FILE* out, const GameState& state);
// FNV-1a over every field (and the random state), for replay comparisons.
uint64_t HashState(const GameState& state);
