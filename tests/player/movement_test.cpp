// The state machine on the ground: standing, waiting, looking, running,
// sprinting, skidding, rolling, pushing, and steering in the air.
#include "audio/audio.h"
#include "player_fixture.h"

namespace {

using fixture::kStandY;

// Pictures 1 and 2 hold for 61 frames, 3 and 4 for 31. A jump press first brings back PLAYER_STAND
// with timer 0; it does not start a jump within that same update.
TEST_F(PlayerTest, WaitingAnimationStartsOnThe501stFrameAndAnyInputEndsIt) {
  Floor();
  Put(0, 300, kStandY);
  Frames(500);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_IDLE);
  EXPECT_EQ(gs.playerFrame[0], 1);
  Frames(61);
  EXPECT_EQ(gs.playerFrame[0], 2);
  Frames(61);
  EXPECT_EQ(gs.playerFrame[0], 3);
  Frames(31);
  EXPECT_EQ(gs.playerFrame[0], 4);
  Frames(31);
  EXPECT_EQ(gs.playerFrame[0], 3);  // frames 3 and 4 alternate
  gs.playerJumpHeld[0] = 1;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerTimer[0], 0);
}

TEST_F(PlayerTest, PressingRightFromStandingRunsInTheSameFrame) {
  Floor();
  Put(0, 300, kStandY, PLAYER_STAND, FACING_LEFT);
  gs.playerDir[0] = DIR_RIGHT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerFacing[0], FACING_RIGHT);
  EXPECT_EQ(gs.playerFrame[0] + gs.playerFacing[0], 40);
  EXPECT_EQ(gs.playerX[0], 301);  // a runner at pace 20 moves every frame
}

// The player is not put back between the four directions, since each must leave it standing at x
// 300.
TEST_F(PlayerTest, DiagonalsDoNothingWhileStanding) {
  Floor();
  Put(0, 300, kStandY);
  for (int dir : {DIR_UP_LEFT, DIR_UP_RIGHT, DIR_DOWN_LEFT, DIR_DOWN_RIGHT}) {
    gs.playerDir[0] = dir;
    Frame();
    EXPECT_EQ(gs.playerState[0], PLAYER_STAND) << dir;
  }
  EXPECT_EQ(gs.playerX[0], 300);
}

// The pace drops by one every 5 frames: 19 at frame 5, 5 at frame 75. The sixteenth adjustment, at
// frame 80, finds it already at 5 and switches to PLAYER_SPRINT instead of going lower.
TEST_F(PlayerTest, HoldingForwardReachesSprintAfterSixteenAdjustments) {
  Floor();
  Put(0, 100, kStandY);
  gs.playerDir[0] = DIR_RIGHT;
  int frame = 0;
  while (gs.playerState[0] != PLAYER_SPRINT && frame < 200) {
    Frame();
    ++frame;
    if (gs.playerState[0] == PLAYER_RUN && frame % 5 == 0) {
      EXPECT_EQ(gs.playerPace[0], 20 - frame / 5);
    }
  }
  EXPECT_EQ(frame, 80);  // 16 adjustments, one every 5 frames
  EXPECT_EQ(gs.playerPace[0], 5);
  const int x = gs.playerX[0];
  Frame();
  EXPECT_EQ(gs.playerX[0], x + 5);

  // Letting go: back to running within 11 frames, at full pace ...
  gs.playerDir[0] = DIR_NONE;
  int n = 1;
  while (gs.playerState[0] == PLAYER_SPRINT && n <= 11) {
    Frame();
    ++n;
  }
  EXPECT_LE(n, 11);
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerPace[0], 5);
  // ... then standing after four more adjustments of +4.
  for (int adjustment = 1; adjustment <= 4; ++adjustment) {
    // Paces 9, 13 and 17 are still runs; the fourth adjustment would give 21, past 20, so the
    // player stands and the pace is set to 20.
    Frames(5);
    if (adjustment < 4) {
      EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
      EXPECT_EQ(gs.playerPace[0], 5 + 4 * adjustment);
    }
  }
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerPace[0], 20);
}

// The adjustment comes before the move: four frames at pace 10 cover 3 pixels each, and the fifth,
// already at 18, covers 1, which makes 487. The turn waits until the pace reaches 20, so the old
// facing lasts one adjustment longer.
TEST_F(PlayerTest, ReversingAtPaceTenBrakesToEighteenThenTurnsAtTwenty) {
  Floor();
  Put(0, 500, kStandY, PLAYER_RUN, FACING_LEFT);
  gs.playerPace[0] = 10;
  gs.playerDir[0] = DIR_RIGHT;
  Frames(5);
  EXPECT_EQ(gs.playerPace[0], 18);  // +2 against, +6 for the other way
  EXPECT_EQ(gs.playerFacing[0], FACING_LEFT);
  EXPECT_EQ(gs.playerX[0], 500 - 4 * 3 - 1);  // still running left, slower since frame 5
  Frames(5);
  EXPECT_EQ(gs.playerPace[0], 20);
  EXPECT_EQ(gs.playerFacing[0], FACING_RIGHT);
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  Frames(5);
  EXPECT_EQ(gs.playerPace[0], 19);  // accelerating right from now on
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
}

