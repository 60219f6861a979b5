// Reading a player's device into a direction and the jump control.
#include "game/settings.h"
#include "player/internal.h"
#include "platform/platform.h"

namespace {

// Later tests overwrite earlier ones, so opposite sides held together read
// as the second of the pair and three or four held as the last diagonal.
int Direction(bool left, bool right, bool up, bool down) {
  int dir = DIR_NONE;
  if (left) dir = DIR_LEFT;
  if (right) dir = DIR_RIGHT;
  if (up) dir = DIR_UP;
  if (down) dir = DIR_DOWN;
  if (up && left) dir = DIR_UP_LEFT;
  if (up && right) dir = DIR_UP_RIGHT;
  if (down && left) dir = DIR_DOWN_LEFT;
  if (down && right) dir = DIR_DOWN_RIGHT;
  return dir;
}

const PlayerControls* gFeed = nullptr;
PlayerControls gRead{};

}  // namespace

void SetControlsFeed(const PlayerControls* feed) { gFeed = feed; }
const PlayerControls& ControlsRead() { return gRead; }

namespace {
// The frame's inputs when they are given instead of read (online play, the
// sync test); nullptr: each player's device is read.
const PlayerInput* gGiven = nullptr;
}  // namespace

PlayerInput SamplePlayerInput(int p) { return player::ValidPlayer(p) ? SampleControlInput(gs.playerControl[p]) : 0; }

PlayerInput SampleControlInput(int control) {
  if (control >= 0 && control < CONTROL_KEYS_A) {
    // A stick must be pushed past half way; exactly half counts as centred.
    const float x = JoyX(control), y = JoyY(control);
    bool jump = false;
    for (int b = 0; b < 4; ++b)
      if (JoyDown(b, control)) jump = true;
    return MakeInput(Direction(x < -0.5f, x > 0.5f, y < -0.5f, y > 0.5f), jump);
  }
  if (control == CONTROL_KEYS_A || control == CONTROL_KEYS_B) {
    const KeySet& k = gSettings.keys[control == CONTROL_KEYS_A ? 0 : 1];
    return MakeInput(Direction(KeyDown(k.left), KeyDown(k.right), KeyDown(k.up), KeyDown(k.down)),
                     KeyDown(k.jump) || KeyDown(k.jump2));
  }
  return 0;
}

void GivePlayerInputs(const PlayerInput* inputs) { gGiven = inputs; }

void ReadPlayerInput(int p) {
  if (!player::ValidPlayer(p)) return;
  // A recorded run played back steers with what was recorded.
  if (gFeed) {
    gs.playerDir[p] = gFeed->dir[p];
    gs.playerJumpHeld[p] = gFeed->jump[p];
    return;
  }
  const PlayerInput in = gGiven ? gGiven[p] : SamplePlayerInput(p);
  // A given input is checked where it comes in; a direction past the last
  // one still reads as none.
  gs.playerDir[p] = InputDirection(in) <= DIR_DOWN_RIGHT ? InputDirection(in) : DIR_NONE;
  gs.playerJumpHeld[p] = InputJump(in) ? 1 : 0;
  gRead.dir[p] = gs.playerDir[p];
  gRead.jump[p] = gs.playerJumpHeld[p];
}
