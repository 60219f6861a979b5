// Horizontal steps by pace and the scripted rises: jump, spring, death
// leap and knockback; the level's side edges.
#include <algorithm>

#include "audio/audio.h"
#include "player_fixture.h"

namespace {

using fixture::kStandY;

// Step and delay of each pace: s pixels once every d + 1 frames.
struct PaceRow {
  // A lower pace is faster. Pace 12 has s 2 and d 1: 2 pixels every second frame for a ball, while
  // a runner ignores d.
  int pace, s, d;
};
// The outermost rows repeat their neighbours: pace 3 moves like 5, and 22 like 20.
constexpr PaceRow kPaceTable[] = {{3, 5, 0},  {5, 5, 0},  {6, 4, 0},  {7, 4, 0},  {8, 3, 0},
                                  {9, 3, 1},  {10, 3, 1}, {11, 3, 1}, {12, 2, 1}, {13, 2, 2},
                                  {14, 2, 2}, {15, 2, 2}, {16, 1, 2}, {17, 1, 3}, {19, 1, 3},
                                  {20, 1, 3}, {22, 1, 3}};

class PaceSpeed : public PlayerTest, public ::testing::WithParamInterface<PaceRow> {
 protected:
  // Pixels moved over 60 frames of MovePlayer alone in this state.
  static int Distance(int state, int pace) {
    Put(0, 300, 300, state, FACING_RIGHT);
    gs.playerPace[0] = pace;
    gs.playerTimer[0] = 100;  // past every scripted rise
    // The delay is counted here; starting from 0 makes the 60 frames hold whole periods.
    gs.playerStepTick[0] = 0;
    for (int i = 0; i < 60; ++i) MovePlayer(0);
    return gs.playerX[0] - 300;
  }
};

// Periods run from 1 to 5 frames and divide 60 evenly, so no part step is left over. Pace 17 (s 1,
// d 3) gives 60 pixels running, 60 / 4 = 15 as a ball and 60 / 5 = 12 skidding, which waits one
// frame longer. Sprinting ignores the pace: 5 pixels a frame.
TEST_P(PaceSpeed, RunnersStepEveryFrameAndBallsWaitTheDelay) {
  const PaceRow& r = GetParam();
  EXPECT_EQ(Distance(PLAYER_RUN, r.pace), 60 * r.s);
  for (int state : {PLAYER_JUMP, PLAYER_ROLL, PLAYER_SPRUNG, PLAYER_RESPAWN})
    EXPECT_EQ(Distance(state, r.pace), 60 / (r.d + 1) * r.s) << "state " << state;
  EXPECT_EQ(Distance(PLAYER_SKID, r.pace), 60 / (r.d + 2) * r.s);
  EXPECT_EQ(Distance(PLAYER_SPRINT, r.pace), 300);
  // Facing left the same steps go the other way.
  Put(0, 600, 300, PLAYER_RUN, FACING_LEFT);
  gs.playerPace[0] = r.pace;
  for (int i = 0; i < 60; ++i) MovePlayer(0);
  EXPECT_EQ(gs.playerX[0], 600 - 60 * r.s);
}

INSTANTIATE_TEST_SUITE_P(Table, PaceSpeed, ::testing::ValuesIn(kPaceTable));

// Pace 5 would carry a runner 5 pixels a frame, so a state wrongly treated as moving shows at
// once.
TEST_F(PlayerTest, StatesOnTheSpotDoNotMove) {
  for (int state : {PLAYER_OUT, PLAYER_STAND, PLAYER_IDLE, PLAYER_LOOK_UP, PLAYER_LOOK_DOWN,
                    PLAYER_PUSH, PLAYER_BALANCE}) {
    Put(0, 300, 300, state);
    gs.playerPace[0] = 5;
    for (int i = 0; i < 10; ++i) MovePlayer(0);
    EXPECT_EQ(gs.playerX[0], 300) << state;
    EXPECT_EQ(gs.playerY[0], 300) << state;
  }
}

struct JumpCase {
  int heldFrames;  // jump control held for this many frames (then let go)
  int rise;
};

class StandingJump : public PlayerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(StandingJump, RisesByTheTableAndLandsWhereItStarted) {
  const JumpCase& c = GetParam();
  Floor();
  Put(0, 400, kStandY);
  int top = kStandY, frame = 0;
  do {
    // Held for 1 frame means just the frame that leaves the ground, which still gives a rise of 49
    // pixels; 0 means no jump, and the loop ends after its first pass.
    gs.playerJumpHeld[0] = frame < c.heldFrames ? 1 : 0;
    Frame();
    ++frame;
    top = std::min(top, gs.playerY[0]);
    EXPECT_EQ(gs.playerX[0], 400);  // straight up
  } while (gs.playerState[0] == PLAYER_JUMP && frame < 200);
  EXPECT_EQ(kStandY - top, c.rise);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerY[0], kStandY);
  // A control held through the landing does not jump again.
  Frames(30);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
}

