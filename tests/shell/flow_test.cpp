/*
 * Drives the cheat keys and the music hand-over by injecting key presses or moving time on with
 * Delay, then calling the handler and reading the result. Unread presses outlive a call, so the
 * key tests flush them first.
 */
#include <vector>

#include "audio/audio.h"
#include "game/assets.h"
#include "platform/test_hooks.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace {

void Tap(int key) {
  InjectKey(key, true);
  InjectKey(key, false);
}

}  // namespace

TEST_F(ShellTest, CheatLevelKeysWrapAtBothEnds) {
  FlushKeys();
  gs.cheatMode = 1;
  gs.levelNumber = 1;
  Tap(VK_F9);
  HandleCheatKeys();
  EXPECT_EQ(gs.levelNumber, 60) << "below 1 comes 60, not 61";
  gs.levelNumber = 61;
  Tap(VK_F10);
  HandleCheatKeys();
  EXPECT_EQ(gs.levelNumber, 1);
  Tap(VK_F11);
  HandleCheatKeys();
  EXPECT_EQ(gs.levelEnd, LEVEL_COMPLETE);
}

TEST_F(ShellTest, CheatKeysDoNothingWithoutCheatMode) {
  FlushKeys();
  gs.levelNumber = 5;
  Tap(VK_F9);
  Tap(VK_F10);
  HandleCheatKeys();
  EXPECT_EQ(gs.levelNumber, 5);
  EXPECT_EQ(gs.levelEnd, 0);
  FlushKeys();
}

TEST_F(ShellTest, UnaskedF11PressesPileUpAndSpoilTheNextToggle) {
  FlushKeys();
  // Without cheat mode or the modifiers these F11 presses stay unread, so the count is already 3
  // when the fourth arrives; the toggle accepts a count of 1, not 4.
  for (int i = 0; i < 3; ++i) {
    Tap(VK_F11);
    HandleCheatKeys();
  }
  EXPECT_EQ(gs.cheatMode, 0);
  InjectKey(VK_LSHIFT, true);
  InjectKey(VK_LCONTROL, true);
  Tap(VK_F11);
  HandleCheatKeys();
  EXPECT_EQ(gs.cheatMode, 0) << "four presses reported at once do not toggle";
  Tap(VK_F11);
  HandleCheatKeys();
  EXPECT_EQ(gs.cheatMode, 1) << "the count was cleared, so the next press toggles";
  EXPECT_EQ(gs.levelEnd, 0) << "the press taken by the toggle does not also complete the level";
  Tap(VK_F11);
  HandleCheatKeys();
  EXPECT_EQ(gs.cheatMode, 0);
  // Modifiers left held would turn a later F11 into a toggle.
  InjectKey(VK_LSHIFT, false);
  InjectKey(VK_LCONTROL, false);
  FlushKeys();
}

TEST_F(ShellTest, ZoneTuneHandsOverToItsLoopAtTheIntroLength) {
  std::vector<int16_t> tone(2 * 44100 * 20, 1000);
  // At 44100 samples a second the intro lasts 2000 ms, longer than the 1249 ms hand-over, so the
  // loop starts by the clock and not because the intro ran out.
  musicIntro[6] = CreateSound(tone.data(), 44100 * 2, 0);
  musicLoop[6] = CreateSound(tone.data(), 44100 * 20, 1);
  gs.musicTrack = 6;
  PlayMusic();
  EXPECT_EQ(gs.musicIntroLength, 1249);
  EXPECT_TRUE(ChannelPlaying(gs.musicChannel));
  EXPECT_FALSE(ChannelPlaying(gs.musicLoopChannel)) << "the loop waits, cued";
  Delay(1248);
  UpdateMusic();
  EXPECT_FALSE(ChannelPlaying(gs.musicLoopChannel));
  Delay(1);
  UpdateMusic();
  EXPECT_TRUE(ChannelPlaying(gs.musicLoopChannel));
  StopMusic();
  EXPECT_FALSE(ChannelPlaying(gs.musicChannel));
  EXPECT_FALSE(ChannelPlaying(gs.musicLoopChannel));
  musicIntro[6] = musicLoop[6] = 0;
}

TEST_F(ShellTest, OnePartTunesLeaveTheLoopChannelAlone) {
  const int loopChannel = gs.musicLoopChannel = AllocChannel();
  gs.musicTrack = 8;
  PlayMusic();
  EXPECT_EQ(gs.musicLoopChannel, loopChannel);
  // With this start and a length of 1 the intro is long over, so only the track number can hold
  // UpdateMusic back.
  gs.musicStartTime = -100000;
  gs.musicIntroLength = 1;
  UpdateMusic();  // nothing to hand over for tracks above 6
  EXPECT_EQ(gs.musicStartTime, -100000);
}

TEST(BossLevels, EveryTenthAndTheLast) {
  std::vector<int> boss;
  for (int level = 1; level <= 61; ++level)
    if (IsBossLevel(level)) boss.push_back(level);
  // Level 61 directly follows boss level 60, so a rule of multiples of ten alone would miss it.
  EXPECT_EQ(boss, (std::vector<int>{10, 20, 30, 40, 50, 60, 61}));
}
