// Pixel-exact overlap on the opacity masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Builds an image from rows of text: '#' opaque, anything else transparent.
// Frames sit side by side, each `frameWidth` wide.
int FromText(const std::vector<std::string>& rows, int frameWidth = 0) {
  // The width comes from the first row alone, so the rows must all have the same length.
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  if (!frameWidth) frameWidth = w;
  std::vector<uint32_t> px;
  // All the pixels are white and differ only in alpha: 255 for '#', 127 for 'h', and 0 for the
  // rest.
  for (const std::string& r : rows)
    for (char c : r) px.push_back(c == '#' ? 0xffffffffu : c == 'h' ? 0x7fffffffu : 0x00ffffffu);
  return CreateImage(w, h, frameWidth, h, w / frameWidth, px.data());
}

TEST(PixelOverlap, SolidSquaresAtEdgesAndCorners) {
  const int a = FromText({"##", "##"});
  struct Case {
    int bx, by;
    bool hit;
  } cases[] = {
      {2, 0, false}, {0, 2, false}, {-2, 0, false}, {0, -2, false},  // touching edges
      {2, 2, false}, {-2, -2, false},                                // touching corners
      {1, 0, true},  {1, 1, true},  {-1, -1, true}, {-1, 1, true},   // one pixel or more
      {0, 0, true},
  };
  // The image is tested against itself. With bx = 2 the columns are 10-11 and 12-13, which share
  // nothing; with (1, 1) only pixel (11, 21) is shared.
  for (const Case& c : cases)
    EXPECT_EQ(PixelOverlap(a, 10, 20, 0, a, 10 + c.bx, 20 + c.by, 0), c.hit) << c.bx << "," << c.by;
}

TEST(PixelOverlap, TransparentAndHalfAlphaPixelsDoNotCount) {
  const int ring = FromText({"###", "#.#", "###"});
  const int dot = FromText({"#"});
  const int faint = FromText({"h"});  // alpha 127
  EXPECT_FALSE(PixelOverlap(ring, 0, 0, 0, dot, 1, 1, 0));
  EXPECT_TRUE(PixelOverlap(ring, 0, 0, 0, dot, 2, 1, 0));
  // The faint pixel lies on an opaque corner, so only its own alpha can make this false.
  EXPECT_FALSE(PixelOverlap(ring, 0, 0, 0, faint, 0, 0, 0));
  // Overlapping rectangles whose opaque pixels miss each other.
  const int diag = FromText({"#..", ".#.", "..#"});
  const int anti = FromText({"..#", "...", "#.."});
  EXPECT_FALSE(PixelOverlap(diag, 0, 0, 0, anti, 0, 0, 0));
  // Moved by (1, -1), the lower-left pixel of anti goes from (0, 2) to (1, 1), the centre of diag.
  EXPECT_TRUE(PixelOverlap(diag, 0, 0, 0, anti, 1, -1, 0));
}

TEST(PixelOverlap, FramesOfAStripAreSeparate) {
  // Frame 0 is opaque on the left, frame 1 on the right.
  const int frames = FromText({"#..#", "#..#"}, 2);
  ASSERT_EQ(ImageFrames(frames), 2);
  const int dot = FromText({"#"});
  // The same dot position gives opposite answers for the two frames, so reading the wrong frame
  // would show.
  EXPECT_TRUE(PixelOverlap(frames, 0, 0, 0, dot, 0, 1, 0));
  EXPECT_FALSE(PixelOverlap(frames, 0, 0, 1, dot, 0, 1, 0));
  EXPECT_FALSE(PixelOverlap(frames, 0, 0, 0, dot, 1, 0, 0));
  EXPECT_TRUE(PixelOverlap(frames, 0, 0, 1, dot, 1, 0, 0));
  // The other image's frame counts too.
  EXPECT_TRUE(PixelOverlap(dot, 1, 0, 0, frames, 0, 0, 1));
  EXPECT_FALSE(PixelOverlap(dot, 1, 0, 0, frames, 0, 0, 0));
}

TEST(PixelOverlap, WideFramesAcrossWordBoundaries) {
  std::string far(130, '.');
  // In 64-bit words, column 129 is bit 1 of the third word and column 70 is bit 6 of the second,
  // so lining them up takes a shift that is not a whole word.
  far[129] = '#';
  const int a = FromText({far});
  std::string mid(100, '.');
  mid[70] = '#';
  const int b = FromText({mid});
  const int dot = FromText({"#"});
  EXPECT_TRUE(PixelOverlap(a, 0, 0, 0, dot, 129, 0, 0));
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 0, dot, 128, 0, 0));
  EXPECT_TRUE(PixelOverlap(a, -70, 5, 0, dot, 59, 5, 0));
  EXPECT_TRUE(PixelOverlap(a, 0, 0, 0, b, 59, 0, 0));  // 59 + 70 = 129
  // One column either side of the contact at 59 must miss, which catches a shift that is off by
  // one.
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 0, b, 58, 0, 0));
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 0, b, 60, 0, 0));
  EXPECT_TRUE(PixelOverlap(b, 0, 0, 0, a, -59, 0, 0));
  // Both pixels land on column -999871 (-999941 + 70 and -1000000 + 129), the same relative offset
  // as the line above but far from zero.
  EXPECT_TRUE(PixelOverlap(b, -999941, -7, 0, a, -1000000, -7, 0));
}

TEST(PixelOverlap, BadHandlesFramesAndOrigin) {
  const int a = FromText({"##", "##"});
  EXPECT_FALSE(PixelOverlap(0, 0, 0, 0, a, 0, 0, 0));
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 0, 0, 0, 0, 0));
  // The image has one frame, so frames 1 and -1 are both out of range and must answer false.
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 1, a, 0, 0, 0));
  EXPECT_FALSE(PixelOverlap(a, 0, 0, 0, a, 0, 0, -1));
  SetOrigin(50, 50);
  SetViewport(0, 0, 1, 1);
  // The squares share pixel (101, 101), well outside the 1 x 1 viewport, so drawing state must not
  // affect the answer.
  EXPECT_TRUE(PixelOverlap(a, 100, 100, 0, a, 101, 101, 0));
  // Origin and viewport are shared state, so they are put back for later tests.
  SetOrigin(0, 0);
  SetViewport(0, 0, DisplayWidth(), DisplayHeight());
}

}  // namespace
