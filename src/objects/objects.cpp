/*
 * Does nothing for each object call it defines, leaving the game state untouched.
 */
#include "objects/objects.h"

void ResetObjects() {}
void FreeSlot(int) {}
void ApplyZoneParameters(int) {}
void UpdateObjects() {}
void SpawnEnemy() {}
// Both probes miss, which a ground step takes as open air and drops 4.
ProbeHits GroundProbe(int, int, int, int) { return {false, false}; }
void DestroyEnemy(int, int) {}
void PlaceBoss() {}
void HitBoss() {}
void UpdateRings() {}
void DropRings(int, int) {}
void SpawnFireball(int, int, int) {}
void UpdateFireballs() {}
void SpawnExplosion(int, int) {}
void UpdateExplosions() {}
void StartSparkle(int, int, int) {}
void StepSparkles() {}
void SpawnAnimal(int, int, int) {}
void UpdateAnimals() {}
