// The whole game state: plain integer tables and scalars, fixed in size,
// held in one trivially copyable value so the game can be copied, compared,
// hashed, dumped and restored in one step. Nothing here is allocated during
// play. Every field is listed once in VZ_STATE_FIELDS; the struct, the JSON
// dump and the hash are all generated from that list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "game/codes.h"

// Pool and table sizes.
constexpr int PLAYERS = 4;
constexpr int LEVEL_CELLS = 768;
constexpr int LEVEL_COLUMNS = 32;
constexpr int LEVEL_ROWS = 24;
// The level in pixels: LEVEL_COLUMNS x LEVEL_ROWS tiles of 32.
constexpr int LEVEL_WIDTH = LEVEL_COLUMNS * 32;  // 1024
constexpr int LEVEL_HEIGHT = LEVEL_ROWS * 32;    // 768
constexpr int LEVEL_COUNT = 61;
constexpr int LEVEL_RECORD_SIZE = 1069;
constexpr int RING_SLOTS = 100;
constexpr int ENEMY_SLOTS = 20;
constexpr int FIREBALL_SLOTS = 11;
constexpr int EXPLOSION_SLOTS = 10;
constexpr int SPARKLE_SLOTS = 10;
constexpr int ANIMAL_SLOTS = 20;

// The state list: one row a field, in the order of the dump and the hash.
//   S(name, range, owner)                     one 32-bit scalar
//   A(name, count, range, free, freeWhen, owner)  a table of count entries
// range: what the field holds in play, as a test of its value v (entry i of
// state s); free: the marker entry i holds while freeWhen says its slot is
// empty (then the range does not apply; `false` for tables without free
// slots). A pool's key table (the one its freeWhen tests, such as enemyKind)
// is free by its own marker. owner: the module that writes it. The struct,
// the JSON dump, the hash, the range checker (game/ranges.cpp) and the
// freeing of a pool's slot (FreeSlotOf below) are all made from this list.
#define VZ_IF_PLAYER_player(x) x
#define VZ_IF_PLAYER_shell(x)
#define VZ_IF_PLAYER_level(x)
#define VZ_IF_PLAYER_objects(x)
#define VZ_IF_PLAYER_audio(x)

