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

// The animation timer is left alone on purpose: a freed slot keeps it.
void FreeSlot(int slot) {
  if (slot < 0 || slot >= ENEMY_SLOTS) return;
  gs.enemyX[slot] = ENEMY_FREE_XY;
  gs.enemyY[slot] = ENEMY_FREE_XY;
  gs.enemyFrame[slot] = SLOT_FREE;
  gs.enemyKind[slot] = SLOT_FREE;
  gs.enemyState[slot] = SLOT_FREE;
  gs.enemyStep[slot] = SLOT_FREE;
  gs.enemyFacing[slot] = SLOT_FREE;
}

void FreeFireball(int j) {
  gs.fireballX[j] = FIREBALL_FREE_XY;
  gs.fireballY[j] = FIREBALL_FREE_XY;
  gs.fireballDir[j] = SLOT_FREE;
}

void FreeExplosion(int j) {
  gs.explosionX[j] = EXPLOSION_FREE_XY;
  gs.explosionY[j] = EXPLOSION_FREE_XY;
  gs.explosionFrame[j] = SLOT_FREE;
  gs.explosionTimer[j] = SLOT_FREE;
}

void FreeSparkle(int j) {
  gs.sparkleX[j] = RING_FREE_XY;
  gs.sparkleY[j] = RING_FREE_XY;
  gs.sparkleBase[j] = SLOT_FREE;
  gs.sparkleStep[j] = SLOT_FREE;
}

void FreeAnimal(int j) {
  gs.animalX[j] = ANIMAL_FREE;
  gs.animalY[j] = ANIMAL_FREE;
  gs.animalPhase[j] = ANIMAL_FREE;
  gs.animalDir[j] = ANIMAL_FREE;
  gs.animalType[j] = ANIMAL_FREE;
}

void FreeRing(int i) {
  gs.ringX[i] = RING_FREE_XY;
  gs.ringY[i] = RING_FREE_XY;
  gs.ringOwner[i] = SLOT_FREE;
}
