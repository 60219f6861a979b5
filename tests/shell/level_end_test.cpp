#include <vector>

#include "game/assets.h"
#include "game/screen.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "player/player.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "varko_zeel.h"

namespace {

// A level's end and all that follows it, as the game plays it; true when
// the next level follows.
bool FinishLevel() {
  RunScreenAlone(SCREEN_LEVEL_END);
  return gs.levelEnd == LEVEL_COMPLETE;
}

// A sheet of `frames` equal cells side by side, all in one grey: 66 frames of 45 x 47 make it 2970
// pixels wide and 47 high.
int Block(int width, int height, int frames) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * frames * height, 0xff808080u);
  return CreateImage(width * frames, height, width, height, frames, pixels.data());
}

}  // namespace

TEST_F(ShellTest, GameOverFadesFor875FramesThenShowsTheSignAndTheSplash) {
  // A save is laid down first, so that finding none at the end shows it was deleted and not merely
  // never written.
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
  // Level 1 has to come first: the folder starts empty, so a missing file shows that quitting
  // there writes none. After level 2 its file would still be lying there.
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
  // Empty the map, the ring slots and the enemy slots, so that only the ring placed below can
  // decide this frame.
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
  // The only ring left lies 10 to the right of and 20 below the player, near enough for one update
  // to collect it.
  gs.ringX[0] = gs.ringHomeX[0] = 410;
  gs.ringY[0] = gs.ringHomeY[0] = 320;
  gs.ringOwner[0] = gs.ringHomeOwner[0] = 0;
  FlushKeys();
  // Press and release are both queued before the update, so Escape and the last ring meet in the
  // same frame and completion has to win.
  InjectKey(VK_ESCAPE, true);
  InjectKey(VK_ESCAPE, false);
  UpdateGame();
  EXPECT_EQ(gs.playerRings[0], 1);
  EXPECT_EQ(gs.levelEnd, LEVEL_COMPLETE);
  // The image handles are not part of gs, so they are cleared by hand for the tests that follow.
  imgPlayer[0] = imgRingProbe = 0;
}

TEST_F(ShellTest, EscapeAloneQuitsAndAnEmptyFieldEndsTheGame) {
  for (int i = 0; i < RING_SLOTS; ++i) gs.ringOwner[i] = 0;  // rings left: not complete
  gs.levelNumber = 3;
  for (int p = 0; p < 4; ++p) gs.playerState[p] = PLAYER_OUT;
  FlushKeys();
  UpdateGame();
  EXPECT_EQ(gs.levelEnd, LEVEL_NO_PLAYERS);
  // Cleared by hand, so that the second result cannot be a leftover of the first.
  gs.levelEnd = 0;
  gs.playerState[0] = PLAYER_STAND;
  gs.playerControl[0] = CONTROL_KEYS_A;
  gs.playerY[0] = 300;
  InjectKey(VK_ESCAPE, true);
  InjectKey(VK_ESCAPE, false);
  UpdateGame();
  EXPECT_EQ(gs.levelEnd, LEVEL_QUIT);
}

// ---- closing the window during the ending of a level --------------------------

namespace {

long gCloseAtFrame = -1;

// Compares for equality, so the target must still lie ahead when the hook is set; a count already
// passed would never ask for the close.
void CloseAt(long frame) {
  if (frame == gCloseAtFrame) vzp::RequestClose();
}

struct CloseCase {
  const char* what;
  int level, end, clockMinutes, emeralds;
  long closeAfter;   // frames into FinishLevel
  int savedLevel;    // 0: no save file afterwards
  int savedEmeralds;
  bool marker;
};

}  // namespace

// The window closed at any frame of a level's ending leaves the files as that
// ending would: a won level counts (the save holds the next level and its
// emerald), game over removes the save, the last level won unlocks the high
// resolution version and removes the save.
TEST_F(ShellTest, ClosingTheWindowDuringALevelsEndingKeepsWhatItDecided) {
  // A closeAfter written as a sum skips the stage before: 475 + 100 is 100 frames past the fade of
  // a won boss level. Level 10 won with 2 emeralds must save level 11 with 3, while level 20 won
  // at 20 minutes keeps its 2.
  const CloseCase cases[] = {
      {"game over, the fade", 45, LEVEL_NO_PLAYERS, 3, 2, 100, 0, 0, false},
      {"game over, the sign alone", 45, LEVEL_NO_PLAYERS, 3, 2, 875 + 50, 0, 0, false},
      {"a normal level won, the fade", 7, LEVEL_COMPLETE, 3, 2, 50, 8, 2, false},
      {"a boss level won, the fade", 10, LEVEL_COMPLETE, 3, 2, 100, 11, 3, false},
      {"a boss level won, the emerald", 10, LEVEL_COMPLETE, 3, 2, 475 + 100, 11, 3, false},
      {"a boss level won at 20:00", 20, LEVEL_COMPLETE, 20, 2, 100, 21, 2, false},
      {"the last level won, the fade", 61, LEVEL_COMPLETE, 3, 2, 100, 0, 0, true},
      {"the last level won, the credits", 61, LEVEL_COMPLETE, 3, 2, 175 + 600, 0, 0, true},
      {"a quit, the fade", 12, LEVEL_QUIT, 3, 2, 30, 12, 2, false},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw("save.vrk", SaveBytes({c.level, c.emeralds, 3, 0, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    // The rows share one folder. The marker left by a last-level row would spoil the quit row
    // after it, which expects none.
    std::remove("Data/Graphics/1024.txt");
    InitGameState();
    gs.screenWidth = 640;
    gs.levelNumber = c.level;
    gs.levelEnd = c.end;
    gs.clockMinutes = c.clockMinutes;
    gs.emeraldsCollected = c.emeralds;
    gs.playerLives[0] = 3;
    gs.playerControl[0] = CONTROL_KEYS_A;
    for (int p = 1; p < 4; ++p) gs.playerState[p] = gs.playerControl[p] = -1;
    // The hook sees the running count, so the offset is added to it: at 500 frames, a closeAfter
    // of 100 gives 600.
    gCloseAtFrame = PresentCount() + c.closeAfter;
    SetFrameHook(CloseAt);
    // The child's changes to gs and the frame count are lost with it; only the files it wrote or
    // removed reach the checks below.
    EXPECT_EXIT(FinishLevel(), ::testing::ExitedWithCode(0), "");
    SetFrameHook(nullptr);
    const std::vector<unsigned char> save = ReadRaw("save.vrk");
    if (c.savedLevel == 0) {
      EXPECT_EQ(FileType("save.vrk"), 0);
    } else {
      // 14 values of four bytes each. Byte 0 is the low byte of the level and byte 4 that of the
      // emeralds, so the size must be right before they are indexed.
      ASSERT_EQ(save.size(), 56u);
      EXPECT_EQ(save[0], c.savedLevel);
      EXPECT_EQ(save[4], c.savedEmeralds);
    }
    EXPECT_EQ(FileType("Data/Graphics/1024.txt"), c.marker ? 1 : 0);
  }
}
