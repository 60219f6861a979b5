// The player record's start values and reading the devices.
#include <vector>

#include "platform/test_hooks.h"
#include "player_fixture.h"

namespace {

// Checks the values a player record starts with and how a device becomes its direction and jump.
// The new-game and level-start tests fill gs with leftovers, make the call and look at what was
// reset and what was kept. The input tests pick a device through playerControl, inject keys, axes
// or buttons, then call ReadPlayerInput, which writes playerDir and playerJumpHeld for one player.
// The last test puts that read in front of the update, move and terrain steps, since those work
// from the two fields it fills.
TEST_F(PlayerTest, NewGameSetsEveryPlayerOutWithThreeLivesSideBySide) {
  for (int p = 0; p < PLAYERS; ++p) {
    gs.playerRings[p] = 9;
    gs.playerLook[p] = 40;
    gs.playerInvuln[p] = 12;
    gs.playerControl[p] = p;  // the device is not the new game's business
  }
  NewGamePlayers();
  for (int p = 0; p < PLAYERS; ++p) {
    EXPECT_EQ(gs.playerState[p], PLAYER_OUT);
    EXPECT_EQ(gs.playerLives[p], 3);
    EXPECT_EQ(gs.playerX[p], 400 + 60 * p);
    EXPECT_EQ(gs.playerY[p], 691);
    EXPECT_EQ(gs.playerPace[p], 20);
    EXPECT_EQ(gs.playerRings[p], 0);
    EXPECT_EQ(gs.playerLook[p], 0);
    EXPECT_EQ(gs.playerInvuln[p], 0);
    EXPECT_EQ(gs.playerControl[p], p);
  }
}

// LevelStartPlayers goes by state and control. Player 0 is in play, so it is set up afresh but
// keeps its 2 lives. Players 1 and 2 are out but have a device, so they come back standing with
// position and lives untouched, even at 0 lives. Player 3 has CONTROL_NONE from SetUp and stays
// out.
TEST_F(PlayerTest, LevelStartResetsPlayersInPlayAndBringsBackEveryJoinedOne) {
  gs.levelNumber = 61;
  // Player 0 played the last level; player 1 ran out of lives in it;
  // player 3 never joined.
  Put(0, 123, 300, PLAYER_RUN);
  gs.playerLives[0] = 2;
  gs.playerRings[0] = 5;
  gs.playerInvuln[0] = 7;
  gs.playerLook[0] = 10;
  gs.playerPace[0] = 6;
  gs.playerControl[1] = CONTROL_KEYS_B;
  gs.playerState[1] = PLAYER_OUT;
  gs.playerLives[1] = 0;
  gs.playerX[1] = 777;
  gs.playerY[1] = 950;
  gs.playerControl[2] = 0;
  gs.playerState[2] = PLAYER_OUT;

  LevelStartPlayers();

  const int facing[4] = {FACING_RIGHT, FACING_RIGHT, FACING_LEFT, FACING_LEFT};
  for (int p = 0; p < PLAYERS; ++p) EXPECT_EQ(gs.playerFacing[p], facing[p]) << p;
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  EXPECT_EQ(gs.playerX[0], 400);
  // The feet rest 45 pixels below playerY, so 627 puts them at y 672, the top of row 21 and two
  // rows above the usual floor at 736.
  EXPECT_EQ(gs.playerY[0], 627);  // the final level's floor
  EXPECT_EQ(gs.playerLives[0], 2);
  EXPECT_EQ(gs.playerRings[0], 0);
  EXPECT_EQ(gs.playerInvuln[0], 0);
  EXPECT_EQ(gs.playerLook[0], 0);
  EXPECT_EQ(gs.playerPace[0], 20);
  // Back with nothing reset, as it left play.
  EXPECT_EQ(gs.playerState[1], PLAYER_STAND);
  EXPECT_EQ(gs.playerLives[1], 0);
  EXPECT_EQ(gs.playerX[1], 777);
  EXPECT_EQ(gs.playerY[1], 950);
  // A joystick player who had not been in play yet keeps the new-game values.
  EXPECT_EQ(gs.playerState[2], PLAYER_STAND);
  // The new-game spacing, 400 + 60 * 2.
  EXPECT_EQ(gs.playerX[2], 520);
  EXPECT_EQ(gs.playerState[3], PLAYER_OUT);

  gs.levelNumber = 2;
  LevelStartPlayers();
  EXPECT_EQ(gs.playerY[0], 691);
  EXPECT_EQ(gs.playerState[3], PLAYER_OUT);
}

// Control 10 reads the arrow keys with right Ctrl or right Shift as jump; 11 reads W, A, S, D with
// Space or left Alt. Directions count 1 left, 2 right, 3 up, 4 down, then 5 to 8 for up-left,
// up-right, down-left and down-right.
struct KeyCase {
  std::vector<int> keys;
  int control, dir, jump;
};

class KeyInput : public PlayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInput, HeldKeysGiveDirectionAndJump) {
  const KeyCase& c = GetParam();
  gs.playerControl[1] = c.control;
  gs.playerState[1] = PLAYER_STAND;
  // Stale values: the case without keys expects both back at 0, so a read has to overwrite the
  // fields even when nothing is held.
  gs.playerDir[1] = 6;
  gs.playerJumpHeld[1] = 1;
  for (int key : c.keys) InjectKey(key, true);
  ReadPlayerInput(1);
  EXPECT_EQ(gs.playerDir[1], c.dir);
  EXPECT_EQ(gs.playerJumpHeld[1], c.jump);
  // Held keys read the same every frame.
  ReadPlayerInput(1);
  EXPECT_EQ(gs.playerDir[1], c.dir);
  EXPECT_EQ(gs.playerJumpHeld[1], c.jump);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, KeyInput,
    ::testing::Values(
        KeyCase{{}, 10, 0, 0}, KeyCase{{VK_LEFT}, 10, 1, 0}, KeyCase{{VK_RIGHT}, 10, 2, 0},
        KeyCase{{VK_UP}, 10, 3, 0}, KeyCase{{VK_DOWN}, 10, 4, 0},
        KeyCase{{VK_UP, VK_LEFT}, 10, 5, 0}, KeyCase{{VK_UP, VK_RIGHT}, 10, 6, 0},
        KeyCase{{VK_DOWN, VK_LEFT}, 10, 7, 0}, KeyCase{{VK_DOWN, VK_RIGHT}, 10, 8, 0},
        // Opposite keys: the later test wins.
        KeyCase{{VK_LEFT, VK_RIGHT}, 10, 2, 0}, KeyCase{{VK_UP, VK_DOWN}, 10, 4, 0},
        KeyCase{{VK_LEFT, VK_RIGHT, VK_UP}, 10, 6, 0},
        KeyCase{{VK_LEFT, VK_UP, VK_DOWN}, 10, 7, 0},
        KeyCase{{VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}, 10, 8, 0},
        KeyCase{{VK_RCONTROL}, 10, 0, 1}, KeyCase{{VK_RSHIFT, VK_LEFT}, 10, 1, 1},
        KeyCase{{VK_LCONTROL, VK_LSHIFT, VK_SPACE, 'A'}, 10, 0, 0},
        KeyCase{{'A'}, 11, 1, 0}, KeyCase{{'D'}, 11, 2, 0}, KeyCase{{'W'}, 11, 3, 0},
        KeyCase{{'S'}, 11, 4, 0}, KeyCase{{'A', 'D'}, 11, 2, 0}, KeyCase{{'W', 'S'}, 11, 4, 0},
        KeyCase{{'W', 'A', 'S', 'D'}, 11, 8, 0}, KeyCase{{VK_SPACE}, 11, 0, 1},
        KeyCase{{VK_LMENU, 'W', 'D'}, 11, 6, 1},
        KeyCase{{VK_LEFT, VK_RCONTROL, VK_RMENU}, 11, 0, 0}));

