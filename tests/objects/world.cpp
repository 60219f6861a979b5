#include "game/codes.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "world.h"

#include "fixture/headless.h"

#include <gtest/gtest.h>

#include <vector>

const int kTestFrameW[10] = {40, 28, 48, 40, 58, 30, 35, 46, 54, 64};
const int kTestFrameH[10] = {30, 36, 32, 40, 32, 32, 38, 35, 22, 56};
const int kTestFrames[10] = {8, 4, 8, 8, 16, 4, 10, 8, 6, 2};
const int kTestFootX[5] = {19, 14, 23, 20, 28};
const int kTestFootY[5] = {29, 35, 31, 38, 27};

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

int OpaqueStrip(int w, int h, int frames) { return fixture::SolidStrip(w, h, frames, kOpaque); }

// Seven tile sets of 20 kinds, each set with the same masks.
int TileMasks() {
  const int w = 32 * 140;
  std::vector<uint32_t> px(static_cast<size_t>(w) * 32, 0);
  for (int frame = 0; frame < 140; ++frame)
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c)
        if (TileShapeSolid(frame % 20, c, r)) px[static_cast<size_t>(r) * w + frame * 32 + c] = kOpaque;
  return CreateImage(w, 32, 32, 32, 140, px.data());
}

class WorldEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    fixture::StartHeadless();
    imgProbe = OpaqueStrip(1, 1, 1);
    imgTileMasks = TileMasks();
    for (int k = 0; k < 10; ++k) imgEnemy[k] = OpaqueStrip(kTestFrameW[k], kTestFrameH[k], kTestFrames[k]);
    imgRingProbe = OpaqueStrip(16, 16, 1);
    for (int p = 0; p < 4; ++p) imgPlayer[p] = OpaqueStrip(45, 47, 8);
    imgFireball = OpaqueStrip(12, 12, 2);
  }
};

// Registration happens during static initialisation, before the tests run. GoogleTest owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const kWorld =
    ::testing::AddGlobalTestEnvironment(new WorldEnvironment);

}  // namespace

void ResetWorld(int level, int seed) {
  InitGameState();
  for (int& cell : gs.levelMap) cell = -1;
  gs.tileSet = 0;
  gs.levelNumber = level;
  gs.screenWidth = 640;
  for (int p = 0; p < PLAYERS; ++p) {
    gs.playerState[p] = -1;
    gs.playerX[p] = -1000;
    gs.playerY[p] = -1000;
  }
  ResetObjects();
  for (int i = 0; i < RING_SLOTS; ++i) {
    gs.ringHomeX[i] = -99;
    gs.ringHomeY[i] = -99;
    gs.ringHomeOwner[i] = -1;
  }
  ApplyZoneParameters(level);
  // Seeding comes last, so the stream starts at the seed whatever the calls above may have drawn.
  SeedRandom(seed);
}

void JoinPlayer(int p, int x, int y, int state) {
  gs.playerState[p] = state;
  gs.playerX[p] = x;
  gs.playerY[p] = y;
  gs.playerFrame[p] = 0;
  gs.playerFacing[p] = 0;
}

void SetTile(int column, int row, int tile) { gs.levelMap[column + 32 * row] = tile; }

void SetRow(int row, int first, int last, int tile) {
  for (int c = first; c <= last; ++c) SetTile(c, row, tile);
}

void PlaceEnemy(int j, int kind, int x, int y, int state, bool facingRight) {
  // Half of each kind's count in kTestFrames, as right-facing frames fill the second half of a
  // strip. Kind 4 has 16 frames, so facing right is 8.
  static const int kRight[10] = {4, 2, 4, 4, 8, 2, 5, 4, 3, 1};
  gs.enemyX[j] = x;
  gs.enemyY[j] = y;
  gs.enemyFrame[j] = 0;
  gs.enemyKind[j] = kind;
  gs.enemyState[j] = state;
  gs.enemyStep[j] = 0;
  gs.enemyAnimTimer[j] = 0;
  gs.enemyFacing[j] = facingRight ? kRight[kind] : 0;
}

void StepWorld(int frames) {
  for (int f = 0; f < frames; ++f) {
    UpdateRings();
    UpdateObjects();
    UpdateFireballs();
    UpdateExplosions();
    UpdateAnimals();
  }
}

int OccupiedSlots() {
  int n = 0;
  // A kind of -1 marks a free slot; the comparison adds 1 for each slot in use.
  for (int j = 0; j < ENEMY_SLOTS; ++j) n += gs.enemyKind[j] > -1;
  return n;
}

int FireballsInUse() {
  int n = 0;
  for (int j = 0; j < FIREBALL_SLOTS; ++j) n += gs.fireballDir[j] > -1;
  return n;
}
