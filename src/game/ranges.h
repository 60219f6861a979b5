#pragma once

#include "game/state.h"

// Checks every table of the game against the values it can hold in play
// (positions, codes, empty-slot markers). On the first violation writes a
// message naming the field and returns false. Used by the soak and replay
// runs; a failure means a bug, never bad luck.
bool CheckStateRanges(const GameState& s, char* message, int size);
