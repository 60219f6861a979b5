// What the benchmarks share: the game started headless with every asset,
// the busy scene, one captured frame of draw calls, allocation counts and
// medians.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/state.h"

namespace bench {

// Starts the headless platform in the game's data folder, loads every asset,
// builds the busy scene and captures its draw calls at both display sizes.
// Called once by main before any benchmark runs.
void StartGame();

// The busy scene for a display width (640: four views, 1024: one view),
// the state right before the frame that is measured.
const GameState& BusyScene(int width);
// Opens the display for that width and puts the busy scene into gs.
void EnterBusyScene(int width);

// One graphics call of the captured frame, images by handle.
struct DrawCall {
  enum Kind { FRAME, RECT, COLOUR, ALPHA, BLEND, VIEWPORT, ORIGIN, CLEAR_COLOUR, CLEAR } kind;
  int a = 0, b = 0, c = 0, d = 0;
  float f = 0;
};
// The draw calls of the busy scene's measured frame, from the draw log.
const std::vector<DrawCall>& CapturedFrame(int width);
// Replays calls through our own compositor.
void ReplayOurs(const std::vector<DrawCall>& calls);

// Median of the values (the vector is reordered).
double Median(std::vector<double>& v);
double NowSeconds();

// The game binary and the data folder it runs from.
const char* GameBinary();
const char* GameDir();

}  // namespace bench