TEST_F(PlayerTest, OppositeDirectionAtFullSpeedSkidsOnInTheOldFacing) {
  Floor();
  Put(0, 200, kStandY, PLAYER_SPRINT, FACING_RIGHT);
  gs.playerPace[0] = 5;
  gs.playerDir[0] = DIR_LEFT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_SKID);
  EXPECT_EQ(gs.playerFrame[0], 27);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_SLIDE});
  // Starts at 1 because the frame that began the skid counts toward the first 11.
  int frame = 1, lastX = gs.playerX[0];
  while (gs.playerState[0] == PLAYER_SKID && frame < 200) {
    Frame();
    ++frame;
    EXPECT_GE(gs.playerX[0], lastX);  // sliding on to the right
    lastX = gs.playerX[0];
    if (gs.playerState[0] == PLAYER_SKID) {
      // This gives 7 at frame 11 and 19 at frame 77; at frame 88 the pace would be 21, so the skid
      // ends in a run at pace 20, still facing the old way.
      EXPECT_EQ(gs.playerPace[0], 5 + 2 * (frame / 11));
    }
  }
  // Pace 5 to 21 in steps of 2 every 11 frames.
  EXPECT_EQ(frame, 88);
  EXPECT_GT(gs.playerX[0], 200);
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerPace[0], 20);
  EXPECT_EQ(gs.playerFacing[0], FACING_RIGHT);
  Frames(5);  // the first adjustment turns the runner round
  EXPECT_EQ(gs.playerFacing[0], FACING_LEFT);
  const int x = gs.playerX[0];
  Frames(3);
  EXPECT_LT(gs.playerX[0], x);
}

// Holding up slows the skid by one level per adjustment, not two, and removes the exit at pace 20.
// The pace stops at 40, and 500 frames at one step every 5 give the 100 pixels.
TEST_F(PlayerTest, SkidWithUpOrDownHeldKeepsSlidingPastPaceTwenty) {
  Floor();
  Put(0, 200, kStandY, PLAYER_SKID, FACING_RIGHT);
  gs.playerPace[0] = 20;
  gs.playerDir[0] = DIR_UP;
  Frames(11);
  EXPECT_EQ(gs.playerPace[0], 21);
  Frames(11);
  EXPECT_EQ(gs.playerPace[0], 22);
  EXPECT_EQ(gs.playerState[0], PLAYER_SKID);
  // Sliding on slowly for as long as it is held, the pace kept in bounds.
  int x = gs.playerX[0];
  Frames(500);
  EXPECT_EQ(gs.playerState[0], PLAYER_SKID);
  EXPECT_EQ(gs.playerPace[0], 40);
  EXPECT_EQ(gs.playerX[0], x + 100);  // 1 pixel every 5 frames
  gs.playerDir[0] = DIR_NONE;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
}

// The forward diagonal counts as down here, and starting the roll gains two pace levels, 10 to 8.
TEST_F(PlayerTest, DownWhileRunningRollsInTheSameFrame) {
  Floor();
  Put(0, 100, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 10;
  gs.playerDir[0] = DIR_DOWN_RIGHT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_ROLL);
  EXPECT_EQ(gs.playerPace[0], 8);
  EXPECT_EQ(gs.playerTimer[0], 0);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_SPIN});
}

