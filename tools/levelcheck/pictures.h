// Pictures of the levels for review: one level as the game draws it, and
// sheets of all levels side by side, drawn or as silhouettes (tiles only,
// one colour per class) so that layouts can be compared at a glance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levelpics {

// A packed 0xAARRGGBB picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  Picture() = default;
  Picture(int w, int h, uint32_t fill) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// Copies a frame whose rows lie stride pixels apart (the compositor pads
// them) into a packed picture of width x height.
Picture FromRows(const uint32_t* rows, int stride, int width, int height);

// The silhouette of a level map (32 x 24 tile kinds, -1 empty): cell pixels
// a side, one colour per tile class.
Picture Silhouette(const int32_t* levelMap, int cell);

// A sheet of pictures of equal size, perRow to a row with a gap between
// them and each one's number (1-based) written over its top left corner.
class Sheet {
 public:
  Sheet(int tileWidth, int tileHeight, int count, int perRow);
  // Puts picture (scaled down by a whole factor to the sheet's tile size,
  // averaging) as entry index, numbered number.
  void Put(int index, int number, const Picture& picture);
  bool Write(const std::string& path) const;
  const Picture& picture() const { return sheet_; }

 private:
  int tileW_, tileH_, perRow_;
  Picture sheet_;
};

}  // namespace levelpics
