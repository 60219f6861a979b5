// Meeting the terrain: the probe, gravity and landing, the fall off a
// ledge, springs, the running jump, teetering, hazards, slopes and the
// sinking floor.
#include "audio/audio.h"
#include "player_fixture.h"

namespace {

using fixture::kStandY;

// Places players on hand-laid tiles and checks what the ground does to them. SetUp empties the map
// for each test, which then lays its tiles, calls Put and sets timers, pace or input, in that
// order because Put clears direction and held jump. A test of a single rule calls
// CollidePlayerTerrain alone; one that needs motion runs Frame, which updates and moves first. Two
// offsets recur: the column at playerX + 22 picks the tile underfoot, and a standing player's
// playerY is the surface minus 45.
struct ProbeCase {
  int kind, x, y;
  bool solid;
};

class Probe : public PlayerTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, AnswersFromTheTileMaskOfTheCell) {
  const ProbeCase& c = GetParam();
  gs.levelMap[5 + 32 * 10] = c.kind;  // the cell at x 160-191, y 320-351
  EXPECT_EQ(ProbeTerrain(c.x, c.y), c.solid);
  // The last of the seven rows in the mask sheet, which TileMasks fills with the same shapes as
  // the first.
  gs.tileSet = 6;  // every set shares the shapes
  EXPECT_EQ(ProbeTerrain(c.x, c.y), c.solid);
}

// The slopes are tested at their edges. Kind 6 is solid where x >= 31 - y inside the cell: (180,
// 330) is local (20, 10), and 20 is less than 21, so it is open. The last case lies one pixel left
// of the cell, in an empty one.
INSTANTIATE_TEST_SUITE_P(
    Masks, Probe,
    ::testing::Values(ProbeCase{1, 160, 320, true}, ProbeCase{1, 191, 335, true},
                      ProbeCase{1, 175, 336, false}, ProbeCase{3, 175, 335, false},
                      ProbeCase{3, 175, 336, true}, ProbeCase{6, 160, 350, false},
                      ProbeCase{6, 160, 351, true}, ProbeCase{6, 191, 320, true},
                      ProbeCase{6, 180, 330, false}, ProbeCase{16, 160, 320, true},
                      ProbeCase{16, 191, 350, false}, ProbeCase{5, 175, 335, false},
                      ProbeCase{-1, 175, 335, false}, ProbeCase{10, 159, 335, false}));

// The top and bottom rows are solid so that a wrong cell would show. Integer division rounds
// toward zero, so -3 / 32 is 0 and would pick solid column 0 if the sign were not looked at first.
TEST_F(PlayerTest, ProbeOutsideTheLevelIsNeverSolid) {
  Tiles(0, 0, 31, 10);
  Tiles(23, 0, 31, 10);
  EXPECT_TRUE(ProbeTerrain(5, 0));
  EXPECT_FALSE(ProbeTerrain(5, -1));
  EXPECT_FALSE(ProbeTerrain(5, -400));
  EXPECT_TRUE(ProbeTerrain(1023, 767));
  EXPECT_FALSE(ProbeTerrain(1023, 768));
  EXPECT_FALSE(ProbeTerrain(1030, 760));
  EXPECT_FALSE(ProbeTerrain(-3, 760));
}

TEST_F(PlayerTest, StandingExactlyOnTheSurfaceStaysInPlace) {
  Floor();
  Put(0, 300, kStandY);
  Frames(50);
  EXPECT_EQ(gs.playerY[0], kStandY);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerAirTime[0], 0);
}

class Overshoot : public PlayerTest, public ::testing::WithParamInterface<int> {};

// With into = 2 the ball starts at 689, falls to 693, climbs to 692 and 691, and lands only in the
// frame after that. Falls go 4 pixels at a time, so a ball that was above the surface ends at most
// 3 inside it. Timer 40 is past the part of the jump that ignores terrain.
TEST_P(Overshoot, FallingBallClimbsOutOnePixelAFrameThenLands) {
  const int into = GetParam();
  Floor();
  Put(0, 300, kStandY - 4 + into, PLAYER_JUMP);
  gs.playerTimer[0] = 40;
  gs.playerPace[0] = 20;
  Frame();  // gravity: 4 pixels, ending `into` pixels inside the floor
  EXPECT_EQ(gs.playerY[0], kStandY + into);
  for (int i = into - 1; i >= 0; --i) {
    Frame();
    EXPECT_EQ(gs.playerY[0], kStandY + i);
    EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  }
  Frame();
  EXPECT_EQ(gs.playerY[0], kStandY);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerTimer[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Pixels, Overshoot, ::testing::Values(0, 1, 2, 3));

// Overshoot lands with pace 20 and no direction and ends up standing; here pace 9 with right held
// goes straight into the run and keeps its pace.
TEST_F(PlayerTest, LandingWithPaceLeftRunsOn) {
  Floor();
  Put(0, 300, kStandY, PLAYER_JUMP);
  gs.playerTimer[0] = 40;
  gs.playerPace[0] = 9;
  gs.playerDir[0] = DIR_RIGHT;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerPace[0], 9);
}

