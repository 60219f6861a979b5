// The enemy table's frame: zone parameters, the timed spawner, the ground
// probe shared by walkers and running animals, and defeating an enemy.
#include <algorithm>

#include "audio/audio.h"
#include "game/assets.h"
#include "game/codes.h"
#include "game/state.h"
#include "objects/kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

const int objkinds::kEnemyFrameWidth[ENEMY_KINDS] = {40, 28, 48, 40, 58, 30, 35, 46, 54, 64};
const int objkinds::kRightFacing[ENEMY_KINDS] = {4, 2, 4, 4, 8, 2, 5, 4, 3, 1};

bool objkinds::Chance(int n) { return Rand(0, n - 1) == 1; }

namespace {

struct ZoneParameters { int interval, maxActive, quota; };
constexpr ZoneParameters kZone[ZONES] = {
    {500, 5, 10}, {450, 7, 15}, {400, 10, 20}, {350, 12, 25}, {300, 15, 30}, {250, 20, 35},
};

// Kinds by zone (the first five) and a draw of 0-3.
constexpr int kSpawnKind[ZONES - 1][4] = {
    {0, 2, 5, 7}, {4, 7, 6, 2}, {0, 2, 3, 8}, {1, 5, 6, 2}, {3, 7, 0, 8},
};

// Where an explosion and the freed animal appear, by kind.
constexpr int kDefeatX[9] = {1, -5, 5, 2, 10, -4, -2, 4, 7};
constexpr int kDefeatY[9] = {0, 2, 1, 7, 1, 0, 2, -2, -6};

// The walkers' foot points.
constexpr int kFootX[5] = {19, 14, 23, 20, 28};
constexpr int kFootY[5] = {29, 35, 31, 38, 27};

int ProbeColumn(int px) { return px < 0 ? 0 : std::min(px / 32, LEVEL_COLUMNS - 1); }
int ProbeRow(int py) { return py < 0 ? 0 : std::min(py / 32, LEVEL_ROWS - 1); }

// Objects pass through the spike pits and walk on the spiked platforms.
int ObjectTile(int t) {
  if (IsSpikePit(t)) return TILE_EMPTY;
  if (IsSpikedPlatform(t)) return TILE_GROUND;
  return t;
}

bool ProbeHit(int px, int py) {
  const int column = ProbeColumn(px);
  const int row = ProbeRow(py);
  const int t = ObjectTile(gs.levelMap[column + LEVEL_COLUMNS * row]);
  if (t < 0) return false;
  return PixelOverlap(imgProbe, px, py, 0, imgTileMasks, 32 * column, 32 * row, t + TILE_KINDS * gs.tileSet);
}

// Something standing on a pressable tile shows it pressed for this frame.
void PressTileUnder(int px, int py) {
  const int cell = ProbeColumn(px) + LEVEL_COLUMNS * ProbeRow(py);
  if (gs.levelMap[cell] == TILE_SINKING) gs.levelMap[cell] = TILE_SINKING_PRESSED;
}

ProbeHits WalkerGroundStep(int slot) {
  const int kind = gs.enemyKind[slot];
  const int x = gs.enemyX[slot];
  const int y = gs.enemyY[slot];
  const ProbeHits hits = GroundProbe(x, y, kFootX[kind], kFootY[kind]);
  if (!hits.a && !hits.b) gs.enemyY[slot] += 4;
  if (hits.a) gs.enemyY[slot] -= 1;
  PressTileUnder(x + kFootX[kind], y + kFootY[kind] + 1);
  return hits;
}

void StepKind(int slot, ProbeHits hits) {
  switch (gs.enemyKind[slot]) {
    case 0: case 1: case 2: case 3: case 4: StepWalker(slot, hits.a, hits.b); break;
    case ENEMY_LEAPER: StepLeaper(slot); break;
    case ENEMY_DROPPER: StepDropper(slot); break;
    case ENEMY_HOVERER: StepHoverer(slot); break;
    case ENEMY_DARTER: StepDarter(slot); break;
    case BOSS_KIND: if (slot == BOSS_SLOT) StepBoss(); break;
    default: break;
  }
}

}  // namespace

