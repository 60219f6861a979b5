/*
 * Draws pixel art in memory: shapes are rasterised into masks, and a shader gives each marked
 * pixel its colour. A part usually goes from one of the Add functions into a Mask, then to
 * PaintPart, which draws the outline and hands the inside to PaintMask. The shaded kinds of shader
 * work out a brightness and let Shade turn it into a ramp colour. gBand and gOutlineWidth are
 * shared state read while painting, so they must be set before the drawing they should affect.
 * Writes outside an image or mask are dropped and reads there count as empty, so shapes may
 * overhang the edges.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

RGB Mix(RGB a, RGB b, double t) {
  auto l = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b)};
}
// Clamping lets a factor above 1 brighten up to full: 200 scaled by 1.5 would be 300 and becomes
// 255.
RGB Scale(RGB a, double k) {
  auto c = [k](int v) { return std::clamp(static_cast<int>(std::lround(v * k)), 0, 255); };
  return {c(a.r), c(a.g), c(a.b)};
}
RGB Hex(uint32_t v) { return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)}; }

Ramp MakeRamp(RGB dark, RGB mid, RGB light, int n) {
  Ramp r;
  for (int i = 0; i < n; ++i) {
    // With n = 5, t runs 0, 0.25, 0.5, 0.75, 1, so the middle entry is exactly mid. An even n has
    // no entry at mid, and n = 1 gives mid alone without dividing by zero.
    double t = n == 1 ? 0.5 : static_cast<double>(i) / (n - 1);
    r.push_back(t < 0.5 ? Mix(dark, mid, t * 2) : Mix(mid, light, (t - 0.5) * 2));
  }
  return r;
}

void Img::Set(int x, int y, RGB c) {
  if (!In(x, y)) return;
  // The top byte is always FF, so black is stored as 0xFF000000 and stays distinct from 0, which
  // means transparent. Clamping keeps an out-of-range channel from spilling into its neighbour.
  px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (static_cast<uint32_t>(std::clamp(c.r, 0, 255)) << 16) |
                                       (static_cast<uint32_t>(std::clamp(c.g, 0, 255)) << 8) |
                                       static_cast<uint32_t>(std::clamp(c.b, 0, 255));
}
void Img::Fill(RGB c) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set(x, y, c);
}
void Img::Rect(int x, int y, int rw, int rh, RGB c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) Set(i, j, c);
}
void Img::Blit(const Img& s, int dx, int dy) {
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.Opaque(x, y) && In(x + dx, y + dy)) px[static_cast<size_t>(y + dy) * w + x + dx] = s.Get(x, y);
}
void Img::BlitFlipped(const Img& s, int dx, int dy) { Blit(s.Flipped(), dx, dy); }
Img Img::Crop(int x, int y, int cw, int ch) const {
  Img o(cw, ch);
  // Get returns 0 outside the source, so a crop reaching past the edge is padded with transparent
  // pixels.
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) o.px[static_cast<size_t>(j) * cw + i] = Get(x + i, y + j);
  return o;
}
Img Img::Flipped() const {
  Img o(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) o.px[static_cast<size_t>(j) * w + i] = Get(w - 1 - i, j);
  return o;
}
RGB Img::At(int x, int y) const {
  uint32_t v = Get(x, y);
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

double Bayer(int x, int y) {
  static const int b[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step puts the thresholds between 1/32 and 31/32, so a share of 0 picks no pixel and a
  // share of 1 picks them all.
  return (b[y & 3][x & 3] + 0.5) / 16.0;
}

double gBand = 0.18;
int gOutlineWidth = 1;

// Scales the level to a position between two neighbouring ramp entries, then takes the nearer one,
// or dithers close to the midpoint. A negative band means gBand.
RGB Shade(const Ramp& r, double level, int x, int y, double band) {
  if (band < 0) band = gBand;
  int n = static_cast<int>(r.size());
  double t = std::clamp(level, 0.0, 1.0) * (n - 1);
  int i = static_cast<int>(std::floor(t));
  double f = t - i;
  // Level 1 lands exactly on the last entry, which has no brighter neighbour to read.
  if (i >= n - 1) return r[n - 1];
  // Inside a narrow band around the midpoint the two neighbours alternate.
  double lo = 0.5 - band, hi = 0.5 + band;
  if (f < lo) return r[i];
  if (f > hi) return r[i + 1];
  // With 5 entries, level 0.6 and band 0.18, t is 2.4 and f is 0.4. The band runs from 0.32 to
  // 0.68, so k is about 0.22 and 4 of every 16 pixels take r[3], the rest r[2].
  double k = (f - lo) / (hi - lo);
  return Bayer(x, y) < k ? r[i + 1] : r[i];
}

bool Mask::Any() const {
  for (auto v : m)
    if (v) return true;
  return false;
}

void AddEllipse(Mask& m, double cx, double cy, double rx, double ry, double angle) {
  double ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      // The offset from the centre is turned into the ellipse's own axes and divided by the radii,
      // which reduces the test to a unit circle.
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
      if (u * u + v * v <= 1.0) m.Put(x, y);
    }
}
void SubEllipse(Mask& m, double cx, double cy, double rx, double ry, double angle) {
  double ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double u = (dx * ca + dy * sa) / rx, v = (-dx * sa + dy * ca) / ry;
      if (u * u + v * v <= 1.0) m.Erase(x, y);
    }
}
void AddCapsule(Mask& m, double x0, double y0, double x1, double y1, double r0, double r1) {
  double vx = x1 - x0, vy = y1 - y0, l2 = vx * vx + vy * vy;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      // t is the nearest point along the segment, held to its ends so that they come out round.
      // The radius follows it: halfway between radii 2 and 4 it is 3. A segment of zero length
      // gives a circle of radius r0.
      double t = l2 > 0 ? std::clamp((px * vx + py * vy) / l2, 0.0, 1.0) : 0.0;
      double dx = px - t * vx, dy = py - t * vy;
      double r = r0 + (r1 - r0) * t;
      if (dx * dx + dy * dy <= r * r) m.Put(x, y);
    }
}
void AddPolygon(Mask& m, const std::vector<std::pair<double, double>>& pts) {
  size_t n = pts.size();
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      double px = x + 0.5, py = y + 0.5;
      bool in = false;
      // Counts the edges crossed to the right of the pixel centre; an odd count is inside, so
      // doubly covered areas become holes. Starting j at the last point closes the outline.
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        auto [xi, yi] = pts[i];
        auto [xj, yj] = pts[j];
        // The first test skips horizontal edges, so the division never sees yj equal to yi.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
      }
      if (in) m.Put(x, y);
    }
}
void AddRect(Mask& m, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) m.Put(i, j);
}

void PaintMask(Img& img, const Mask& m, const Shader& sh) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (m.Get(x, y)) img.Set(x, y, sh(x, y));
}

// The outline goes over whatever was painted before, which separates a part from those beneath it,
// so parts must be painted from back to front.
void PaintPart(Img& img, const Mask& m, const Shader& sh, RGB outline, bool diagonal) {
  if (gOutlineWidth > 1) {
    Mask ring = m;
    for (int k = 0; k < gOutlineWidth; ++k) {
      // Neighbours are read from a copy, or pixels added in this pass would spread along the scan.
      // Every second pass also grows diagonally, which keeps the ring from becoming a diamond.
      Mask in = ring;
      for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
          if (!in.Get(x, y) && (in.Get(x - 1, y) || in.Get(x + 1, y) || in.Get(x, y - 1) || in.Get(x, y + 1) ||
                                (k % 2 == 1 && (in.Get(x - 1, y - 1) || in.Get(x + 1, y + 1) || in.Get(x - 1, y + 1) ||
                                                in.Get(x + 1, y - 1)))))
            ring.Put(x, y);
    }
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x)
        if (ring.Get(x, y) && !m.Get(x, y)) img.Set(x, y, outline);
    PaintMask(img, m, sh);
    return;
  }
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      if (m.Get(x, y)) continue;
      bool edge = m.Get(x - 1, y) || m.Get(x + 1, y) || m.Get(x, y - 1) || m.Get(x, y + 1);
      if (!edge && diagonal)
        edge = m.Get(x - 1, y - 1) || m.Get(x + 1, y - 1) || m.Get(x - 1, y + 1) || m.Get(x + 1, y + 1);
      if (edge) img.Set(x, y, outline);
    }
  PaintMask(img, m, sh);
}

void OutlineAll(Img& img, RGB outline, bool diagonal) {
  // Opacity is recorded before drawing, so new outline pixels don't count as picture and grow
  // outlines of their own.
  Mask m(img.w, img.h);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.Opaque(x, y)) m.Put(x, y);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      if (m.Get(x, y)) continue;
      bool edge = m.Get(x - 1, y) || m.Get(x + 1, y) || m.Get(x, y - 1) || m.Get(x, y + 1);
      if (!edge && diagonal)
        edge = m.Get(x - 1, y - 1) || m.Get(x + 1, y - 1) || m.Get(x - 1, y + 1) || m.Get(x + 1, y + 1);
      if (edge) img.Set(x, y, outline);
    }
}

double SphereLevel(double x, double y, double cx, double cy, double rx, double ry) {
  double u = (x - cx) / rx, v = (y - cy) / ry;
  double d = u * u + v * v;
  double nz = std::sqrt(std::max(0.0, 1.0 - std::min(d, 1.0)));
  const double lx = -0.55, ly = -0.65, lz = 0.52;
  // At the centre only nz counts: the dot product is 0.52 and the level about 0.67. Points facing
  // away from the light keep the floor of 0.18.
  double dot = u * lx + v * ly + nz * lz;
  return std::clamp(0.18 + 0.95 * std::max(0.0, dot), 0.0, 1.0);
}

Shader SphereShader(const Ramp& r, double cx, double cy, double rx, double ry, double bias) {
  return [=](int x, int y) { return Shade(r, SphereLevel(x + 0.5, y + 0.5, cx, cy, rx, ry) + bias, x, y); };
}
Shader FlatShader(RGB c) {
  return [=](int, int) { return c; };
}

Shader EdgeShader(const Ramp& r, const Mask& m, double bias) {
  // Light edges face up-left, shadowed edges down-right.
  Mask copy = m;
  // The shader holds its own copies of mask and ramp, so later changes to either don't affect it.
  return [copy, r, bias](int x, int y) {
    // Counts how many steps, up to 4, the mask continues up-left and down-right. With no bias, an
    // upper-left edge gets 0.9, a lower-right edge 0.2 and the deep inside 0.55; on a line one
    // pixel wide the two cancel out.
    int tl = 0, br = 0;
    while (tl < 4 && copy.Get(x - tl - 1, y - tl - 1) && copy.Get(x, y - tl - 1) && copy.Get(x - tl - 1, y)) ++tl;
    while (br < 4 && copy.Get(x + br + 1, y + br + 1) && copy.Get(x, y + br + 1) && copy.Get(x + br + 1, y)) ++br;
    double level = 0.55 + bias;
    if (tl == 0) level += 0.35;
    else if (tl == 1) level += 0.15;
    if (br == 0) level -= 0.35;
    else if (br == 1) level -= 0.15;
    return Shade(r, level, x, y);
  };
}

Img SitOnRow(const Img& in, int row) {
  int low = -1;
  // The break leaves only the inner loop, so the outer condition also stops once a row is found.
  // An empty picture keeps low at -1 and is returned unchanged.
  for (int y = in.h - 1; y >= 0 && low < 0; --y)
    for (int x = 0; x < in.w; ++x)
      if (in.Opaque(x, y)) {
        low = y;
        break;
      }
  if (low < 0 || low == row) return in;
  Img out(in.w, in.h);
  out.Blit(in, 0, row - low);
  return out;
}

uint32_t Hash(int x, int y, int s) {
  // Unsigned arithmetic makes the overflow wrap in a defined way, and negative coordinates work
  // too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(s) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
double Noise(int x, int y, int s) { return (Hash(x, y, s) & 1023) / 1023.0; }

void DrawTinyNumber(Img& img, int x, int y, int n, RGB c, int scale) {
  static const char* d[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                              "101101111001001", "111100111001111", "111100111101111", "111001010010010",
                              "111101111101111", "111101111001111"};
  std::string s = std::to_string(n);
  for (size_t k = 0; k < s.size(); ++k) {
    const char* g = d[s[k] - '0'];
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 3; ++i)
        if (g[j * 3 + i] == '1') img.Rect(x + (static_cast<int>(k) * 4 + i) * scale, y + j * scale, scale, scale, c);
  }
}

}  // namespace art