// The platform does not stop the rise, since a jump ignores terrain up to timer 30. The jump key
// stays down for all 120 frames, so the final standing state also shows that landing does not
// start another jump.
TEST_F(PlayerTest, RisingJumpPassesThroughAPlatformAndClimbsOutOnTop) {
  Floor();
  Tiles(20, 8, 16, 1);  // y 640-655, 51 pixels above the floor surface
  Put(0, 400, kStandY);
  gs.playerJumpHeld[0] = 1;
  Frames(120);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerY[0], 640 - 45);
}

TEST_F(PlayerTest, RunningOffALedgeFallsInTheRunPoseThenBallsUpOnThe26thFrame) {
  Tiles(15, 5, 10, 1);  // ledge top at y 480, right end x 351
  Put(0, 342 - 22 - 8, 480 - 45, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 12;
  gs.playerDir[0] = DIR_RIGHT;
  int frame = 0;
  // Ends on the first airborne frame; the limit of 50 keeps a player who never falls from hanging
  // the test, and the ASSERT below then reports it.
  while (gs.playerAirTime[0] == 0 && frame < 50) {
    Frame();
    ++frame;
  }
  ASSERT_EQ(gs.playerAirTime[0], 1);
  int y = gs.playerY[0];
  for (int airborne = 2; airborne <= 25; ++airborne) {
    Frame();
    EXPECT_EQ(gs.playerAirTime[0], airborne);
    // The pace may still change in the air, so either running state is accepted.
    EXPECT_TRUE(gs.playerState[0] == PLAYER_RUN || gs.playerState[0] == PLAYER_SPRINT);
    EXPECT_EQ(gs.playerY[0], y + 4);
    y = gs.playerY[0];
  }
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerTimer[0], 26);
  EXPECT_EQ(gs.playerAirTime[0], 0);
  Frame();
  EXPECT_GE(gs.playerFrame[0], 21);
  EXPECT_LE(gs.playerFrame[0], 25);
}

// Player 0 is handled first and turns the spring from 3 to 4, whose mask begins at row 24 instead
// of 16. The surface is then 8 pixels lower when player 1 is tested, so that player finds air and
// drops 4.
TEST_F(PlayerTest, FirstOfTwoPlayersOnASpringInOneFrameTakesIt) {
  Floor();
  gs.levelMap[13 + 32 * 22] = 3;
  gs.levelMap[13 + 32 * 23] = 13;
  const int onSpring = 32 * 22 + 16 - 45;
  Put(0, 398, onSpring);
  Put(1, 404, onSpring);  // both centre columns in column 13
  FrameAll();
  EXPECT_EQ(gs.playerState[0], PLAYER_SPRUNG);
  EXPECT_NE(gs.playerState[1], PLAYER_SPRUNG);
  EXPECT_EQ(gs.playerY[1], onSpring + 4);  // the pressed spring is lower: a fall
  EXPECT_EQ(Cell(13, 22), 4);
  EXPECT_EQ(Cell(13, 23), 14);
}

TEST_F(PlayerTest, LandingFromAJumpOnASpringThrowsInTheSameFrame) {
  gs.levelMap[13 + 32 * 22] = 3;
  gs.levelMap[13 + 32 * 23] = 13;
  Put(0, 400, 32 * 22 + 16 - 45, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 50;
  gs.playerPace[0] = 10;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_SPRUNG);
  EXPECT_EQ(gs.playerTimer[0], 0);
  EXPECT_EQ(gs.playerStraightUp[0], 0);  // moving, so it keeps its drift
}

struct RunJumpCase {
  int pace, dir, after;
};

class RunningJump : public PlayerTest, public ::testing::WithParamInterface<RunJumpCase> {};

