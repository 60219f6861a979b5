#include <gtest/gtest.h>

#include "audio/audio.h"
#include "fixture/headless.h"
#include "game/state.h"

namespace {

// The shared headless start and a fresh game state, 640 wide, for each test.
class AudioLogicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fixture::StartHeadless(); }
  void SetUp() override {
    InitGameState();
    gs.screenWidth = 640;
  }
};

}  // namespace

TEST(PanFromX, FiftyOnePixelBands) {
  const struct {
    int x;
    float pan;
  } cases[] = {{-5, -1.0f}, {-1, -1.0f}, {0, -0.9f},  {50, -0.9f},  {51, -0.8f}, {459, 0.0f},
               {500, 0.0f}, {509, 0.0f}, {510, 0.1f}, {969, 1.0f}, {989, 1.0f},  {1019, 1.0f},
               {1020, 1.1f}, {1070, 1.1f}};
  for (const auto& c : cases) EXPECT_NEAR(PanFromX(c.x), c.pan, 1e-6) << "x " << c.x;
}

TEST_F(AudioLogicTest, EffectsFollowTheirPlayerOrTheirX) {
  gs.playerState[0] = 0;
  gs.playerState[1] = -1;
  gs.playerState[2] = -1;
  gs.playerState[3] = -1;
  gs.playerX[0] = 989;
  EXPECT_NEAR(EffectPan(SFX_JUMP, 0), 1.0f, 1e-6);
  gs.playerX[0] = 0;
  EXPECT_NEAR(EffectPan(SFX_RING, 0), -0.9f, 1e-6);
  EXPECT_NEAR(EffectPan(SFX_SHOOT, 1020), 1.1f, 1e-6) << "x placed, beyond the right edge";
  EXPECT_NEAR(EffectPan(SFX_APPEAR, -5), -1.0f, 1e-6);
  EXPECT_NEAR(EffectPan(SFX_BOSSHIT, 500), 0.0f, 1e-6);
  EXPECT_NEAR(EffectPan(SFX_POP, 7), 0.0f, 1e-6) << "no such player: centred";
  for (int effect : {SFX_START, SFX_ALLRINGS, SFX_1UP}) EXPECT_EQ(EffectPan(effect, 0), 0.0f);
}

TEST_F(AudioLogicTest, FourViewsPlaceEffectsByQuarter) {
  const int xs[4] = {900, 10, 900, 10};
  for (int p = 0; p < 4; ++p) {
    gs.playerState[p] = 0;
    gs.playerX[p] = xs[p];
  }
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(EffectPan(SFX_JUMP, p), p % 2 == 0 ? -0.5f : 0.5f) << "player " << p;
  }
  EXPECT_EQ(EffectPan(SFX_ALLRINGS, 1), 0.0f);
  EXPECT_NEAR(EffectPan(SFX_SHOOT, 10), -0.9f, 1e-6) << "x-placed effects keep their x";
  // Three players, or the big screen: pans follow x again.
  gs.playerState[3] = -1;
  EXPECT_NEAR(EffectPan(SFX_JUMP, 0), PanFromX(900), 1e-6);
  gs.playerState[3] = 0;
  gs.screenWidth = 1024;
  EXPECT_NEAR(EffectPan(SFX_JUMP, 1), PanFromX(10), 1e-6);
}