struct StickCase {
  float x, y;
  int dir;
};

class StickInput : public PlayerTest, public ::testing::WithParamInterface<StickCase> {};

// Positive y is down, and half way itself is still neutral: 0.5 gives nothing, 0.51 steers. The
// axes are judged apart, so (-0.6, -0.4) is plain left.
TEST_P(StickInput, AxesBeyondHalfWaySteer) {
  const StickCase& c = GetParam();
  gs.playerControl[2] = 1;
  gs.playerState[2] = PLAYER_STAND;
  InjectJoyAxis(1, c.x, c.y);
  ReadPlayerInput(2);
  EXPECT_EQ(gs.playerDir[2], c.dir);
  EXPECT_EQ(gs.playerJumpHeld[2], 0);
  // SetUp does not centre the sticks, so the tilt is taken back here before another test reads
  // this one.
  InjectJoyAxis(1, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    DeadZone, StickInput,
    ::testing::Values(StickCase{0, 0, 0}, StickCase{-0.5f, 0, 0}, StickCase{0.5f, 0.5f, 0},
                      StickCase{0, -0.5f, 0}, StickCase{-0.51f, 0, 1}, StickCase{1, 0, 2},
                      StickCase{0, -1, 3}, StickCase{0.2f, 0.7f, 4}, StickCase{-0.6f, -0.6f, 5},
                      StickCase{-0.6f, -0.4f, 1}, StickCase{0.9f, -0.9f, 6},
                      StickCase{-0.9f, 0.9f, 7}, StickCase{0.51f, 0.51f, 8}));

TEST_F(PlayerTest, AnyOfTheFirstFourButtonsIsJump) {
  gs.playerControl[3] = 0;
  gs.playerState[3] = PLAYER_STAND;
  for (int b = 0; b < 6; ++b) {
    InjectJoyButton(0, b, true);
    ReadPlayerInput(3);
    EXPECT_EQ(gs.playerJumpHeld[3], b < 4 ? 1 : 0) << "button " << b;
    // Let go before the next round: a button from 0 to 3 left down would make buttons 4 and 5 read
    // as jump too.
    InjectJoyButton(0, b, false);
  }
  // Another stick's button is not this player's.
  InjectJoyButton(1, 0, true);
  ReadPlayerInput(3);
  EXPECT_EQ(gs.playerJumpHeld[3], 0);
  InjectJoyButton(1, 0, false);
}

}  // namespace