// With nothing or the opposite way held, pace 19 becomes 15 while 5 stays 5. Holding right or
// up-right cuts further, 19 to 14 and 5 to 3. Down-right does not count as pressing on, so 10
// stays 10.
TEST_P(RunningJump, LeavesTheGroundWithThePaceCutForPressingOn) {
  const RunJumpCase& c = GetParam();
  Floor();
  Put(0, 300, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = c.pace;
  gs.playerDir[0] = c.dir;
  gs.playerJumpHeld[0] = 1;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerTimer[0], 0);
  EXPECT_EQ(gs.playerStraightUp[0], 0);
  EXPECT_EQ(gs.playerPace[0], c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, RunningJump,
    ::testing::Values(RunJumpCase{5, DIR_RIGHT, 3}, RunJumpCase{5, DIR_NONE, 5},
                      RunJumpCase{19, DIR_RIGHT, 14}, RunJumpCase{19, DIR_NONE, 15},
                      RunJumpCase{19, DIR_LEFT, 15}, RunJumpCase{18, DIR_UP_RIGHT, 14},
                      RunJumpCase{14, DIR_UP_RIGHT, 12}, RunJumpCase{15, DIR_RIGHT, 14},
                      RunJumpCase{10, DIR_DOWN_RIGHT, 10}, RunJumpCase{12, DIR_UP, 12}));

TEST_F(PlayerTest, StatesThatCannotJumpDoNotJump) {
  Floor();
  for (int state : {PLAYER_BALANCE, PLAYER_HURT_BACK}) {
    Put(0, 300, kStandY, state);
    // From 70 on a knocked-back player is tested against the ground again, so the timer is not
    // what holds the jump back here.
    gs.playerTimer[0] = 75;
    gs.playerJumpHeld[0] = 1;
    CollidePlayerTerrain(0);
    EXPECT_EQ(gs.playerState[0], state);
  }
  Put(0, 300, kStandY);
  gs.playerJumpHeld[0] = 1;
  // The latch alone blocks the jump: the player stands on the floor with the key held. Put does
  // not clear the latch, so this case comes last.
  gs.playerJumpLatch[0] = 1;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
}

struct TeeterCase {
  int kind, column, into, facing;
  bool teeters;
};

class Teetering : public PlayerTest, public ::testing::WithParamInterface<TeeterCase> {};

// The last argument of Put's x turns a wanted centre column into a frame position: column 10 with
// into 23 is centre 343, so x 321. The teetering zone is 0 to 9 on the left end tile and 23 to 31
// on the right one, and only when facing outward.
TEST_P(Teetering, StandingAtALedgeEndFacingTheDropTeeters) {
  const TeeterCase& c = GetParam();
  Tiles(15, 5, 10, 1);
  gs.levelMap[5 + 32 * 15] = 0;
  gs.levelMap[10 + 32 * 15] = 2;
  Put(0, 32 * c.column + c.into - 22, 480 - 45, PLAYER_STAND, c.facing);
  Frame();
  EXPECT_EQ(gs.playerState[0], c.teeters ? PLAYER_BALANCE : PLAYER_STAND);
  Frame();
  if (c.teeters) {
    EXPECT_EQ(gs.playerFrame[0], 29);
  }
  Frames(51);
  if (c.teeters) {
    EXPECT_EQ(gs.playerFrame[0], 30);
  }
  EXPECT_EQ(gs.playerState[0], c.teeters ? PLAYER_BALANCE : PLAYER_STAND);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Teetering,
    ::testing::Values(TeeterCase{0, 5, 0, FACING_LEFT, true}, TeeterCase{0, 5, 9, FACING_LEFT, true},
                      TeeterCase{0, 5, 10, FACING_LEFT, false},
                      TeeterCase{0, 5, 3, FACING_RIGHT, false},
                      TeeterCase{2, 10, 23, FACING_RIGHT, true},
                      TeeterCase{2, 10, 31, FACING_RIGHT, true},
                      TeeterCase{2, 10, 22, FACING_RIGHT, false},
                      TeeterCase{2, 10, 28, FACING_LEFT, false},
                      TeeterCase{1, 7, 2, FACING_LEFT, false}));

TEST_F(PlayerTest, TeeteringEndsByWalkingOffOrJumping) {
  Tiles(15, 5, 10, 1);
  gs.levelMap[10 + 32 * 15] = 2;
  Put(0, 32 * 10 + 25 - 22, 480 - 45, PLAYER_BALANCE, FACING_RIGHT);
  gs.playerDir[0] = DIR_LEFT;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
  EXPECT_EQ(gs.playerFacing[0], FACING_LEFT);

  // Putting the player back also clears the direction left, so the jump starts from a plain
  // teeter. It takes a whole Frame: the terrain step alone does not start a jump from
  // PLAYER_BALANCE, as the test of states that cannot jump shows.
  Put(0, 32 * 10 + 25 - 22, 480 - 45, PLAYER_BALANCE, FACING_RIGHT);
  gs.playerJumpHeld[0] = 1;
  Frame();
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerStraightUp[0], 1);  // a jump from standing
  EXPECT_EQ(gs.playerPace[0], 20);
}

