// The shared headless start with a draw log, named test images in every
// handle the renderer uses, and a clean game state for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/platform.h"

namespace rtest {

// Lines written to the draw log from the moment of construction on.
class LogCapture {
 public:
  LogCapture();
  std::vector<std::string> Lines() const;

 private:
  long start_;
};

// Everything the platform logged while fn ran.
template <typename Fn>
std::vector<std::string> Capture(Fn fn) {
  LogCapture capture;
  fn();
  return capture.Lines();
}

// Lines starting with prefix, in order.
std::vector<std::string> Grep(const std::vector<std::string>& lines, const std::string& prefix);
// Splits a log at its "Present" lines: element k holds what was drawn for
// the k-th Present (k from 0); a tail after the last Present is dropped.
std::vector<std::vector<std::string>> Frames(const std::vector<std::string>& lines);

// Colour of every test image's pixels (opaque), for pixel checks.
uint32_t ImageColour(int image);


// Game state as at the start of a level with nobody in the game, nothing
// in any pool, an empty map, the banner over and full brightness.
void ResetState(int screenWidth = 640);
// Puts player p in the game, standing at (x, y).
void PlacePlayer(int p, int x, int y);

// Runs once per test; reopens the display when a test changed its size.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace rtest
