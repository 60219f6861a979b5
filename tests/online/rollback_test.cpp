// The rollback core on a real level: computers simulated in one process,
// each with its own copy of the game, passing inputs to each other late.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixture/headless.h"
#include "game/state.h"
#include "online/frame_show.h"
#include "online/rollback.h"
#include "online/sync_test.h"
#include "platform/platform.h"

namespace {

class RollbackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fixture::StartHeadless(); }
  void SetUp() override { StartLevel(4, 2); }

  static void StartLevel(int level, int players) {
    InitGameState();
    gs.screenWidth = 640;
    JoinDirectPlayers(players);
    StartDirectGame(level);
  }
};

// A computer of the simulated session: its own game and core.
struct Computer {
  GameState state;
  std::unique_ptr<RollbackCore> core;
};

int CountStart(int, float) {
  static int next = 0;
  return ++next;
}
void IgnoreStop(int) {}

// The hashes of a straight run on these inputs (frame-major, PLAYERS a frame).
std::vector<uint64_t> StraightHashes(const GameState& start, const std::vector<PlayerInput>& in, long frames,
                                     unsigned players, const OnlineRules& rules) {
  gs = start;
  auto core = std::make_unique<RollbackCore>(players, players, rules, 0);
  core->Effects().SetOutput(CountStart, IgnoreStop);
  std::vector<uint64_t> out{OnlineHash(gs, core->Rules())};
  for (long f = 0; f < frames; ++f) {
    for (int p = 0; p < PLAYERS; ++p) core->AddInput(p, f, in[f * PLAYERS + p]);
    EXPECT_TRUE(core->Advance().stepped);
    out.push_back(OnlineHash(gs, core->Rules()));
  }
  return out;
}

TEST_F(RollbackTest, LateInputsEndInTheStraightRunsState) {
  // Each computer plays one of two players; the other's input reaches it
  // `lag` frames late (up to past the rollback window, where it waits).
  const long frames = 240;
  const unsigned both = 3;
  const OnlineRules rules{0, 1, 0};
  const std::vector<PlayerInput> in = RandomInputs(11, frames, 2);
  const GameState start = gs;
  const std::vector<uint64_t> straight = StraightHashes(start, in, frames, both, rules);
  for (int lag : {0, 1, 3, 8, 12}) {
    Computer c[2];
    for (int k = 0; k < 2; ++k) {
      c[k].state = start;
      c[k].core = std::make_unique<RollbackCore>(both, 1u << k, rules, 0);
      c[k].core->Effects().SetOutput(CountStart, IgnoreStop);
    }
    int corrections = 0;
    for (long tick = 0; tick < 4 * frames && (c[0].core->Confirmed() < frames || c[1].core->Confirmed() < frames);
         ++tick) {
      for (int k = 0; k < 2; ++k) {
        RollbackCore& me = *c[k].core;
        RollbackCore& other = *c[1 - k].core;
        // My own input for the frame I am at, and the other's as sent
        // `lag` ticks ago.
        if (me.Now() < frames) me.AddInput(k, me.Now(), in[me.Now() * PLAYERS + k]);
        const long sent = tick - lag;
        for (long f = 0; f <= other.Now() && f < frames && sent >= 0; ++f)
          if (other.HaveInput(1 - k, f) && f <= sent) me.AddInput(1 - k, f, in[f * PLAYERS + 1 - k]);
        gs = c[k].state;
        if (me.Now() >= frames)
          me.Correct();
        else
          corrections += me.Advance().steppedAgain > 0;
        c[k].state = gs;
      }
    }
    for (int k = 0; k < 2; ++k) {
      RollbackCore& me = *c[k].core;
      ASSERT_GE(me.Confirmed(), frames) << "lag " << lag;
      gs = c[k].state;
      EXPECT_EQ(OnlineHash(gs, me.Rules()), straight[frames]) << "lag " << lag << " computer " << k;
      uint64_t h = 0;
      ASSERT_TRUE(me.ConfirmedHash(frames - 20, h));
      EXPECT_EQ(h, straight[frames - 20]) << "lag " << lag;
      EXPECT_LE(me.LongestRollback(), MAX_ROLLBACK) << "lag " << lag;
      if (lag > MAX_ROLLBACK) {
        EXPECT_GT(me.Waits(), 0) << "lag " << lag;
      }
      if (lag == 0) {
        EXPECT_EQ(me.Waits(), 0);
      }
    }
    if (lag >= 3) {
      EXPECT_GT(corrections, 0) << "lag " << lag << ": random input is never guessed right throughout";
    }
  }
}