struct HazardCase {
  int kind, rings, invuln, cheat;
  int outcome;  // 0 unharmed, 1 knocked back, 2 dying
};

class HazardTiles : public PlayerTest, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(HazardTiles, RingsShieldAndInvulnerabilityOrCheatModeIgnore) {
  const HazardCase& c = GetParam();
  Tiles(23, 0, 31, c.kind);
  const int surface = c.kind <= 9 ? 32 * 23 + 16 : 32 * 23;
  Put(0, 300, surface - 45);
  gs.playerRings[0] = c.rings;
  gs.playerInvuln[0] = c.invuln;
  gs.cheatMode = c.cheat == 1 ? 1 : 0;
  gs.assistNoDamage = c.cheat == 2 ? 1 : 0;  // 2: the no-damage assist
  CollidePlayerTerrain(0);
  const int st = gs.playerState[0];
  const std::vector<int> played = Effects();
  if (c.outcome == 0) {
    EXPECT_EQ(st, PLAYER_STAND);
    EXPECT_EQ(gs.playerRings[0], c.rings);
    EXPECT_TRUE(played.empty());
  } else if (c.outcome == 1) {
    EXPECT_TRUE(st == PLAYER_HURT_BACK || st == PLAYER_HURT_AHEAD) << st;
    EXPECT_EQ(gs.playerRings[0], 0);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), SFX_SPIKE);
  } else {
    EXPECT_EQ(st, PLAYER_DYING);
    EXPECT_EQ(played, std::vector<int>{SFX_DEFEAT});
  }
  if (c.outcome != 0) {
    EXPECT_EQ(gs.playerTimer[0], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HazardTiles,
    ::testing::Values(HazardCase{8, 3, 0, 0, 1}, HazardCase{8, 0, 0, 0, 2},
                      HazardCase{7, 1, 0, 0, 1}, HazardCase{9, 0, 0, 0, 2},
                      HazardCase{17, 3, 0, 0, 1}, HazardCase{18, 0, 0, 0, 2},
                      HazardCase{19, 2, 0, 0, 1}, HazardCase{8, 0, 1, 0, 0},
                      HazardCase{18, 3, 250, 0, 0}, HazardCase{8, 0, 0, 1, 0},
                      HazardCase{18, 5, 0, 1, 0}, HazardCase{1, 0, 0, 0, 0},
                      HazardCase{10, 0, 0, 0, 0}, HazardCase{8, 0, 0, 2, 0},
                      HazardCase{19, 2, 0, 2, 0}));

TEST_F(PlayerTest, HazardKnocksEitherWayAtRandom) {
  bool seen[2] = {false, false};
  for (int i = 0; i < 64; ++i) {
    // Run by hand to give each round a fresh player and map. It seeds the generator with 7, so
    // SeedRandom(i) has to come later.
    SetUp();
    Tiles(23, 0, 31, 18);
    Put(0, 300, kStandY);
    gs.playerRings[0] = 1;
    SeedRandom(i);
    CollidePlayerTerrain(0);
    ASSERT_TRUE(gs.playerState[0] == PLAYER_HURT_BACK || gs.playerState[0] == PLAYER_HURT_AHEAD);
    // Uses the state as index 0 or 1, which needs PLAYER_HURT_AHEAD to follow PLAYER_HURT_BACK
    // directly; the ASSERT above keeps other states out.
    seen[gs.playerState[0] - PLAYER_HURT_BACK] = true;
  }
  EXPECT_TRUE(seen[0]);
  EXPECT_TRUE(seen[1]);
}

TEST_F(PlayerTest, KnockedBackPlayerMeetsTheGroundAgainFromFrameSeventy) {
  Floor();
  Put(0, 300, kStandY, PLAYER_HURT_BACK, FACING_RIGHT);
  gs.playerTimer[0] = 69;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerY[0], kStandY);
  // Lifted off the floor, because on the surface a tested and an untested player would both stay
  // put. At 70 the same height gives a 4 pixel fall, from 10 above to 6 above.
  gs.playerY[0] = kStandY - 10;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerY[0], kStandY - 10);  // still untested at 69
  gs.playerTimer[0] = 70;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerY[0], kStandY - 6);
}

