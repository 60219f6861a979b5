// World objects: pools, spawner, enemies, boss, rings, projectiles, effects.
#pragma once

void ResetObjects();
void FreeSlot(int slot);  // an enemy slot
void FreeFireball(int slot);
void FreeExplosion(int slot);
void FreeSparkle(int slot);
void FreeAnimal(int slot);
void FreeRing(int slot);  // the live copy; the ring's home stays
void ApplyZoneParameters(int level);
void UpdateObjects();
void SpawnEnemy();
struct ProbeHits { bool a, b; };
ProbeHits GroundProbe(int x, int y, int dx, int dy);
void DestroyEnemy(int slot, int player);

void PlaceBoss();
void HitBoss();

void UpdateRings();
// The pickup test: player p, in a state that collects, overlaps ring i as
// drawn (whoever owns it).
bool PlayerTouchesRing(int p, int i);
void DropRings(int player, int count);

void SpawnFireball(int x, int y, int dir);
void UpdateFireballs();
void SpawnExplosion(int x, int y);
void UpdateExplosions();
void StartSparkle(int x, int y, int base);
void StepSparkles();
void SpawnAnimal(int x, int y, int dir);
void UpdateAnimals();
