// Reading a player's device into a direction and the jump control.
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

}  // namespace

void ReadPlayerInput(int p) {
  if (!player::ValidPlayer(p)) return;
  gs.playerDir[p] = DIR_NONE;
  gs.playerJumpHeld[p] = 0;
  const int control = gs.playerControl[p];
  if (control >= 0 && control < CONTROL_KEYS_A) {
    // A stick must be pushed past half way; exactly half counts as centred.
    const float x = JoyX(control), y = JoyY(control);
    gs.playerDir[p] = Direction(x < -0.5f, x > 0.5f, y < -0.5f, y > 0.5f);
    for (int b = 0; b < 4; ++b)
      if (JoyDown(b, control)) gs.playerJumpHeld[p] = 1;
  } else if (control == CONTROL_KEYS_A) {
    gs.playerDir[p] = Direction(KeyDown(VK_LEFT), KeyDown(VK_RIGHT), KeyDown(VK_UP), KeyDown(VK_DOWN));
    if (KeyDown(VK_RCONTROL) || KeyDown(VK_RSHIFT)) gs.playerJumpHeld[p] = 1;
  } else if (control == CONTROL_KEYS_B) {
    gs.playerDir[p] = Direction(KeyDown('A'), KeyDown('D'), KeyDown('W'), KeyDown('S'));
    if (KeyDown(VK_SPACE) || KeyDown(VK_LMENU)) gs.playerJumpHeld[p] = 1;
  }
}