// At y 700 the feet are inside the solid row 23, so a terrain test would move the player. The jump
// shows the limit: nothing at timer 30, one pixel up at 31.
TEST_F(PlayerTest, ScriptedMovesIgnoreTheTerrain) {
  Tiles(23, 0, 31, 10);
  for (int state : {PLAYER_SPRUNG, PLAYER_RESPAWN, PLAYER_DYING, PLAYER_OUT}) {
    Put(0, 300, 700, state);
    CollidePlayerTerrain(0);
    EXPECT_EQ(gs.playerY[0], 700) << state;
  }
  Put(0, 300, 700, PLAYER_JUMP);
  gs.playerTimer[0] = 30;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerY[0], 700);
  gs.playerTimer[0] = 31;
  CollidePlayerTerrain(0);
  EXPECT_EQ(gs.playerY[0], 699);
}

// Local column 10 of kind 6 is solid from row 31 - 10 = 21, and 704 + 21 gives 725. The player
// starts at floor height, 11 pixels inside the slope, hence 11 climbing frames before the height
// settles.
TEST_F(PlayerTest, SlopeIsClimbedOnePixelAFrame) {
  Floor();
  gs.levelMap[13 + 32 * 22] = 6;  // rises to the right
  // The centre column 10 pixels into the slope: its surface is at y 725.
  Put(0, 416 + 10 - 22, kStandY);
  for (int i = 1; i <= 11; ++i) {
    Frame();
    EXPECT_EQ(gs.playerY[0], kStandY - i);
  }
  Frames(5);
  EXPECT_EQ(gs.playerY[0], 725 - 45);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
}

TEST_F(PlayerTest, WalkingOverAPeakFollowsItsSurface) {
  Floor();
  gs.levelMap[13 + 32 * 22] = 6;   // up to y 704 ...
  gs.levelMap[14 + 32 * 22] = 16;  // ... and down again
  Put(0, 380, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerPace[0] = 20;
  // Far enough below zero that the tick does not reach a pace change during the walk.
  gs.playerPaceTick[0] = -100000;  // no speed changes: 1 pixel a frame
  gs.playerDir[0] = DIR_RIGHT;
  int highest = kStandY;
  while (gs.playerX[0] < 520) {
    Frame();
    highest = std::min(highest, gs.playerY[0]);
    // Falls land up to 3 pixels into the surface; never more than 4 above it.
    const int centre = gs.playerX[0] + 22, foot = gs.playerY[0] + 44;
    int surface = 736;
    if (centre >= 416 && centre < 448) surface = 704 + 31 - (centre - 416);
    if (centre >= 448 && centre < 480) surface = 704 + (centre - 448);
    // A standing foot is at surface - 1, so this allows 3 pixels inside and the next check 4
    // above. Both are needed on the way down, where the surface drops 1 pixel a frame but a fall
    // covers 4.
    EXPECT_LE(foot, surface + 2) << centre;
    EXPECT_GE(foot, surface - 5) << centre;
  }
  EXPECT_EQ(highest, 704 - 45);
  Frames(10);
  EXPECT_EQ(gs.playerY[0], kStandY);
}

TEST_F(PlayerTest, SinkingFloorShowsPressedWhileTouched) {
  Floor();
  gs.levelMap[9 + 32 * 23] = 11;
  // The body covers x 312 to 332 and so overlaps column 9, yet the floor there stays up: only the
  // centre column presses it.
  Put(0, 300, kStandY);  // centre 322 is in column 10
  CollidePlayerTerrain(0);
  EXPECT_EQ(Cell(9, 23), 11);
  gs.playerX[0] = 290;  // centre 312, column 9
  CollidePlayerTerrain(0);
  EXPECT_EQ(Cell(9, 23), 12);
}

}  // namespace