INSTANTIATE_TEST_SUITE_P(Heights, StandingJump,
                         ::testing::Values(JumpCase{1000, 95}, JumpCase{1, 49}, JumpCase{0, 0}));

TEST_F(PlayerTest, HeldJumpRisesNinetyFiveOverTwentyFiveFramesThenSinksTen) {
  Floor();
  Put(0, 400, kStandY);
  gs.playerJumpHeld[0] = 1;
  Frame();  // leaves the ground: the rise starts next frame
  ASSERT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_JUMP});
  // The takeoff frame did not rise yet, so 25 more reach the top; after it the ball sinks 2 pixels
  // a frame, 10 in frames 26 to 30.
  Frames(25);
  EXPECT_EQ(gs.playerY[0], kStandY - 95);
  EXPECT_EQ(gs.playerJumpLatch[0], 0);
  Frame();
  EXPECT_EQ(gs.playerJumpLatch[0], 1);  // the press is used up near the top
  Frames(4);
  EXPECT_EQ(gs.playerY[0], kStandY - 85);
  EXPECT_EQ(gs.playerTimer[0], 30);
}

// The latch marks a press as spent. Letting go clears it, so the new press counts at the landing,
// while a control held throughout would leave the player standing.
TEST_F(PlayerTest, JumpPressedAgainBeforeLandingJumpsAgainOnLanding) {
  Floor();
  Put(0, 400, kStandY);
  gs.playerJumpHeld[0] = 1;
  Frames(35);
  gs.playerJumpHeld[0] = 0;
  Frame();
  EXPECT_EQ(gs.playerJumpLatch[0], 0);
  gs.playerJumpHeld[0] = 1;
  // The landing frame starts the next jump at once, from the floor.
  int frame = 0;
  // Landing and taking off share a frame and the state stays PLAYER_JUMP, so the timer going back
  // to 0 is what shows the new jump.
  while (gs.playerTimer[0] != 0 && frame < 100) {
    Frame();
    ++frame;
  }
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerTimer[0], 0);
  EXPECT_EQ(gs.playerY[0], kStandY);
  Frames(5);
  EXPECT_EQ(gs.playerY[0], kStandY - 15);
}

TEST_F(PlayerTest, SpringThrowsThreeHundredSeventyPixelsOverSixtyFrames) {
  Floor();
  // The map is indexed as column + 32 * row. Cells 3 and 13 are the spring at rest and turn into 4
  // and 14 when it throws the player.
  gs.levelMap[13 + 32 * 22] = 3;
  gs.levelMap[13 + 32 * 23] = 13;
  const int onSpring = 32 * 22 + 16 - 45;
  Put(0, 400, onSpring);  // centre column 422 is in column 13
  Frame();
  ASSERT_EQ(gs.playerState[0], PLAYER_SPRUNG);
  EXPECT_EQ(Effects(), std::vector<int>{SFX_SPRING});
  EXPECT_EQ(gs.playerStraightUp[0], 1);
  EXPECT_EQ(Cell(13, 22), 4);
  EXPECT_EQ(Cell(13, 23), 14);
  int top = onSpring;
  for (int t = 1; t <= 70; ++t) {
    Frame();
    top = std::min(top, gs.playerY[0]);
    if (t == 60) {
      EXPECT_EQ(gs.playerY[0], onSpring - 370);
    }
    EXPECT_EQ(gs.playerX[0], 400);
    EXPECT_EQ(gs.playerFrame[0], 26);
  }
  EXPECT_EQ(top, onSpring - 370);
  EXPECT_EQ(gs.playerY[0], onSpring - 350);  // +2 a frame after the top
  EXPECT_EQ(gs.playerState[0], PLAYER_SPRUNG);
  // Frame 71 ends the sprung state by count, still high above the spring, not by a landing.
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
}

