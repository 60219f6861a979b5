// Small pixel canvas with the drawing tools the art is built from: shaded
// parts (ellipses, capsules, polygons) with outlines, palette ramps and an
// ordered dither that keeps gradients in a few crisp steps.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct RGB {
  int r = 0, g = 0, b = 0;
};
RGB Mix(RGB a, RGB b, double t);
RGB Scale(RGB a, double k);
RGB Hex(uint32_t v);

// A ramp is a list of colours from dark to light.
using Ramp = std::vector<RGB>;
Ramp MakeRamp(RGB dark, RGB mid, RGB light, int n);

struct Img {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0 = transparent, else 0xFFRRGGBB
  Img() = default;
  Img(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, 0) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint32_t Get(int x, int y) const { return In(x, y) ? px[static_cast<size_t>(y) * w + x] : 0; }
  bool Opaque(int x, int y) const { return Get(x, y) != 0; }
  void Set(int x, int y, RGB c);
  void Clear(int x, int y) {
    if (In(x, y)) px[static_cast<size_t>(y) * w + x] = 0;
  }
  void Fill(RGB c);
  void Rect(int x, int y, int rw, int rh, RGB c);
  void Blit(const Img& s, int dx, int dy);             // opaque pixels only
  void BlitFlipped(const Img& s, int dx, int dy);       // mirrored left-right
  Img Crop(int x, int y, int cw, int ch) const;
  Img Flipped() const;
  RGB At(int x, int y) const;
};

// Bayer 4x4 threshold in 0..1.
double Bayer(int x, int y);
// Picks a ramp entry for a level 0..1; a narrow dithered band at each step.
RGB Shade(const Ramp& r, double level, int x, int y, double band = -1);
// Defaults for the drawing that follows: dither band width and outline
// thickness (thicker for the big title drawings).
extern double gBand;
extern int gOutlineWidth;

// A mask marks the pixels of one part.
struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> m;
  Mask(int w_, int h_) : w(w_), h(h_), m(static_cast<size_t>(w_) * h_, 0) {}
  bool Get(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && m[static_cast<size_t>(y) * w + x]; }
  void Put(int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) m[static_cast<size_t>(y) * w + x] = 1;
  }
  void Erase(int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) m[static_cast<size_t>(y) * w + x] = 0;
  }
  bool Any() const;
};

// Shape rasterisers (pixel centres at x + 0.5).
void AddEllipse(Mask& m, double cx, double cy, double rx, double ry, double angle = 0);
void AddCapsule(Mask& m, double x0, double y0, double x1, double y1, double r0, double r1);
void AddPolygon(Mask& m, const std::vector<std::pair<double, double>>& pts);
void AddRect(Mask& m, int x, int y, int w, int h);
void SubEllipse(Mask& m, double cx, double cy, double rx, double ry, double angle = 0);

using Shader = std::function<RGB(int x, int y)>;

// Paints a part: its outline ring (the pixels just outside the mask, 4- or
// 8-connected) in the outline colour, then the mask through the shader.
void PaintPart(Img& img, const Mask& m, const Shader& sh, RGB outline, bool diagonalOutline = false);
void PaintMask(Img& img, const Mask& m, const Shader& sh);
// Dark ring around everything opaque in img.
void OutlineAll(Img& img, RGB outline, bool diagonal = false);

// Light from the top-left: a sphere-like level for a point inside an
// ellipse, and a level from the local edge distances of any mask.
double SphereLevel(double x, double y, double cx, double cy, double rx, double ry);
Shader SphereShader(const Ramp& r, double cx, double cy, double rx, double ry, double bias = 0);
Shader FlatShader(RGB c);
Shader EdgeShader(const Ramp& r, const Mask& m, double bias = 0);

// Moves a picture up or down so its lowest opaque row is the given row.
Img SitOnRow(const Img& in, int row);

// Deterministic per-pixel noise: a hash of (x, y, seed) and the same as a
// level 0..1.
uint32_t Hash(int x, int y, int s);
double Noise(int x, int y, int s);

// Tiny 3x5 digits for the contact sheets.
void DrawTinyNumber(Img& img, int x, int y, int n, RGB c, int scale = 1);

}  // namespace art