TEST_F(RollbackTest, GuessIsTheLastInputReceivedWithoutItsPresses) {
  RollbackCore core(3, 1, OnlineRules{0, 1, 0}, 0);
  EXPECT_EQ(core.InputAt(1, 0), 0) << "nothing received: nothing pressed";
  ASSERT_TRUE(core.AddInput(1, 0, MakeInput(DIR_RIGHT, true) | INPUT_PAUSE));
  EXPECT_EQ(core.InputAt(1, 0), MakeInput(DIR_RIGHT, true) | INPUT_PAUSE);
  EXPECT_EQ(core.InputAt(1, 5), MakeInput(DIR_RIGHT, true)) << "a press is not repeated by the guess";
  ASSERT_TRUE(core.AddInput(1, 1, MakeInput(DIR_LEFT, false)));
  EXPECT_EQ(core.InputAt(1, 9), MakeInput(DIR_LEFT, false));
  EXPECT_FALSE(core.HaveInput(1, 2));
  EXPECT_TRUE(core.HaveInput(2, 2)) << "a player not in the session needs no input";
}

TEST_F(RollbackTest, InputsOutsideTheSessionAreRefused) {
  RollbackCore core(3, 1, OnlineRules{0, 1, 0}, 0);
  const struct {
    int player;
    long frame;
  } refused[] = {{2, 0}, {3, 0}, {-1, 0}, {4, 0}, {1, -1}, {1, INPUT_RING}, {1, 100000}};
  for (const auto& r : refused) EXPECT_FALSE(core.AddInput(r.player, r.frame, 0)) << r.player << " " << r.frame;
  ASSERT_TRUE(core.AddInput(1, 0, MakeInput(DIR_UP, false)));
  EXPECT_FALSE(core.AddInput(1, 0, MakeInput(DIR_DOWN, false))) << "a known input is not replaced";
  EXPECT_EQ(core.Duplicates(), 1);
  EXPECT_EQ(core.InputAt(1, 0), MakeInput(DIR_UP, false));
}

TEST_F(RollbackTest, WaitsRatherThanRunMoreThanEightFramesAhead) {
  RollbackCore core(3, 1, OnlineRules{0, 1, 0}, 0);
  for (long f = 0; f < 20; ++f) {
    core.AddInput(0, f, 0);
    core.Advance();
  }
  EXPECT_EQ(core.Now(), MAX_ROLLBACK);
  EXPECT_EQ(core.Waits(), 20 - MAX_ROLLBACK);
  // The other's inputs arrive: the core goes on.
  for (long f = 0; f < 5; ++f) core.AddInput(1, f, 0);
  EXPECT_TRUE(core.Advance().stepped);
  EXPECT_EQ(core.Confirmed(), 5);
}

TEST_F(RollbackTest, WrongGuessIsSteppedAgainFromItsFrame) {
  RollbackCore core(3, 1, OnlineRules{0, 1, 0}, 0);
  const GameState start = gs;
  for (long f = 0; f < 6; ++f) {
    core.AddInput(0, f, MakeInput(DIR_RIGHT, false));
    core.Advance();
  }
  const int guessedX = gs.playerX[1];
  // Player 1 was running left from frame 2 on, not standing still.
  for (long f = 0; f < 6; ++f) core.AddInput(1, f, f >= 2 ? MakeInput(DIR_LEFT, false) : 0);
  EXPECT_EQ(core.Mispredictions(), 4);
  const AdvanceResult r = core.Advance();
  EXPECT_EQ(r.steppedAgain, 4);
  EXPECT_TRUE(r.stepped);
  EXPECT_LT(gs.playerX[1], guessedX) << "the corrected frames moved player 1 left";
  // And the result is the straight run's.
  const GameState corrected = gs;
  std::vector<PlayerInput> in(7 * PLAYERS, 0);
  for (long f = 0; f < 7; ++f) {
    in[f * PLAYERS] = MakeInput(DIR_RIGHT, false);
    in[f * PLAYERS + 1] = f >= 2 ? MakeInput(DIR_LEFT, false) : 0;  // frame 6: the guess
  }
  const std::vector<uint64_t> straight = StraightHashes(start, in, 7, 3, OnlineRules{0, 1, 0});
  EXPECT_EQ(OnlineHash(corrected, OnlineRules{0, 1, 0}), straight[7]);
}

