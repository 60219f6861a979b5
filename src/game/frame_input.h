// One player's input for one frame as a single byte: what the level's step
// needs from a device (the direction and the jump control), and the
// session-wide presses that must reach every computer of an online game on
// the same frame. Local play fills it from the devices; online play sends it.
#pragma once

#include <cstdint>

#include "game/codes.h"

using PlayerInput = uint8_t;

constexpr PlayerInput INPUT_DIR_MASK = 0x0F;  // DIR_NONE..DIR_DOWN_RIGHT
constexpr PlayerInput INPUT_JUMP = 0x10;      // a jump control held
constexpr PlayerInput INPUT_PAUSE = 0x20;     // P pressed this frame: pause or go on
constexpr PlayerInput INPUT_QUIT = 0x40;      // Escape pressed this frame (counts from the host only)
constexpr PlayerInput INPUT_LEAVE = 0x80;     // this player's computer has left the game

// Presses last one frame: they are never repeated when an input is guessed.
constexpr PlayerInput INPUT_PRESSES = INPUT_PAUSE | INPUT_QUIT;

inline int InputDirection(PlayerInput in) { return in & INPUT_DIR_MASK; }
inline bool InputJump(PlayerInput in) { return (in & INPUT_JUMP) != 0; }

// Everything a byte can hold except a direction past the last one.
inline bool ValidInput(unsigned value) { return value <= 0xFF && (value & INPUT_DIR_MASK) <= DIR_DOWN_RIGHT; }

inline PlayerInput MakeInput(int dir, bool jump) {
  return static_cast<PlayerInput>((dir & INPUT_DIR_MASK) | (jump ? INPUT_JUMP : 0));
}
