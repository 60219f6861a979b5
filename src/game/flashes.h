// A meter of flashing, frame by frame, against the common limit: no more
// than three flashes a second over a quarter of the screen. A flash is a
// pair of opposite changes of at least a tenth in relative luminance with
// the darker side below 0.8; the screen is measured in blocks, each with
// its own turning points, and a frame counts when the blocks that turned
// in it cover a quarter of the screen or more.
#pragma once

#include <cstdint>

constexpr int FLASH_COLUMNS = 32, FLASH_ROWS = 24;
constexpr int FLASH_WINDOW = 75;  // one second of frames

struct FlashMeter {
  float anchor[FLASH_COLUMNS * FLASH_ROWS];  // each block's luminance at its last turning point
  int8_t direction[FLASH_COLUMNS * FLASH_ROWS];  // 1 up, -1 down, 0 none yet
  bool started;
  long frames;
  // Frames whose turning blocks covered a quarter of the screen, as a ring
  // of the last second.
  uint8_t big[FLASH_WINDOW];
  int bigInWindow;
  // The results: the most flashes over a quarter of the screen in any
  // second, and the largest share of the screen that turned in one frame.
  int worstFlashesPerSecond;
  float worstShare;
  long worstFrame;  // where the worst second ended
};

void ResetFlashMeter(FlashMeter& m);
// One frame, w x h pixels (0xAARRGGBB) with rows `stride` pixels apart.
void AddFlashFrame(FlashMeter& m, const uint32_t* argb, int w, int h, int stride);