#define VZ_STATE_FIELDS(S, A)                                                                              \
  /* shell: display, level flow, level end */                                                              \
  S(screenWidth, (v == 640 || v == 1024), shell)                                                           \
  /* past the final level only while the game's end is played */                                          \
  S(levelNumber, (In(v, 1, s.levelEnd == LEVEL_GAME_DONE ? FINAL_LEVEL + 1 : FINAL_LEVEL)), shell)         \
  S(levelEnd, (In(v, LEVEL_PLAYING, LEVEL_GAME_DONE)), shell)                                              \
  S(screenBrightness, (In(v, -2000, 1500)), shell)                                                         \
  S(cheatMode, (In(v, 0, 1)), shell)                                                                       \
  S(emeraldsCollected, (In(v, 0, ZONES)), shell)                                                           \
  S(resumeMark, (In(v, 0, 1)), shell)                                                                      \
  /* the assists of the game being played, taken up at its start; 0: off */                                \
  S(assistSpeed, (v == 0 || OneOf(v, {50, 60, 70, 80, 90})), shell)                                        \
  S(assistNoDamage, (In(v, 0, 1)), shell)                                                                  \
  S(assistExtraLives, (In(v, 0, 6)), shell)                                                                \
  /* level: the live tile map, ring list and tile animation */                                             \
  A(levelMap, LEVEL_CELLS, (In(v, TILE_EMPTY, TILE_KINDS - 1)), 0, false, level)                           \
  S(tileSet, (In(v, 0, ZONES)), level)                                                                     \
  S(springTimer, (In(v, 0, 15)), level)                                                                    \
  A(ringX, RING_SLOTS, (In(v, -10, 1018)), RING_FREE_XY, s.ringOwner[i] == SLOT_FREE, objects)             \
  A(ringY, RING_SLOTS, (In(v, -2000, 2000)), RING_FREE_XY, s.ringOwner[i] == SLOT_FREE, objects)           \
  A(ringOwner, RING_SLOTS, (OneOf(v, {SLOT_FREE, 0, 4, 8, 12})), SLOT_FREE,                                \
    s.ringOwner[i] == SLOT_FREE, objects)                                                                  \
  A(ringHomeX, RING_SLOTS, (In(v, 0, 1023)), RING_FREE_XY, s.ringHomeOwner[i] == SLOT_FREE, level)         \
  A(ringHomeY, RING_SLOTS, (In(v, 0, 767)), RING_FREE_XY, s.ringHomeOwner[i] == SLOT_FREE, level)          \
  A(ringHomeOwner, RING_SLOTS, (OneOf(v, {SLOT_FREE, 0, 4, 8, 12})), SLOT_FREE,                            \
    s.ringHomeOwner[i] == SLOT_FREE, objects)                                                              \
  /* players */                                                                                            \
  A(playerControl, PLAYERS, (In(v, CONTROL_NONE, CONTROL_KEYS_B)), 0, false, player)                       \
  A(playerDir, PLAYERS, (In(v, DIR_NONE, DIR_DOWN_RIGHT)), 0, false, player)                               \
  A(playerJumpHeld, PLAYERS, (In(v, 0, 1)), 0, false, player)                                              \
  A(playerState, PLAYERS, (In(v, PLAYER_OUT, PLAYER_HURT_AHEAD) || v == PLAYER_RESPAWN), 0, false, player) \
  A(playerTimer, PLAYERS, (In(v, 0, 100000)), 0, false, player)                                            \
  A(playerFacing, PLAYERS, (v == FACING_LEFT || v == FACING_RIGHT), 0, false, player)                      \
  A(playerFrame, PLAYERS, (In(v, 0, 32)), 0, false, player)                                                \
  A(playerPace, PLAYERS, (In(v, 0, 40)), 0, false, player)                                                 \
  A(playerPaceTick, PLAYERS, (In(v, 0, 20)), 0, false, player)                                             \
  A(playerBallTick, PLAYERS, (In(v, 0, 7)), 0, false, player)                                              \
  A(playerStepTick, PLAYERS, (In(v, 0, 64)), 0, false, player)                                             \
  A(playerStraightUp, PLAYERS, (In(v, 0, 1)), 0, false, player)                                            \
  A(playerJumpLatch, PLAYERS, (In(v, 0, 1)), 0, false, player)                                             \
  A(playerLook, PLAYERS, (In(v, -236, 218)), 0, false, player)                                             \
  A(playerX, PLAYERS, (In(v, -10, 989)), 0, false, player)                                                 \
  A(playerY, PLAYERS, (In(v, -3000, 3000)), 0, false, player)                                              \
  A(playerAirTime, PLAYERS, (In(v, 0, 25)), 0, false, player)                                              \
  A(playerInvuln, PLAYERS, (In(v, 0, 300)), 0, false, player)                                              \
  /* below 0 too: a player who ran out comes back and can die again */                                    \
  A(playerLives, PLAYERS, (In(v, -1000000, 1000000)), 0, false, player)                                    \
  A(playerRings, PLAYERS, (In(v, 0, 100000)), 0, false, player)                                            \
  S(lastDeathX, (In(v, -10, 989)), player)                                                                 \
  /* world objects: enemies and the boss (only ever in BOSS_SLOT) */                                       \
  A(enemyX, ENEMY_SLOTS, (In(v, -200, 1200)), ENEMY_FREE_XY, s.enemyKind[i] == SLOT_FREE, objects)         \
  A(enemyY, ENEMY_SLOTS, (In(v, -200, 1000)), ENEMY_FREE_XY, s.enemyKind[i] == SLOT_FREE, objects)         \
  A(enemyFrame, ENEMY_SLOTS, (In(v, 0, 15)), SLOT_FREE, s.enemyKind[i] == SLOT_FREE, objects)              \
  A(enemyKind, ENEMY_SLOTS, (In(v, 0, ENEMY_DARTER) || (v == BOSS_KIND && i == BOSS_SLOT)), SLOT_FREE,     \
    s.enemyKind[i] == SLOT_FREE, objects)                                                                  \
  A(enemyState, ENEMY_SLOTS, (In(v, 0, BOSS_DIVE)), SLOT_FREE, s.enemyKind[i] == SLOT_FREE, objects)       \
  A(enemyStep, ENEMY_SLOTS, (In(v, 0, 3)), SLOT_FREE, s.enemyKind[i] == SLOT_FREE, objects)                \
  /* a freed slot keeps its animation timer */                                                             \
  A(enemyAnimTimer, ENEMY_SLOTS, (In(v, SLOT_FREE, 1000)), 0, false, objects)                              \
  A(enemyFacing, ENEMY_SLOTS, (In(v, 0, 8)), SLOT_FREE, s.enemyKind[i] == SLOT_FREE, objects)              \
  S(spawnInterval, (In(v, 250, 500)), objects)                                                             \
  S(maxActiveEnemies, (In(v, 5, ENEMY_SLOTS)), objects)                                                    \
  S(enemyQuota, (In(v, 10, 35)), objects)                                                                  \
  /* the interval can shrink under a running timer at a zone change */                                    \
  S(spawnTimer, (In(v, 0, 500)), objects)                                                                  \
  S(enemiesSpawned, (In(v, 0, s.enemyQuota)), objects)                                                     \
  S(spikeDrop, (In(v, 0, 55)), objects)                                                                    \
  S(bossFace, (In(v, BOSS_FACE_CALM, BOSS_FACE_BEATEN)), objects)                                          \
  S(bossTarget, (In(v, 0, PLAYERS - 1)), objects)                                                          \
  /* a hit that lands in the frame the boss turns back, before his defeat check, goes below 0 */           \
  S(bossHits, (v <= 8), objects)                                                                           \
  S(bossHitTimer, (In(v, 0, 91)), objects)                                                                 \
  /* projectiles and effects */                                                                            \
  A(fireballX, FIREBALL_SLOTS, (In(v, -15, 1025)), FIREBALL_FREE_XY, s.fireballDir[i] == SLOT_FREE, objects) \
  A(fireballY, FIREBALL_SLOTS, (In(v, -15, 770)), FIREBALL_FREE_XY, s.fireballDir[i] == SLOT_FREE, objects)  \
  A(fireballDir, FIREBALL_SLOTS, (OneOf(v, {SLOT_FREE, 1, 2, 5, 6})), SLOT_FREE,                           \
    s.fireballDir[i] == SLOT_FREE, objects)                                                                \
  A(explosionX, EXPLOSION_SLOTS, (In(v, -300, 1300)), EXPLOSION_FREE_XY, s.explosionFrame[i] == SLOT_FREE, \
    objects)                                                                                               \
  A(explosionY, EXPLOSION_SLOTS, (In(v, -300, 1100)), EXPLOSION_FREE_XY, s.explosionFrame[i] == SLOT_FREE, \
    objects)                                                                                               \
  A(explosionFrame, EXPLOSION_SLOTS, (In(v, SLOT_FREE, 4)), SLOT_FREE,                                     \
    s.explosionFrame[i] == SLOT_FREE, objects)                                                             \
  A(explosionTimer, EXPLOSION_SLOTS, (In(v, 0, 12)), SLOT_FREE, s.explosionFrame[i] == SLOT_FREE, objects) \
  A(sparkleX, SPARKLE_SLOTS, (In(v, -20, 1040)), RING_FREE_XY, s.sparkleBase[i] == SLOT_FREE, objects)     \
  A(sparkleY, SPARKLE_SLOTS, (In(v, -2000, 2000)), RING_FREE_XY, s.sparkleBase[i] == SLOT_FREE, objects)   \
  A(sparkleBase, SPARKLE_SLOTS, (OneOf(v, {SLOT_FREE, 16, 20, 24, 28, 32})), SLOT_FREE,                    \
    s.sparkleBase[i] == SLOT_FREE, objects)                                                                \
  A(sparkleStep, SPARKLE_SLOTS, (In(v, 0, 3)), SLOT_FREE, s.sparkleBase[i] == SLOT_FREE, objects)          \
  S(sparkleLast, (In(v, 0, SPARKLE_SLOTS - 1)), objects)                                                   \
  A(animalX, ANIMAL_SLOTS, (In(v, -30, LEVEL_WIDTH)), ANIMAL_FREE, s.animalDir[i] == ANIMAL_FREE, objects) \
  A(animalY, ANIMAL_SLOTS, (In(v, -100, 780)), ANIMAL_FREE, s.animalDir[i] == ANIMAL_FREE, objects)        \
  A(animalPhase, ANIMAL_SLOTS, (In(v, -1, 2)), ANIMAL_FREE, s.animalDir[i] == ANIMAL_FREE, objects)        \
  A(animalDir, ANIMAL_SLOTS, (OneOf(v, {ANIMAL_FREE, 0, 21})), ANIMAL_FREE,                                \
    s.animalDir[i] == ANIMAL_FREE, objects)                                                                \
  A(animalType, ANIMAL_SLOTS, (OneOf(v, {0, 3, 6, 9, 12, 15, 18})), ANIMAL_FREE,                           \
    s.animalDir[i] == ANIMAL_FREE, objects)                                                                \
  S(animalsFreed, (In(v, 0, 30)), objects)                                                                 \
  S(ringAnimTimer, (In(v, 0, 8)), objects)                                                                 \
  S(ringAnimFrame, (In(v, 0, 3)), objects)                                                                 \
  /* presentation: sky, zone clock, level banner */                                                        \
  S(skyScroll, (In(v, -1024, 0)), level)                                                                   \
  S(skyScrollTimer, (In(v, 0, 2)), level)                                                                  \
  S(clockMinutes, (In(v, 0, 20)), shell)                                                                   \
  S(clockSeconds, (In(v, 0, 59)), shell)                                                                   \
  S(clockFrame, (In(v, 0, 74)), shell)                                                                     \
  S(bannerNameX, (In(v, -180, 420)), shell)                                                                \
  S(bannerCircleX, (In(v, 300, 1140)), shell)                                                              \
  S(bannerTimer, (In(v, 0, 300)), shell)                                                                   \
  /* audio: music hand-over */                                                                             \
  S(musicTrack, (In(v, MUSIC_ZONE_FIRST, MUSIC_CREDITS)), audio)                                           \
  S(musicIntroLength, (In(v, 0, 600000)), audio)                                                           \
  S(musicChannel, (v >= 0), audio)                                                                         \
  S(musicLoopChannel, (v >= 0), audio)                                                                     \
  S(musicStartTime, (v >= 0), audio)