// Pace 19 is too slow to roll, and at pace 10 the diagonal against the facing does not count as
// down.
TEST_F(PlayerTest, NoRollFromAStandstillPaceOrDownBackwards) {
  Floor();
  Put(0, 100, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 19;
  gs.playerDir[0] = DIR_DOWN;
  UpdatePlayer(0);
  EXPECT_NE(gs.playerState[0], PLAYER_ROLL);
  Put(0, 100, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 10;
  gs.playerDir[0] = DIR_DOWN_LEFT;
  UpdatePlayer(0);
  EXPECT_NE(gs.playerState[0], PLAYER_ROLL);
}

struct CoastCase {
  int dir;
  int step;       // pace gained per adjustment
  int standsAt;   // frame of standing up
};

class RollCoast : public PlayerTest, public ::testing::WithParamInterface<CoastCase> {};

// Adjustments fall on frames 21, 42 and so on, and reaching pace 20 ends the roll. From 8 that
// takes 12 steps of 1 (frame 252), or 6 steps of 2 (frame 126) with the opposite direction held.
// Holding forward does not delay it.
TEST_P(RollCoast, RollSlowsEveryTwentyFirstFrameUntilItStands) {
  const CoastCase& c = GetParam();
  Floor();
  Put(0, 100, kStandY, PLAYER_ROLL, FACING_RIGHT);
  gs.playerPace[0] = 8;
  gs.playerDir[0] = c.dir;
  int frame = 0, lastX = gs.playerX[0];
  while (gs.playerState[0] == PLAYER_ROLL && frame < 400) {
    Frame();
    ++frame;
    EXPECT_GE(gs.playerX[0], lastX);  // the roll cannot be steered
    lastX = gs.playerX[0];
    if (gs.playerState[0] == PLAYER_ROLL) {
      EXPECT_EQ(gs.playerPace[0], 8 + c.step * (frame / 21));
      EXPECT_GE(gs.playerFrame[0], 21);
      EXPECT_LE(gs.playerFrame[0], 25);
    }
  }
  EXPECT_EQ(frame, c.standsAt);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerFacing[0], FACING_RIGHT);
}

INSTANTIATE_TEST_SUITE_P(Coasting, RollCoast,
                         ::testing::Values(CoastCase{DIR_NONE, 1, 21 * 12},
                                           CoastCase{DIR_RIGHT, 1, 21 * 12},
                                           CoastCase{DIR_LEFT, 2, 21 * 6}));

TEST_F(PlayerTest, RollBallSpinsFasterAtHigherSpeed) {
  Floor();
  // Limit 2 at pace 5: the roll steps on reaching it, every 2 frames.
  Put(0, 100, kStandY, PLAYER_ROLL, FACING_RIGHT);
  gs.playerPace[0] = 5;
  gs.playerFrame[0] = 21;
  Frames(4);
  EXPECT_EQ(gs.playerFrame[0], 23);
}

// Look offsets are positive upward, so upper is the highest value reached and lower the most
// negative.
struct LookCase {
  int width, inPlay, upper, lower;
};

class ViewLimits : public PlayerTest, public ::testing::WithParamInterface<LookCase> {};

// Starting a look needs pure up or down, but a diagonal on the same side keeps it going. 200
// frames of panning could add 400, so the view must have stopped at the limit.
TEST_P(ViewLimits, LookingPansTwoPixelsAFrameUpToTheLimit) {
  const LookCase& c = GetParam();
  gs.screenWidth = c.width;
  Floor();
  for (int p = 0; p < c.inPlay; ++p) Put(p, 100 + 60 * p, kStandY);
  gs.playerDir[0] = DIR_UP;
  Frames(10);
  EXPECT_EQ(gs.playerState[0], PLAYER_LOOK_UP);
  EXPECT_EQ(gs.playerLook[0], 20);
  gs.playerDir[0] = DIR_UP_LEFT;  // still looking up
  Frames(200);
  EXPECT_EQ(gs.playerState[0], PLAYER_LOOK_UP);
  EXPECT_EQ(gs.playerLook[0], c.upper);
  gs.playerDir[0] = DIR_NONE;
  // The first of the five frames changes the state, and the other four relax the view by 2 each: 8
  // in total.
  Frames(5);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerLook[0], c.upper - 8);  // relaxes 2 a frame from the next frame
  Frames(200);
  EXPECT_EQ(gs.playerLook[0], 0);
  gs.playerDir[0] = DIR_DOWN_RIGHT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);  // diagonals do not start looking
  gs.playerDir[0] = DIR_DOWN;
  Frame();
  gs.playerDir[0] = DIR_DOWN_RIGHT;
  Frames(300);
  EXPECT_EQ(gs.playerState[0], PLAYER_LOOK_DOWN);
  EXPECT_EQ(gs.playerLook[0], c.lower);
  EXPECT_EQ(gs.playerFrame[0], 6);
  EXPECT_EQ(gs.playerX[0], 100);
}

// At width 640 the range shrinks with two or more players, most with three; at 1024 three and four
// players keep the full range.
INSTANTIATE_TEST_SUITE_P(Views, ViewLimits,
                         ::testing::Values(LookCase{640, 1, 218, -236}, LookCase{640, 2, 96, -116},
                                           LookCase{640, 3, 56, -76}, LookCase{640, 4, 96, -116},
                                           LookCase{1024, 3, 218, -236},
                                           LookCase{1024, 4, 218, -236}));