TEST_F(PlayerTest, DeathLeapRisesThreeHundredFortyThenFallsEverFaster) {
  Put(0, 300, 500, PLAYER_DYING, FACING_RIGHT);
  gs.playerPace[0] = 20;
  gs.playerLives[0] = 3;
  int top = 500;
  for (int t = 1; t <= 60; ++t) {
    Frame();
    top = std::min(top, gs.playerY[0]);
  }
  EXPECT_EQ(top, 160);
  EXPECT_EQ(gs.playerY[0], 160);
  EXPECT_EQ(gs.playerX[0], 302);  // drifts 1 pixel every 21 frames
  // The fall gains 2 pixels a frame every ten frames: 10 * 2 = 20, then 10 * 4 = 40, then 6 in the
  // next frame.
  Frames(10);
  EXPECT_EQ(gs.playerY[0], 180);
  Frames(10);
  EXPECT_EQ(gs.playerY[0], 220);
  Frame();
  EXPECT_EQ(gs.playerY[0], 226);
  EXPECT_EQ(gs.playerFrame[0], 32);
}

struct KnockCase {
  int state, facing, dx;
};

class Knockback : public PlayerTest, public ::testing::WithParamInterface<KnockCase> {};

// The knockback ends by its frame count: this test lays no floor, yet the player stands up on
// frame 81, after 69 + 11 frames of travel, without moving further. State and facing together give
// the direction, so back while facing left is +245.
TEST_P(Knockback, CarriesTwoHundredFortyFivePixelsOverEightyFrames) {
  const KnockCase& c = GetParam();
  Put(0, 400, 500, c.state, c.facing);
  gs.playerRings[0] = 1;
  int top = 500;
  for (int t = 1; t <= 69; ++t) {
    Frame();
    top = std::min(top, gs.playerY[0]);
    EXPECT_EQ(gs.playerFrame[0], 31);
    EXPECT_EQ(gs.playerInvuln[0], 1);
  }
  EXPECT_EQ(top, 440);               // 60 pixels up at its highest
  EXPECT_EQ(gs.playerY[0], 488);     // back within 10 pixels by t = 70
  Frames(11);
  EXPECT_EQ(gs.playerX[0], 400 + c.dx);
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerPace[0], 20);
  EXPECT_EQ(gs.playerX[0], 400 + c.dx);
}

INSTANTIATE_TEST_SUITE_P(Directions, Knockback,
                         ::testing::Values(KnockCase{PLAYER_HURT_BACK, FACING_RIGHT, -245},
                                           KnockCase{PLAYER_HURT_BACK, FACING_LEFT, 245},
                                           KnockCase{PLAYER_HURT_AHEAD, FACING_RIGHT, 245},
                                           KnockCase{PLAYER_HURT_AHEAD, FACING_LEFT, -245}));

struct EdgeCase {
  int state, facing, x, endState, endX;
};

class SideEdges : public PlayerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SideEdges, TheLevelSidesStopAndSometimesStandThePlayer) {
  const EdgeCase& c = GetParam();
  Put(0, c.x, 300, c.state, c.facing);
  gs.playerPace[0] = 5;
  gs.playerTimer[0] = 100;
  // Higher than the longest delay, so each case takes its step in this single call.
  gs.playerStepTick[0] = 10;  // due a step now
  MovePlayer(0);
  EXPECT_EQ(gs.playerX[0], c.endX);
  EXPECT_EQ(gs.playerState[0], c.endState);
  if (c.endState == PLAYER_STAND) {
    EXPECT_EQ(gs.playerPace[0], 20);
  }
}

// The x range is -10 to 989. A step past it is cut back: a runner at 987 + 5 = 992 ends at 989 and
// pushes, a roll or skid ends standing, and a jumper keeps its state. The last row shows that
// running away from the edge is not held up.
INSTANTIATE_TEST_SUITE_P(
    Edges, SideEdges,
    ::testing::Values(EdgeCase{PLAYER_RUN, FACING_RIGHT, 987, PLAYER_PUSH, 989},
                      EdgeCase{PLAYER_SPRINT, FACING_LEFT, -8, PLAYER_PUSH, -10},
                      EdgeCase{PLAYER_ROLL, FACING_RIGHT, 986, PLAYER_STAND, 989},
                      EdgeCase{PLAYER_SKID, FACING_LEFT, -6, PLAYER_STAND, -10},
                      EdgeCase{PLAYER_JUMP, FACING_RIGHT, 988, PLAYER_JUMP, 989},
                      EdgeCase{PLAYER_RUN, FACING_RIGHT, 900, PLAYER_RUN, 905},
                      EdgeCase{PLAYER_RUN, FACING_LEFT, 989, PLAYER_RUN, 984}));

}  // namespace