// The writes a module makes to fields it does not own: (field, writer).
// Every other write is the owner's; the compiler holds modules to both (see
// VZ_STATE_WRITER below).
#define VZ_STATE_SHARED_WRITES(W)                                                    \
  /* a level's load places its rings, both copies */                                \
  W(ringX, level) W(ringY, level) W(ringOwner, level) W(ringHomeOwner, level)       \
  /* tiles pressed underfoot: springs and sinking tiles by players, walkers too */  \
  W(levelMap, player) W(levelMap, objects)                                          \
  /* the rings: picked up and dropped, the last one (or the boss gone) ends the  */ \
  /* level; freed animals give everyone in play a life */                           \
  W(playerRings, objects) W(levelEnd, objects) W(playerLives, objects)              \
  /* the shell: a new game, a direct start and a loaded save set the players; */    \
  /* the cheat lives; a level's set-up; the level end's tunes */                     \
  W(playerLives, shell) W(playerState, shell) W(playerControl, shell)               \
  W(animalsFreed, shell) W(springTimer, shell) W(skyScroll, shell)                  \
  W(tileSet, shell) W(musicTrack, shell) W(musicChannel, shell)

struct GameState {
#define VZ_SCALAR(name, range, owner) int32_t name;
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) int32_t name[count];
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  // The random generator's state (bound to the platform's Rand).
  uint64_t randState;
};
static_assert(std::is_trivially_copyable_v<GameState>);