TEST_F(PlayerTest, PushingAtTheEdgeAnimatesAndLettingGoStands) {
  Floor();
  Put(0, 985, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 8;
  gs.playerDir[0] = DIR_RIGHT;
  // Steps of 3 at pace 8: 985 to 988, then 991 cut back to the edge at 989, which starts the push.
  Frames(2);
  EXPECT_EQ(gs.playerX[0], 989);
  EXPECT_EQ(gs.playerState[0], PLAYER_PUSH);
  Frames(1);
  EXPECT_EQ(gs.playerFrame[0], 17);
  Frames(31);
  EXPECT_EQ(gs.playerFrame[0], 18);
  EXPECT_EQ(gs.playerX[0], 989);
  // Reversing takes two frames: the first ends the push, the second turns and runs, moving 1 pixel
  // to 988.
  gs.playerDir[0] = DIR_LEFT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerFacing[0], FACING_LEFT);
  EXPECT_EQ(gs.playerX[0], 988);
}

// Pace 7 is too fast to turn; 8 is just slow enough, and the turn makes it 8 + 10 = 18.
TEST_F(PlayerTest, FastBallCannotTurnInTheAir) {
  Put(0, 400, 300, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 100;
  gs.playerPace[0] = 7;
  gs.playerDir[0] = DIR_LEFT;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerFacing[0], FACING_RIGHT);
  gs.playerPace[0] = 8;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerFacing[0], FACING_LEFT);
  EXPECT_EQ(gs.playerPace[0], 18);  // turning costs ten levels
}

struct AirCase {
  int facing, dir, pace, after;  // pace after one adjustment
};

class AirSteering : public PlayerTest, public ::testing::WithParamInterface<AirCase> {};

TEST_P(AirSteering, OnlyThePureForwardDirectionSpeedsUpABall) {
  const AirCase& c = GetParam();
  Put(0, 400, 300, PLAYER_JUMP, c.facing);
  gs.playerTimer[0] = 100;
  gs.playerPace[0] = c.pace;
  // At 10 the next update is the eleventh and makes an adjustment, which sets the tick back to 0.
  gs.playerPaceTick[0] = 10;
  gs.playerDir[0] = c.dir;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerPace[0], c.after);
  EXPECT_EQ(gs.playerPaceTick[0], 0);
}

// Forward gains 2, a forward diagonal holds the pace, no direction or up loses 2, and the opposite
// direction loses 3 when the ball is too fast to turn. Results stay within 5 and 20: 5 with
// forward held remains 5, and 19 + 2 is cut to 20.
INSTANTIATE_TEST_SUITE_P(
    Adjustments, AirSteering,
    ::testing::Values(AirCase{FACING_RIGHT, DIR_RIGHT, 10, 8}, AirCase{FACING_LEFT, DIR_LEFT, 10, 8},
                      AirCase{FACING_RIGHT, DIR_UP_RIGHT, 10, 10},
                      AirCase{FACING_LEFT, DIR_DOWN_LEFT, 10, 10},
                      AirCase{FACING_RIGHT, DIR_NONE, 10, 12}, AirCase{FACING_RIGHT, DIR_UP, 10, 12},
                      // Too fast to turn: braking against the facing.
                      AirCase{FACING_RIGHT, DIR_LEFT, 6, 9}, AirCase{FACING_RIGHT, DIR_RIGHT, 5, 5},
                      AirCase{FACING_RIGHT, DIR_NONE, 19, 20}));

TEST_F(PlayerTest, StraightUpJumpDriftsOnlyAfterAPureSideIsSeenAtAnAdjustment) {
  Floor();
  Put(0, 400, fixture::kStandY);
  gs.playerJumpHeld[0] = 1;
  Frame();
  ASSERT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerStraightUp[0], 1);
  gs.playerPaceTick[0] = 0;
  gs.playerDir[0] = DIR_UP_RIGHT;
  // These 11 frames contain one adjustment, made with the diagonal held, and it must leave the
  // jump straight. The next falls 11 frames later, so ten frames of pure right still do not move
  // x.
  Frames(11);
  EXPECT_EQ(gs.playerX[0], 400);
  EXPECT_EQ(gs.playerStraightUp[0], 1);
  gs.playerDir[0] = DIR_RIGHT;
  Frames(10);
  EXPECT_EQ(gs.playerX[0], 400);
  Frame();  // the adjustment sees a pure right
  EXPECT_EQ(gs.playerStraightUp[0], 0);
  EXPECT_EQ(gs.playerPace[0], 12);
  // Pace 12 steps 2 pixels every second frame, so 4 frames are enough to see the drift.
  Frames(4);
  EXPECT_GT(gs.playerX[0], 400);
}

}  // namespace
