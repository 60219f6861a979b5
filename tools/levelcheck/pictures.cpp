#include "pictures.h"

#include <algorithm>
#include <cstring>

#include "levelparse.h"
#include "platform/test_hooks.h"

namespace levelpics {
namespace {

constexpr int kColumns = 32, kRows = 24;
constexpr int kGap = 6;
constexpr uint32_t kSheetBack = 0xFF101018u;

// One colour per tile class; the empty cell is the sky.
uint32_t ClassColour(levelsrc::TileClass c) {
  switch (c) {
    case levelsrc::CLASS_WALKABLE: return 0xFF5FB84Au;  // green
    case levelsrc::CLASS_SINKING: return 0xFFC9A24Au;   // sand
    case levelsrc::CLASS_SPRING: return 0xFFFF5FD0u;    // pink
    case levelsrc::CLASS_SLOPE: return 0xFF3FA7FFu;     // blue
    case levelsrc::CLASS_HAZARD: return 0xFFFF3030u;    // red
    case levelsrc::CLASS_POST: return 0xFF9A9A9Au;      // grey
    case levelsrc::CLASS_BLOCK: return 0xFF8A5A3Au;     // brown
    default: return 0xFF1C2438u;                        // sky
  }
}

// Digits 3 x 5, one row of three bits each, top row first.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void Number(Picture& pic, int x0, int y0, int n) {
  const std::string text = std::to_string(n);
  constexpr int kScale = 2;
  const int w = int(text.size()) * 4 * kScale + kScale, h = 5 * kScale + 2 * kScale;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x0 + x < pic.width && y0 + y < pic.height) pic.at(x0 + x, y0 + y) = 0xFF000000u;
  for (size_t i = 0; i < text.size(); ++i) {
    const int d = text[i] - '0';
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 3; ++c)
        if (kDigits[d][r] & (4 >> c))
          for (int dy = 0; dy < kScale; ++dy)
            for (int dx = 0; dx < kScale; ++dx) {
              const int x = x0 + kScale + int(i) * 4 * kScale + c * kScale + dx, y = y0 + kScale + r * kScale + dy;
              if (x < pic.width && y < pic.height) pic.at(x, y) = 0xFFFFFFFFu;
            }
  }
}

}  // namespace

Picture FromRows(const uint32_t* rows, int stride, int width, int height) {
  Picture out(width, height, 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(&out.px[size_t(y) * size_t(width)], rows + size_t(y) * size_t(stride), size_t(width) * 4);
  return out;
}

Picture Silhouette(const int32_t* levelMap, int cell) {
  Picture out(kColumns * cell, kRows * cell, ClassColour(levelsrc::CLASS_EMPTY));
  for (int k = 0; k < kColumns * kRows; ++k) {
    const int tile = levelMap[k];
    if (tile < 0) continue;
    const levelsrc::TileClass cls = levelsrc::ClassOfTile(tile % 20);
    const uint32_t colour = ClassColour(cls);
    const int x0 = (k % kColumns) * cell, y0 = (k / kColumns) * cell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        // Whole cells, so that thin platforms still read at a glance; slopes
        // as the triangle they are, posts as a thin pole.
        const int tx = x * 32 / cell, ty = y * 32 / cell;
        bool on = true;
        if (cls == levelsrc::CLASS_SLOPE) on = TileShapeSolid(tile % 20, tx, ty);
        if (cls == levelsrc::CLASS_POST) on = tx >= 12 && tx < 20;
        if (on) out.at(x0 + x, y0 + y) = colour;
      }
  }
  return out;
}

Sheet::Sheet(int tileWidth, int tileHeight, int count, int perRow)
    : tileW_(tileWidth), tileH_(tileHeight), perRow_(perRow) {
  const int rows = (count + perRow - 1) / perRow;
  sheet_ = Picture(perRow * (tileW_ + kGap) + kGap, rows * (tileH_ + kGap) + kGap, kSheetBack);
}

void Sheet::Put(int index, int number, const Picture& pic) {
  const int fx = std::max(1, pic.width / tileW_), fy = std::max(1, pic.height / tileH_);
  const int x0 = kGap + (index % perRow_) * (tileW_ + kGap), y0 = kGap + (index / perRow_) * (tileH_ + kGap);
  for (int y = 0; y < tileH_; ++y)
    for (int x = 0; x < tileW_; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < fy; ++dy)
        for (int dx = 0; dx < fx; ++dx) {
          const int sx = std::min(pic.width - 1, x * fx + dx), sy = std::min(pic.height - 1, y * fy + dy);
          const uint32_t p = pic.px[size_t(sy) * size_t(pic.width) + size_t(sx)];
          sum[0] += (p >> 16) & 255;
          sum[1] += (p >> 8) & 255;
          sum[2] += p & 255;
        }
      const uint32_t n = uint32_t(fx * fy);
      sheet_.at(x0 + x, y0 + y) = 0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
    }
  Number(sheet_, x0, y0, number);
}

bool Sheet::Write(const std::string& path) const {
  return WritePng(path.c_str(), sheet_.px.data(), sheet_.width, sheet_.height);
}

}  // namespace levelpics