// The player record: every table the list gives to the player module, the
// entries of one player (the level checker searches on these).
struct PlayerRecord {
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) VZ_IF_PLAYER_##owner(int32_t name;)
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
};
PlayerRecord GetPlayerRecord(const GameState& s, int p);
void SetPlayerRecord(GameState& s, int p, const PlayerRecord& record);

// ---- freeing a slot of a pool, from the list's free markers ------------------

namespace state_detail {

template <typename A, typename B>
constexpr bool SameTable(A a, B b) {
  if constexpr (std::is_same_v<A, B>) return a == b;
  else return false;
}

// The free marker the list gives a table.
template <auto Table>
constexpr int32_t FreeMarker() {
  int32_t marker = 0;
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) \
  if (SameTable(Table, &GameState::name)) marker = (free);
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  return marker;
}

// A state in which slot 0 of the pool keyed by Key is empty and nothing
// else is: the tables whose freeWhen holds there at 0 are that pool's.
template <auto Key>
constexpr GameState EmptyAtZero() {
  GameState s{};
  (s.*Key)[0] = FreeMarker<Key>();
  return s;
}
template <auto Key>
inline constexpr GameState kEmptyAtZero = EmptyAtZero<Key>();

// Every freeWhen of the list, tried on state s at slot i.
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner)              \
  constexpr bool FreeWhen_##name([[maybe_unused]] const GameState& s,  \
                                 [[maybe_unused]] int i) {             \
    return (freeWhen);                                                 \
  }
VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY

// The probe above tells pools apart only if no slot of any pool is empty in
// the all-zero state.
constexpr bool NoSlotEmptyAtZero() {
  const GameState s{};
  bool any = false;
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) any = any || FreeWhen_##name(s, 0);
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  return !any;
}
static_assert(NoSlotEmptyAtZero(), "a zero entry must not mark a slot empty");

}  // namespace state_detail

// Frees slot i of the pool whose key table is Key (&GameState::enemyKind,
// &GameState::ringOwner, ...): every table of that pool takes its free
// marker, in the list's order; tables of the pool without a free marker
// (freeWhen false) keep their entry.
template <auto Key, typename State>
void FreeSlotOf(State& s, int i) {
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) \
  if constexpr (state_detail::FreeWhen_##name(state_detail::kEmptyAtZero<Key>, 0)) s.name[i] = (free);
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
}

// The one live game. Tools such as the level checker work on copies.
extern GameState gs;

// Drawing code (src/render/) is compiled with VZ_STATE_READ_ONLY: there the
// live game is seen through a const view, so a write to it does not compile.
#ifdef VZ_STATE_READ_ONLY
#define gs (static_cast<const GameState&>(gs))
#endif

// A module that writes the state (level, player, objects, audio, shell) is
// compiled with VZ_STATE_WRITER="module": there `gs` is a view of the live
// game whose fields are writable only where that module owns them or is
// listed in VZ_STATE_SHARED_WRITES, so any other write does not compile.
#ifdef VZ_STATE_WRITER
namespace state_detail {

struct SharedWrite {
  std::string_view field, writer;
};
inline constexpr SharedWrite kSharedWrites[] = {
#define VZ_SHARED(field, writer) {#field, #writer},
    VZ_STATE_SHARED_WRITES(VZ_SHARED)
#undef VZ_SHARED
};

constexpr bool Writable(std::string_view field, std::string_view owner) {
  if (owner == VZ_STATE_WRITER) return true;
  for (const SharedWrite& w : kSharedWrites)
    if (w.field == field && w.writer == VZ_STATE_WRITER) return true;
  return false;
}
template <bool writable, typename T>
using FieldRef = std::conditional_t<writable, T&, const T&>;

}  // namespace state_detail

// Of this file alone: each writer has a view of its own.
namespace {
struct GameStateView {
#define VZ_SCALAR(name, range, owner) state_detail::FieldRef<state_detail::Writable(#name, #owner), int32_t> name;
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) \
  state_detail::FieldRef<state_detail::Writable(#name, #owner), int32_t[count]> name;
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  const uint64_t& randState;  // the platform's Rand moves it
};
constexpr GameStateView kGameStateView{
#define VZ_SCALAR(name, range, owner) gs.name,
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) gs.name,
    VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
    gs.randState};
}  // namespace
#define gs kGameStateView
#endif

// The live game as a whole, read-only (its hash, a copy of it).
const GameState& LiveState();
// The live game and another state trade places, whole: a copy of the game
// is stepped in the live one's place and set aside again (time attack's
// ghost and --verify), and the live game comes back as it was.
void SwapLiveState(GameState& other);

// Zero-fills the state and binds the random generator to gs.randState.
void InitGameState();
// One JSON object, one key per field named as above, plus "frame" and
// "millisecs", and with `screen` the screen state's fields too. No trailing
// newline.
struct ScreenState;
void WriteStateJson(std::FILE* out, const GameState& state, const ScreenState* screen = nullptr);
// FNV-1a over every field (and the random state), for replay comparisons.
uint64_t HashState(const GameState& state);
constexpr uint64_t kHashStart = 14695981039346656037ull;
// One 32-bit value into an FNV-1a hash, low byte first (the screen state's
// hash takes its fields the same way).
inline void HashMix(uint64_t& h, uint32_t u) {
  for (int i = 0; i < 4; ++i) {
    h ^= (u >> (8 * i)) & 0xffu;
    h *= 1099511628211ull;
  }
}