namespace {

// The four steps as the frame loop runs them, from the keyboard.
TEST_F(PlayerTest, KeyboardSetBRunsAndJumpsOnce) {
  Floor();
  Put(1, 300, fixture::kStandY, PLAYER_STAND, FACING_LEFT);
  gs.playerControl[1] = CONTROL_KEYS_B;
  auto frame = [] {
    ReadPlayerInput(1);
    UpdatePlayer(1);
    MovePlayer(1);
    CollidePlayerTerrain(1);
  };
  InjectKey('D', true);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(gs.playerState[1], PLAYER_RUN);
  EXPECT_EQ(gs.playerFacing[1], FACING_RIGHT);
  EXPECT_GT(gs.playerX[1], 300);
  InjectKey(VK_SPACE, true);
  frame();
  EXPECT_EQ(gs.playerState[1], PLAYER_JUMP);
  // The count starts at 1 for the jump just seen, and last starts in that state, so only a fresh
  // entry into PLAYER_JUMP adds to it.
  int jumps = 1, last = PLAYER_JUMP;
  for (int i = 0; i < 200; ++i) {  // the held key starts no second jump
    frame();
    if (gs.playerState[1] == PLAYER_JUMP && last != PLAYER_JUMP) ++jumps;
    last = gs.playerState[1];
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_NE(gs.playerState[1], PLAYER_JUMP);
  EXPECT_EQ(gs.playerY[1], fixture::kStandY);
  InjectKey(VK_SPACE, false);
  InjectKey('D', false);
}

}  // namespace
