// The range checker made from the state list: a level as the game sets it
// up passes, and one bad entry of any kind is named.
#include <functional>
#include <string>

#include "game/ranges.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace {

class Ranges : public ShellTest {
 protected:
  void SetUpBossLevel() {
    InitGameState();
    gs.screenWidth = 640;
    gs.playerControl[0] = CONTROL_KEYS_A;
    StartNewGame();
    gs.levelNumber = 20;
    SetUpLevel();
  }
  // Turns the checker's answer into one string: empty for a pass, otherwise the message it wrote.
  std::string Check() {
    char message[256] = "";
    return CheckStateRanges(gs, message, sizeof message) ? "" : message;
  }
};

TEST_F(Ranges, ALevelAsSetUpPasses) {
  SetUpBossLevel();
  EXPECT_EQ(Check(), "");
  // Level 62 passes only because the end code says the game is done; without that code it is the
  // first bad case of the next test.
  gs.levelNumber = FINAL_LEVEL + 1;
  gs.levelEnd = LEVEL_GAME_DONE;
  EXPECT_EQ(Check(), "") << "past the final level while the end is played";
  SetUpBossLevel();
  gs.bossHits = -1;
  EXPECT_EQ(Check(), "") << "a strike in the frame the boss turns back, before his defeat check";
}

TEST_F(Ranges, OneBadEntryIsNamed) {
  struct Case {
    const char* named;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"levelNumber = 62", [] { gs.levelNumber = FINAL_LEVEL + 1; }},
      {"playerLives[1] = 2000000", [] { gs.playerLives[1] = 2000000; }},
      {"playerState[0] = 15", [] { gs.playerState[0] = 15; }},
      {"spawnTimer = 501", [] { gs.spawnTimer = 501; }},
      {"bannerTimer = 301", [] { gs.bannerTimer = 301; }},
      {"enemyX[3] = 5 in a free slot", [] { gs.enemyX[3] = 5; }},
      {"enemyKind[19] = 10", [] { gs.enemyKind[BOSS_SLOT] = 10; }},
      {"enemyKind[4] = 9", [] {
         // The other fields of slot 4 are filled in as well, so that the complaint is about the
         // kind and not about a half-filled slot.
         gs.enemyKind[4] = BOSS_KIND;
         gs.enemyX[4] = gs.enemyY[4] = gs.enemyFrame[4] = gs.enemyState[4] = gs.enemyStep[4] = 0;
         gs.enemyFacing[4] = 0;
       }},
      {"animalType[2] = 0 in a free slot", [] { gs.animalType[2] = 0; }},
      {"ringOwner[0] = 3", [] { gs.ringOwner[0] = 3; }},
      {"bossHits = 9", [] { gs.bossHits = 9; }},
  };
  for (const Case& c : cases) {
    // Each case starts from a new level, so the damage of the one before is gone; the check proves
    // it before anything is spoilt.
    SetUpBossLevel();
    ASSERT_EQ(Check(), "");
    c.spoil();
    // Searching backwards from position 0 can match only at the very start, so the message must
    // begin with the expected text but may go on after it.
    EXPECT_EQ(Check().rfind(c.named, 0), 0u) << Check();
  }
}

}  // namespace
