// Joining on the title screen: which device steers which player. The title
// screen calls these on a jump press and on Escape.
#include "player/internal.h"

namespace {

bool DeviceJoined(int device) {
  for (int s = 0; s < PLAYERS; ++s)
    if (gs.playerControl[s] == device) return true;
  return false;
}

}  // namespace

bool JoinPlayer(int slot, int device) {
  if (!player::ValidPlayer(slot) || gs.playerControl[slot] != CONTROL_NONE || DeviceJoined(device)) return false;
  gs.playerControl[slot] = device;
  return true;
}

void DismissPlayers() {
  for (int s = 0; s < PLAYERS; ++s) gs.playerControl[s] = CONTROL_NONE;
}
