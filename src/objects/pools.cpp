// The object pools and their empty markers.
#include "objects/objects.h"

#include "game/state.h"

void ResetObjects() {
  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    gs.enemyX[j] = -100;
    gs.enemyY[j] = -100;
    gs.enemyFrame[j] = -1;
    gs.enemyKind[j] = -1;
    gs.enemyState[j] = -1;
    gs.enemyStep[j] = -1;
    gs.enemyAnimTimer[j] = -1;
    gs.enemyFacing[j] = -1;
  }
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    gs.fireballX[j] = -1;
    gs.fireballY[j] = -1;
    gs.fireballDir[j] = -1;
  }
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    gs.animalX[j] = -2;
    gs.animalY[j] = -2;
    gs.animalPhase[j] = -2;
    gs.animalDir[j] = -2;
    gs.animalType[j] = -2;
  }
  for (int j = 0; j < SPARKLE_SLOTS; ++j) {
    gs.sparkleX[j] = -99;
    gs.sparkleY[j] = -99;
    gs.sparkleBase[j] = -1;
    gs.sparkleStep[j] = -1;
  }
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    gs.explosionX[j] = -1;
    gs.explosionY[j] = -1;
    gs.explosionFrame[j] = -1;
    gs.explosionTimer[j] = -1;
  }
  // Only the live copy: the home copy is what LoadLevel fills next anyway.
  for (int i = 0; i < RING_SLOTS; ++i) {
    gs.ringX[i] = -99;
    gs.ringY[i] = -99;
    gs.ringOwner[i] = -1;
  }
  gs.ringAnimFrame = 0;
  gs.ringAnimTimer = 0;
}

// The animation timer is left alone on purpose: a freed slot keeps it.
void FreeSlot(int slot) {
  if (slot < 0 || slot >= ENEMY_SLOTS) return;
  gs.enemyX[slot] = -100;
  gs.enemyY[slot] = -100;
  gs.enemyFrame[slot] = -1;
  gs.enemyKind[slot] = -1;
  gs.enemyState[slot] = -1;
  gs.enemyStep[slot] = -1;
  gs.enemyFacing[slot] = -1;
}
