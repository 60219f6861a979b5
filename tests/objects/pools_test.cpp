#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "world.h"

namespace {

// A state in which no entry holds a free marker, so that a freed entry shows.
GameState Busy() {
  GameState s;
  std::memset(&s, 0x11, sizeof s);
  return s;
}

// Freeing one slot of a pool gives exactly that slot of exactly the pool's
// tables their markers: nothing of another pool, no other slot, and
// nothing that has no marker (the enemies' animation timer, the rings'
// home copy).
TEST(Pools, FreeingASlotMarksExactlyThatSlotOfItsTables) {
  struct Case {
    const char* pool;
    int slot;
    std::function<void(int)> free;
    std::function<void(GameState&, int)> expect;
  };
  const Case cases[] = {
      {"enemy", 7, FreeSlot,
       [](GameState& s, int j) {
         s.enemyX[j] = s.enemyY[j] = ENEMY_FREE_XY;
         s.enemyFrame[j] = s.enemyKind[j] = s.enemyState[j] = s.enemyStep[j] = s.enemyFacing[j] = SLOT_FREE;
       }},
      {"boss slot", BOSS_SLOT, FreeSlot,
       [](GameState& s, int j) {
         s.enemyX[j] = s.enemyY[j] = ENEMY_FREE_XY;
         s.enemyFrame[j] = s.enemyKind[j] = s.enemyState[j] = s.enemyStep[j] = s.enemyFacing[j] = SLOT_FREE;
       }},
      {"fireball", FIREBALL_SLOTS - 1, FreeFireball,
       [](GameState& s, int j) {
         s.fireballX[j] = s.fireballY[j] = FIREBALL_FREE_XY;
         s.fireballDir[j] = SLOT_FREE;
       }},
      {"explosion", 3, FreeExplosion,
       [](GameState& s, int j) {
         s.explosionX[j] = s.explosionY[j] = EXPLOSION_FREE_XY;
         s.explosionFrame[j] = s.explosionTimer[j] = SLOT_FREE;
       }},
      {"sparkle", 0, FreeSparkle,
       [](GameState& s, int j) {
         s.sparkleX[j] = s.sparkleY[j] = RING_FREE_XY;
         s.sparkleBase[j] = s.sparkleStep[j] = SLOT_FREE;
       }},
      {"animal", 12, FreeAnimal,
       [](GameState& s, int j) {
         s.animalX[j] = s.animalY[j] = s.animalPhase[j] = s.animalDir[j] = s.animalType[j] = ANIMAL_FREE;
       }},
      {"ring", RING_SLOTS - 1, FreeRing,
       [](GameState& s, int j) {
         s.ringX[j] = s.ringY[j] = RING_FREE_XY;
         s.ringOwner[j] = SLOT_FREE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    gs = Busy();
    GameState want = gs;
    c.expect(want, c.slot);
    c.free(c.slot);
    EXPECT_EQ(std::memcmp(&gs, &want, sizeof gs), 0);
  }
}

// An enemy slot outside the pool is no slot: nothing changes.
TEST(Pools, AnEnemySlotOutsideThePoolFreesNothing) {
  for (int slot : {-1, ENEMY_SLOTS, 1000}) {
    gs = Busy();
    const GameState before = gs;
    FreeSlot(slot);
    EXPECT_EQ(std::memcmp(&gs, &before, sizeof gs), 0) << slot;
  }
}

}  // namespace
