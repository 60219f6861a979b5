// The level checker's pictures: frames read at the compositor's padded row
// stride come out upright, and silhouettes give each tile class its colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pictures.h"

namespace {

TEST(Pictures, PaddedRowsAreReadAtTheirStride) {
  // A 1024 x 768 frame whose rows lie 1040 pixels apart, as the compositor
  // keeps its back buffer; every pixel holds its own position.
  const int w = 1024, h = 768, stride = 1040;
  std::vector<uint32_t> rows(size_t(stride) * h, 0xDEADBEEFu);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[size_t(y) * stride + size_t(x)] = uint32_t(y) << 12 | uint32_t(x);
  levelpics::Picture pic = levelpics::FromRows(rows.data(), stride, w, h);
  ASSERT_EQ(pic.width, w);
  ASSERT_EQ(pic.height, h);
  for (int y : {0, 1, 383, 767})
    for (int x : {0, 511, 1023}) EXPECT_EQ(pic.at(x, y), uint32_t(y) << 12 | uint32_t(x)) << x << "," << y;
}

TEST(Pictures, SilhouettesColourEachClassAlike) {
  std::vector<int32_t> map(32 * 24, -1);
  auto at = [&](int c, int r) -> int32_t& { return map[size_t(c + 32 * r)]; };
  at(0, 0) = 8;            // spike pit
  at(1, 0) = 18 + 20 * 3;  // spiked platform, in zone 3's tile set
  at(2, 0) = 1;            // ground
  at(3, 0) = 11;           // sinking floor
  at(4, 0) = 6;            // slope rising to the right
  const int cell = 8;
  levelpics::Picture s = levelpics::Silhouette(map.data(), cell);
  auto centre = [&](int c, int r) { return s.at(c * cell + cell / 2, r * cell + cell / 2); };
  const uint32_t sky = centre(10, 10);
  EXPECT_EQ(centre(0, 0), centre(1, 0)) << "both hazards";
  EXPECT_NE(centre(0, 0), sky);
  EXPECT_NE(centre(2, 0), centre(0, 0)) << "ground is not a hazard";
  EXPECT_NE(centre(3, 0), centre(2, 0)) << "sinking floor has a class of its own";
  // The slope is the triangle it is: solid at its lower right, sky at its upper left.
  EXPECT_NE(s.at(4 * cell + cell - 1, cell - 1), sky);
  EXPECT_EQ(s.at(4 * cell, 0), sky);
}

}  // namespace