TEST_F(RollbackTest, DroppedPlayersLeavePlayAtTheirFrame) {
  RollbackCore core(3, 1, OnlineRules{0, 1, 0}, 0);
  for (long f = 0; f < 6; ++f) {
    core.AddInput(0, f, 0);
    core.AddInput(1, f, 0);
    core.Advance();
  }
  ASSERT_NE(gs.playerState[1], PLAYER_OUT);
  ASSERT_TRUE(core.DropPlayers(2, 4));
  EXPECT_EQ(core.InputAt(1, 4), INPUT_LEAVE);
  EXPECT_FALSE(core.AddInput(1, 5, 0)) << "nothing more from a computer that left";
  core.Advance();
  EXPECT_EQ(gs.playerState[1], PLAYER_OUT);
  EXPECT_EQ(gs.playerLives[1], 0);
  EXPECT_EQ(core.Rules().leftPlayers, 2);
  EXPECT_NE(gs.playerState[0], PLAYER_OUT) << "the others play on";
  const GameState* at4 = core.SavedState(4);
  ASSERT_NE(at4, nullptr);
  EXPECT_NE(at4->playerState[1], PLAYER_OUT) << "in play up to the agreed frame";
  EXPECT_FALSE(core.DropPlayers(1, core.Now() - STATE_RING)) << "further back than any saved state";
}

TEST_F(RollbackTest, PauseFromAnyoneAndEscapeOnlyFromTheHost) {
  OnlineRules rules{0, 1, 0};
  PlayerInput in[PLAYERS] = {0, INPUT_QUIT, 0, 0};
  StepOnlineFrame(in, rules);
  EXPECT_EQ(gs.levelEnd, LEVEL_PLAYING) << "Escape at a computer other than the host's";
  in[1] = INPUT_PAUSE;
  StepOnlineFrame(in, rules);
  EXPECT_EQ(rules.paused, 1);
  const int clock = gs.clockFrame;
  in[1] = 0;
  StepOnlineFrame(in, rules);
  EXPECT_EQ(gs.clockFrame, clock) << "nothing moves while paused";
  in[0] = INPUT_QUIT;
  StepOnlineFrame(in, rules);
  EXPECT_EQ(rules.paused, 0) << "the host's Escape ends the pause";
  EXPECT_EQ(gs.levelEnd, LEVEL_PLAYING) << "and only the pause";
  StepOnlineFrame(in, rules);
  EXPECT_EQ(gs.levelEnd, LEVEL_QUIT);
}

// The effects of frames stepped again, at the ledger itself.
int gStarts = 0;
std::vector<int> gStops;
int Start(int, float) { return ++gStarts; }
void Stop(int channel) { gStops.push_back(channel); }

TEST(EffectLedger, StartsOnceAndStopsWhatTheCorrectionTookAway) {
  gStarts = 0;
  gStops.clear();
  EffectLedger ledger;
  ledger.SetOutput(Start, Stop);
  // Frame 10 rings twice and jumps; frame 11 jumps.
  ledger.BeginFrame(10, false);
  ledger.Request(SFX_RING, 0.0f);
  ledger.Request(SFX_RING, 0.0f);
  ledger.Request(SFX_JUMP, 0.0f);
  ledger.BeginFrame(11, false);
  ledger.Request(SFX_JUMP, 0.0f);
  EXPECT_EQ(gStarts, 4);
  // Stepped again: frame 10 rings once and jumps, frame 11 rings.
  ledger.BeginFrame(10, true);
  ledger.Request(SFX_RING, 0.5f);
  ledger.Request(SFX_JUMP, 0.0f);
  ledger.BeginFrame(11, true);
  ledger.Request(SFX_RING, 0.0f);
  ledger.EndRestep(10, 12);
  EXPECT_EQ(gStarts, 5) << "only frame 11's ring is new";
  EXPECT_EQ(gStops, (std::vector<int>{2, 4})) << "frame 10's second ring and frame 11's jump are gone";
  EXPECT_EQ(ledger.Started(), 5);
  EXPECT_EQ(ledger.Stopped(), 2);
  // Settled frames are forgotten: nothing to stop any more.
  ledger.Settle(12);
  ledger.BeginFrame(11, true);
  ledger.EndRestep(11, 12);
  EXPECT_EQ(ledger.Stopped(), 2);
}

}  // namespace
