// The short-lived things of a level: fireballs, explosions, sparkles and
// the animals freed from defeated enemies.
#include "audio/audio.h"
#include "game/state.h"
#include "objects/kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

namespace {

constexpr int kCentred = -1;
constexpr int kAnimalsPerLife = 30;  // the next one after this many earns a life

// Species freed by zone and a draw of 0-1 (the last zone draws any).
constexpr int kSpecies[ZONES - 1][2] = {{0, 3}, {6, 9}, {15, 18}, {6, 12}, {0, 18}};

bool Flies(int species) { return species == 0 || species == 15; }

// Pixels a frame along the ground; UpdateAnimals asks only for species that do not fly.
int RunSpeed(int species) {
  switch (species) {
    case 3: case 9: return 3;
    case 6: return 1;
    default: return 2;  // 12 and 18
  }
}

}  // namespace

// ---- fireballs ---------------------------------------------------------

void SpawnFireball(int x, int y, int dir) {
  // With every slot busy the shot is dropped, and its sound with it.
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    if (gs.fireballDir[j] != SLOT_FREE) continue;
    gs.fireballX[j] = x;
    gs.fireballY[j] = y;
    gs.fireballDir[j] = dir;
    PlayEffect(SFX_SHOOT, x);
    return;
  }
}

void UpdateFireballs() {
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    switch (gs.fireballDir[j]) {
      case 1: gs.fireballX[j] -= 2; break;
      case 2: gs.fireballX[j] += 2; break;
      case 5: gs.fireballX[j] -= 2; gs.fireballY[j] += 2; break;
      case 6: gs.fireballX[j] += 2; gs.fireballY[j] += 2; break;
      default: break;
    }
    // The limits match the fireballX and fireballY ranges in the state list: moving left from -14
    // gives -16, which frees the slot in the same call.
    if (gs.fireballX[j] < -15 || gs.fireballX[j] > 1025 || gs.fireballY[j] < -15 ||
        gs.fireballY[j] > 770) {
      FreeFireball(j);
    }
  }
}

// ---- explosions --------------------------------------------------------

void SpawnExplosion(int x, int y) {
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    if (gs.explosionFrame[j] != SLOT_FREE) continue;
    gs.explosionX[j] = x;
    gs.explosionY[j] = y;
    gs.explosionFrame[j] = 0;
    gs.explosionTimer[j] = 0;
    return;
  }
}

void UpdateExplosions() {
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    if (gs.explosionFrame[j] <= -1) continue;
    gs.explosionTimer[j] += 1;
    // Each frame lasts 13 updates, as the timer must pass 12; frames 0 to 4 make 65 updates before
    // the slot is freed.
    if (gs.explosionTimer[j] > 12) {
      gs.explosionFrame[j] += 1;
      gs.explosionTimer[j] = 0;
    }
    if (gs.explosionFrame[j] > 4) FreeExplosion(j);
  }
}

// ---- sparkles ----------------------------------------------------------

// The pool is a ring buffer: a new sparkle takes the next slot, busy or not.
void StartSparkle(int x, int y, int base) {
  gs.sparkleLast += 1;
  // After slot 9 the index wraps to 0; the test below 0 keeps a negative value from being used as
  // an index.
  if (gs.sparkleLast > SPARKLE_SLOTS - 1 || gs.sparkleLast < 0) gs.sparkleLast = 0;
  const int j = gs.sparkleLast;
  gs.sparkleX[j] = x;
  gs.sparkleY[j] = y;
  gs.sparkleBase[j] = base;
  gs.sparkleStep[j] = 0;
}

void StepSparkles() {
  for (int j = 0; j < SPARKLE_SLOTS; ++j) {
    if (gs.sparkleStep[j] <= -1) continue;
    gs.sparkleStep[j] += 1;
    // Steps 0 to 3 are kept, so the fourth call after StartSparkle frees the slot.
    if (gs.sparkleStep[j] > 3) FreeSparkle(j);
  }
}

// ---- freed animals -----------------------------------------------------

void SpawnAnimal(int x, int y, int dir) {
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    if (gs.animalDir[j] != ANIMAL_FREE) continue;
    gs.animalX[j] = x;
    gs.animalY[j] = y;
    gs.animalPhase[j] = -1;
    gs.animalDir[j] = dir;
    const int zone = ZoneOf(gs.levelNumber);
    // The last zone has no row in kSpecies, so it must not index the table; there a draw of 4
    // gives species 12.
    gs.animalType[j] = zone < ZONES - 1 ? kSpecies[zone][Rand(0, 1)] : 3 * Rand(0, 6);
    gs.animalsFreed += 1;
    // Leaves only the loop, so the life check below still runs. An animal that finds no slot is
    // not counted.
    break;
  }
  // The 31st animal counted sets the total back to 0 and gives a life to each player who is not
  // out.
  if (gs.animalsFreed > kAnimalsPerLife) {
    gs.animalsFreed = 0;
    PlayEffect(SFX_1UP, kCentred);
    for (int p = 0; p < PLAYERS; ++p)
      if (gs.playerState[p] > PLAYER_OUT) gs.playerLives[p] += 1;
  }
}

void UpdateAnimals() {
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    if (gs.animalDir[j] <= ANIMAL_FREE) continue;
    const int species = gs.animalType[j];
    int& phase = gs.animalPhase[j];

    if (phase == -1) {  // springing up out of the enemy
      gs.animalY[j] -= 4;
      if (Chance(11)) phase = Flies(species) ? 0 : 1;
    }
    if (phase == 0) {  // flyers sink a little first
      gs.animalY[j] += 2;
      if (Chance(21)) phase = 1;
    }
    if (phase == 1 || phase == 2) {
      if (gs.ringAnimTimer == 1) {
        phase += 1;
        if (phase > 2) phase = 1;
      }
      if (Flies(species)) {
        gs.animalY[j] -= 1;
        gs.animalX[j] += gs.animalDir[j] == 0 ? -2 : 2;
      } else {
        const int speed = RunSpeed(species);
        gs.animalX[j] += gs.animalDir[j] == 0 ? -speed : speed;
        AnimalGroundStep(j);
      }
    }
    if (gs.animalX[j] < -30 || gs.animalX[j] > LEVEL_WIDTH || gs.animalY[j] < -100 ||
        gs.animalY[j] > 780)
      FreeAnimal(j);
  }
}
