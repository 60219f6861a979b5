// The object pools and their empty markers: every slot is freed here and
// nowhere else.
#include "objects/objects.h"

#include "game/state.h"

void ResetObjects() {
  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    FreeSlot(j);
    gs.enemyAnimTimer[j] = SLOT_FREE;
  }
  for (int j = 0; j < FIREBALL_SLOTS; ++j) FreeFireball(j);
  for (int j = 0; j < ANIMAL_SLOTS; ++j) FreeAnimal(j);
  for (int j = 0; j < SPARKLE_SLOTS; ++j) FreeSparkle(j);
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) FreeExplosion(j);
  // Only the live copy: the home copy is what LoadLevel fills next anyway.
  for (int i = 0; i < RING_SLOTS; ++i) FreeRing(i);
  gs.ringAnimFrame = 0;
  gs.ringAnimTimer = 0;
}

// Each pool's slot is freed as the state list marks its tables free (see
// FreeSlotOf): the enemies by their kind, the others by their own key.
// The enemies' animation timer has no free marker on purpose: a freed slot
// keeps it.
void FreeSlot(int slot) {
  if (slot < 0 || slot >= ENEMY_SLOTS) return;
  FreeSlotOf<&GameState::enemyKind>(gs, slot);
}

void FreeFireball(int j) { FreeSlotOf<&GameState::fireballDir>(gs, j); }
void FreeExplosion(int j) { FreeSlotOf<&GameState::explosionFrame>(gs, j); }
void FreeSparkle(int j) { FreeSlotOf<&GameState::sparkleBase>(gs, j); }
void FreeAnimal(int j) { FreeSlotOf<&GameState::animalDir>(gs, j); }
// The live copy only: the ring's home (keyed by ringHomeOwner) stays.
void FreeRing(int i) { FreeSlotOf<&GameState::ringOwner>(gs, i); }
