#include <vector>

#include "game/assets.h"
#include "platform/test_hooks.h"
#include "player/player.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace {

int Block(int width, int height, int frames) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * frames * height, 0xff808080u);
  return CreateImage(width * frames, height, width, height, frames, pixels.data());
}

}  // namespace

TEST_F(ShellTest, GameOverFadesFor875FramesThenShowsTheSignAndTheSplash) {
  WriteRaw("save.vrk", SaveBytes({7, 0, 3, 0, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  gs.levelNumber = 7;
  gs.levelEnd = LEVEL_NO_PLAYERS;
  for (int p = 0; p < 4; ++p) gs.playerState[p] = PLAYER_OUT;
  const long before = PresentCount();
  EXPECT_FALSE(FinishLevel());
  // 875 fading frames, the sign alone for 164 and one black frame, then the
  // maker splash's 452 frames and its black frame.
  EXPECT_EQ(PresentCount() - before, 875 + 165 + 453);
  EXPECT_EQ(gs.screenBrightness, -2000);
  EXPECT_EQ(gs.musicTrack, 10);
  EXPECT_EQ(FileType("save.vrk"), 0) << "game over deletes the save";
}

TEST_F(ShellTest, QuitFadesFor64FramesAndSavesFromLevelTwoOn) {
  for (int level : {1, 2}) {
    gs.levelNumber = level;
    gs.levelEnd = LEVEL_QUIT;
    gs.playerControl[0] = CONTROL_KEYS_A;
    const long before = PresentCount();
    EXPECT_FALSE(FinishLevel());
    EXPECT_EQ(PresentCount() - before, 64);
    EXPECT_EQ(FileType("save.vrk"), level == 1 ? 0 : 1) << "level " << level;
  }
}

TEST_F(ShellTest, EscapeInTheFrameOfTheLastRingCountsAsComplete) {
  imgPlayer[0] = Block(45, 47, 66);
  imgRingProbe = Block(16, 16, 1);
  gs.levelNumber = 3;
  for (int i = 0; i < LEVEL_CELLS; ++i) gs.levelMap[i] = -1;
  for (int i = 0; i < RING_SLOTS; ++i) {
    gs.ringX[i] = gs.ringY[i] = gs.ringHomeX[i] = gs.ringHomeY[i] = -99;
    gs.ringOwner[i] = gs.ringHomeOwner[i] = -1;
  }
  for (int j = 0; j < ENEMY_SLOTS; ++j) gs.enemyKind[j] = -1;
  for (int p = 1; p < 4; ++p) gs.playerState[p] = PLAYER_OUT;
  gs.playerState[0] = PLAYER_STAND;
  gs.playerControl[0] = CONTROL_KEYS_A;
  gs.playerX[0] = 400;
  gs.playerY[0] = 300;
  gs.playerPace[0] = 20;
  gs.ringX[0] = gs.ringHomeX[0] = 410;
  gs.ringY[0] = gs.ringHomeY[0] = 320;
  gs.ringOwner[0] = gs.ringHomeOwner[0] = 0;
  FlushKeys();
  InjectKey(VK_ESCAPE, true);
  InjectKey(VK_ESCAPE, false);
  UpdateGame();
  EXPECT_EQ(gs.playerRings[0], 1);
  EXPECT_EQ(gs.levelEnd, LEVEL_COMPLETE);
  imgPlayer[0] = imgRingProbe = 0;
}

TEST_F(ShellTest, EscapeAloneQuitsAndAnEmptyFieldEndsTheGame) {
  for (int i = 0; i < RING_SLOTS; ++i) gs.ringOwner[i] = 0;  // rings left: not complete
  gs.levelNumber = 3;
  for (int p = 0; p < 4; ++p) gs.playerState[p] = PLAYER_OUT;
  FlushKeys();
  UpdateGame();
  EXPECT_EQ(gs.levelEnd, LEVEL_NO_PLAYERS);
  gs.levelEnd = 0;
  gs.playerState[0] = PLAYER_STAND;
  gs.playerControl[0] = CONTROL_KEYS_A;
  gs.playerY[0] = 300;
  InjectKey(VK_ESCAPE, true);
  InjectKey(VK_ESCAPE, false);
  UpdateGame();
  EXPECT_EQ(gs.levelEnd, LEVEL_QUIT);
}