void ApplyZoneParameters(int level) {
  const ZoneParameters& z = kZone[ZoneOf(level)];
  gs.spawnInterval = z.interval;
  gs.maxActiveEnemies = z.maxActive;
  gs.enemyQuota = z.quota;
  gs.enemiesSpawned = 0;
}

ProbeHits GroundProbe(int x, int y, int dx, int dy) {
  const int px = x + dx;
  const int py = y + dy;
  return {ProbeHit(px, py), ProbeHit(px, py + 1)};
}

// Called with a running animal's foot; the same fall, climb and press as a
// walker's.
void objkinds::AnimalGroundStep(int slot) {
  const int x = gs.animalX[slot];
  const int y = gs.animalY[slot];
  const ProbeHits hits = GroundProbe(x, y, 15, 26);
  if (!hits.a && !hits.b) gs.animalY[slot] += 4;
  if (hits.a) gs.animalY[slot] -= 1;
  PressTileUnder(x + 15, y + 27);
}

void UpdateObjects() {
  int occupied = 0;
  for (int j = 0; j < ENEMY_SLOTS; ++j)
    if (gs.enemyKind[j] > -1) ++occupied;

  // A failed attempt is simply lost; the next comes a full interval later.
  gs.spawnTimer += 1;
  if (gs.spawnTimer > gs.spawnInterval) {
    gs.spawnTimer = 0;
    if (!IsBossLevel(gs.levelNumber) && occupied < gs.maxActiveEnemies &&
        gs.enemiesSpawned < gs.enemyQuota && Rand(0, 1) == 1) {
      gs.enemiesSpawned += 1;
      SpawnEnemy();
    }
  }

  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    if (gs.enemyKind[j] <= -1) continue;
    ProbeHits hits{false, false};
    if (IsWalker(gs.enemyKind[j])) hits = WalkerGroundStep(j);
    StepKind(j, hits);
    if (IsWalker(gs.enemyKind[j]) && gs.enemyY[j] > LEVEL_HEIGHT) FreeSlot(j);
  }
}

void SpawnEnemy() {
  int slot = -1;
  for (int j = 0; j < ENEMY_SLOTS && slot < 0; ++j)
    if (gs.enemyKind[j] == SLOT_FREE) slot = j;
  if (slot < 0) return;

  gs.enemyX[slot] = Rand(50, 975);
  gs.enemyY[slot] = Rand(0, 700);
  gs.enemyFrame[slot] = 0;
  gs.enemyKind[slot] = 0;
  gs.enemyState[slot] = 0;
  gs.enemyStep[slot] = 0;
  gs.enemyAnimTimer[slot] = 0;
  gs.enemyFacing[slot] = Rand(0, 1);

  const int zone = ZoneOf(gs.levelNumber);
  const int kind = zone < ZONES - 1 ? kSpawnKind[zone][Rand(0, 3)] : Rand(0, ENEMY_DARTER);
  gs.enemyKind[slot] = kind;

  if (IsWalker(kind)) {
    gs.enemyY[slot] = std::min(gs.enemyY[slot], 670);
    const int sparkleX = gs.enemyX[slot] + (kEnemyFrameWidth[kind] - 16) / 2;
    StartSparkle(sparkleX, gs.enemyY[slot], 32);
    PlayEffect(SFX_APPEAR, sparkleX);
  } else if (kind == ENEMY_LEAPER) {
    gs.enemyY[slot] = 770;  // below the field
  } else if (kind == ENEMY_DROPPER) {
    gs.enemyY[slot] = -40;  // above the field
  }
  // Kinds 7 and 8 pick their edge in their first step.

  if (gs.enemyFacing[slot] == 1) gs.enemyFacing[slot] = kRightFacing[kind];
}

void DestroyEnemy(int slot, int player) {
  if (slot < 0 || slot >= ENEMY_SLOTS) return;
  const int kind = gs.enemyKind[slot];
  if (kind < 0 || kind >= BOSS_KIND) return;  // the boss is struck, not destroyed
  const int x = gs.enemyX[slot] + kDefeatX[kind];
  const int y = gs.enemyY[slot] + kDefeatY[kind];
  PlayEffect(SFX_POP, player);
  SpawnExplosion(x, y);
  const int dir = Rand(0, 1) == 1 ? 21 : 0;
  SpawnAnimal(x + 4, y + 1, dir);
  FreeSlot(slot);
}
