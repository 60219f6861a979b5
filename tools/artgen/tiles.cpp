// The seven tile sets and their collision masks. The masks are the same in
// every set (see art/tiles.md); only the look changes from zone to zone.
//
// Ground is drawn as mass: the walkable kinds fill their whole cell, a cap
// (grass, snow, steel plate ...) on top of the zone's body texture, which
// tiles seamlessly with the solid block below it, so a floor reads as
// ground and a stack reads as one lump of rock. Pits are recesses with a
// dark back wall, never holes to the sky.
#include <algorithm>
#include <cmath>
#include <functional>

#include "common.h"
#include "game/codes.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTileDressFrames = 18;

// ---- texture helpers (all periodic in the 32-pixel tile) ----------------------

double TNoise(int x, int y, int s) { return Noise(x & 31, y & 31, s); }

// Distances to the nearest and second nearest of n points scattered over
// the tile, wrapped, and which point is nearest: stones, facets, cracks.
struct CellHit {
  double d1 = 1e9, d2 = 1e9;
  int id = 0;
};
CellHit Cells(double x, double y, int n, int seed) {
  CellHit h;
  for (int i = 0; i < n; ++i) {
    double px = Hash(i, 1, seed) % 3200 / 100.0, py = Hash(i, 2, seed) % 3200 / 100.0;
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy) {
        double d = std::hypot(x - px - 32 * ox, y - py - 32 * oy);
        if (d < h.d1) {
          h.d2 = h.d1;
          h.d1 = d;
          h.id = i;
        } else if (d < h.d2) {
          h.d2 = d;
        }
      }
  }
  return h;
}

struct Zone {
  Ramp top, body, accent, block, spring, extra, lava;
  RGB line;
  int id;
};

// ---- the body of the ground, per zone -------------------------------------------

RGB BodyTex(const Zone& z, int x, int y) {
  const Ramp& b = z.body;
  x &= 31;
  y &= 31;
  switch (z.id) {
    case 0: {  // meadow: earth in soft clods, with roots and a few stones
      CellHit h = Cells(x, y, 5, 20);
      double lvl = 0.5 + (h.id % 3) * 0.07 - h.d1 * 0.01 + (TNoise(x, y, 1) - 0.5) * 0.1;
      if (h.d2 - h.d1 < 0.9) lvl -= 0.18;
      CellHit st = Cells(x, y, 3, 27);
      if (st.d1 < 2.2) lvl = 0.78 - st.d1 * 0.12 - (y & 1) * 0.02;  // a pebble
      return Shade(b, lvl, x, y);
    }
    case 1: {  // canyon: bands of red sandstone with a fine grain
      double wob = 1.6 * std::sin(2 * kPi * x / 32.0) + 0.8 * std::sin(2 * kPi * 2 * x / 32.0 + 1);
      int band = static_cast<int>(std::floor((y + wob + 32) / 4.0)) % 8;
      static const double lv[8] = {0.62, 0.5, 0.7, 0.42, 0.58, 0.66, 0.46, 0.54};
      double lvl = lv[band] + (TNoise(x, y, 2) - 0.5) * 0.12;
      CellHit h = Cells(x, y, 3, 21);
      if (h.d2 - h.d1 < 0.7 && band % 3 == 0) lvl -= 0.3;  // a crack here and there
      return Shade(b, lvl, x, y);
    }
    case 2: {  // glacier: clear blue ice with glassy streaks, cracks and bubbles
      double lvl = 0.5 - y * 0.004;
      int d = (x + y) % 32;
      if (d >= 3 && d <= 5) lvl += 0.3;
      if (d == 9) lvl += 0.18;
      CellHit h = Cells(x, y, 4, 22);
      if (h.d2 - h.d1 < 0.6) lvl -= 0.22;
      if (TNoise(x, y, 3) > 0.985) return z.top[4];
      if (h.id == 1) lvl -= 0.08;
      return Shade(b, lvl, x, y);
    }
    case 3: {  // foundry: riveted steel panels, each a little recessed
      int px = x % 16, py = y % 16;
      double lvl = 0.5;
      if (px == 0 || py == 0) lvl = 0.85;
      else if (px == 15 || py == 15) lvl = 0.12;
      else if (px == 1 || py == 1) lvl = 0.66;
      else if (px == 14 || py == 14) lvl = 0.3;
      if ((px == 3 || px == 12) && (py == 3 || py == 12)) lvl = 1.0;
      if ((px == 4 || px == 13) && (py == 4 || py == 13)) lvl = 0.15;
      if (px > 5 && px < 10 && py > 5 && py < 10) lvl = 0.4 + ((x / 16 + y / 16) & 1) * 0.06;
      return Shade(b, lvl, x, y);
    }
    case 4: {  // crystal caves: faceted rock with small glinting shards
      CellHit h = Cells(x, y, 6, 24);
      double lvl = 0.42 + (h.id % 3) * 0.1 - h.d1 * 0.012;
      if (h.d2 - h.d1 < 0.8) lvl = 0.15;
      int gx = (x + 11) % 16, gy = (y + 5) % 16;
      if (gx < 3 && gy < 5 && gx <= gy) return Shade(z.accent, 0.55 + gy * 0.12 - gx * 0.1, x, y);
      return Shade(b, lvl, x, y);
    }
    case 5: {  // volcano: ash-grey basalt in irregular lumps, some seams still hot
      CellHit h = Cells(x, y, 7, 25);
      double lvl = 0.5 + (h.id % 4) * 0.07 - h.d1 * 0.015 + (TNoise(x, y, 5) - 0.5) * 0.08;
      if (h.d2 - h.d1 < 0.9) {
        // only the seams of one stone still glow, and only low down in it
        if (h.id == 2 && y > 14) return Shade(z.accent, 0.7, x, y);
        lvl = 0.12;
      }
      return Shade(b, lvl, x, y);
    }
    default: {  // bonus: chocolate sponge with a layer of cream and jam
      if (y >= 13 && y <= 16) return Shade(z.extra, 0.85 - (y - 13) * 0.12 + (TNoise(x, y, 6) - 0.5) * 0.1, x, y);
      if (y == 17) return z.block[1];
      double lvl = 0.55 + (TNoise(x, y, 7) - 0.5) * 0.2;
      if (Hash(x / 2, y / 2, 8) % 9 == 0) lvl -= 0.25;  // the crumb of the sponge
      return Shade(b, lvl, x, y);
    }
  }
}

// The dress's column variant (0-3) while a long run's middle is drawn, -1
// otherwise: it swells or thins the cap between the tile's edges, where it
// meets every other tile unchanged.
int gVariant = -1;

int CapDepthOf(const Zone& z, int x);
int CapDepth(const Zone& z, int x) {
  static constexpr double kSwell[4] = {0, 2.2, -1.4, 1.2};
  const int d = CapDepthOf(z, x);
  if (gVariant < 0) return d;
  const double s = std::sin(kPi * ((x & 31) + 0.5) / 32.0);
  return std::max(2, d + static_cast<int>(std::lround(kSwell[gVariant] * s * s)));
}

// Depth of the cap (grass, snow ...) at column x; periodic in 32.
int CapDepthOf(const Zone& z, int x) {
  x &= 31;
  switch (z.id) {
    case 0: return 6 + static_cast<int>(Hash(x, 0, 7) % 3) + ((Hash(x / 2, 1, 7) % 5 == 0) ? 3 : 0);  // tufts
    case 1: return 5 + static_cast<int>(std::lround(std::sin(2 * kPi * x / 16.0)));
    case 2: return 8 + static_cast<int>(std::lround(2.2 * std::sin(2 * kPi * x / 16.0) + std::sin(2 * kPi * 3 * x / 32.0)));
    case 3: return 9;
    case 4: return 5 + ((x % 7 == 2) ? 4 : 0) + ((x % 11 == 6) ? 2 : 0);  // crystal points hanging down
    case 5: return 4 + static_cast<int>(Hash(x / 3, 1, 8) % 2);
    default: {  // icing with round drips
      double d = 0;
      for (int k = 0; k < 3; ++k) {
        double cx = 5 + k * 11;
        double w = std::fabs(x + 0.5 - cx);
        if (w < 2.8) d = std::max(d, (5.0 + k * 2) * std::sqrt(1 - (w / 2.8) * (w / 2.8)));
      }
      return 6 + static_cast<int>(d);
    }
  }
}

RGB CapTex(const Zone& z, int x, int y, int depth) {
  const Ramp& t = z.top;
  double k = static_cast<double>(y) / std::max(1, depth);
  x &= 31;
  bool bottom = y == depth - 1;
  switch (z.id) {
    case 0: {  // grass blades, a deep green under a sunlit fringe
      double lvl = 0.46 - k * 0.28;
      if (y == 0) lvl = 0.6;
      if ((x * 3 + y) % 5 == 0) lvl -= 0.22;
      if (bottom) return t[0];
      return Shade(t, lvl, x, y);
    }
    case 1: {  // the sun-baked rim, pebbly, burnt darker than the pale air
      if (bottom) return z.body[0];
      double lvl = y == 0 ? 0.55 : 0.26 - k * 0.2;
      if (TNoise(x, y, 31) > 0.88) lvl -= 0.25;
      return Shade(t, lvl, x, y);
    }
    case 2: {  // a thick pillow of snow
      if (bottom) return t[0];
      double lvl = y <= 1 ? 1.0 : 0.9 - k * 0.55;
      if (y == 2 && x % 9 == 3) lvl = 1.0;
      return Shade(t, lvl, x, y);
    }
    case 3: {  // diamond plate edged with a band of hazard stripes
      if (y == 0) return t[4];
      if (bottom) return t[0];
      if (y == depth - 3 || y == depth - 2) return ((x + y) / 3) % 2 ? z.accent[2] : Hex(0x201818);
      if (y == depth - 4) return t[1];
      int u = (x + (y % 4 < 2 ? 0 : 3)) % 6;
      if (y % 2 == 1 && u == 1) return t[4];
      if (y % 2 == 0 && u == 2 && y > 0) return t[1];
      return Shade(t, 0.62 - k * 0.2, x, y);
    }
    case 4: {  // a crust of violet crystals
      if (bottom) return t[0];
      double lvl = ((x + y) / 3) % 2 ? 0.72 : 0.55;
      if ((x - y + 64) % 7 == 0) lvl = 0.95;
      if (y == 0) lvl = 1.0;
      return Shade(t, lvl - k * 0.2, x, y);
    }
    case 5:  // black crust with a red-hot rim
      if (y == 0) return z.accent[2];
      if (y == 1 && Hash(x, 1, 13) % 3 == 0) return z.accent[1];
      if (bottom) return t[0];
      return Shade(t, 0.75 - k * 0.45, x, y);
    default: {  // pink icing with sprinkles
      if (bottom) return t[0];
      if (y == 1 && x % 6 != 0) return t[4];
      if (Hash(x, y, 11) % 17 == 0 && y > 1 && y < depth - 2) return z.accent[static_cast<size_t>(Hash(x, y, 12) % 3)];
      return Shade(t, 0.85 - k * 0.4, x, y);
    }
  }
}

// The ground: a cap over the body, the whole cell; the ends 0 and 2 show
// the mass's side face and a rounded cap corner.
void Ground(Img& img, const Zone& z, int end) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int depth = CapDepth(z, x);
      RGB c = y < depth ? CapTex(z, x, y, depth) : BodyTex(z, x, y);
      if (y >= depth && y < depth + 2) c = Mix(c, z.body[0], y == depth ? 0.45 : 0.2);  // the cap's shadow
      img.Set(x, y, c);
    }
  if (end == 1) return;
  for (int y = 0; y < 32; ++y)
    for (int k = 0; k < 4; ++k) {
      int x = end == 0 ? k : 31 - k;
      // cut the outer top corner round
      if (y + k < 2) {
        img.Clear(x, y);
        continue;
      }
      if (k == 0 || y + k == 2) {
        img.Set(x, y, z.line);
        continue;
      }
      RGB c = img.At(x, y);
      img.Set(x, y, end == 0 ? Mix(c, Hex(0xffffff), k == 1 ? 0.25 : 0.1) : Mix(c, z.line, k == 1 ? 0.45 : 0.2));
    }
}

// ---- hazards -------------------------------------------------------------------

const Ramp& SpikeRamp(const Ctx& c, const Zone& z) {
  switch (z.id) {
    case 1: return c.P("z1.top");
    case 2: return c.P("z2.accent");
    case 4: return c.P("z4.block");
    case 6: return c.P("z6.top");
    default: return c.P("spike");
  }
}

void Spikes(Img& img, const Ramp& sp, RGB line, int top, int base, bool glowTips) {
  for (int i = 0; i < 4; ++i) {
    double cx = 4 + i * 8;
    for (int y = top; y < base; ++y) {
      double half = (y - top + 1) * 4.0 / (base - top);
      for (int x = 0; x < 32; ++x) {
        double d = x + 0.5 - cx;
        if (std::fabs(d) > half) continue;
        bool edge = std::fabs(d) > half - 1.0;
        double lvl = d < 0 ? 0.95 : 0.45;
        RGB c = edge ? (y == top ? sp[1] : line) : Shade(sp, lvl, x, y);
        if (glowTips && y < top + 3) c = y == top ? Hex(0xffe890) : Hex(0xff8020);
        img.Set(x, y, c);
      }
    }
  }
}

// Kinds 7-9: a pit sunk into the ground, its back wall in shadow, spikes on
// its floor; 7 and 9 show the pit's side walls. The volcano's pits hold lava.
void Pit(Img& img, const Ctx& c, const Zone& z, int kind) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      RGB back = Mix(BodyTex(z, x, y), Hex(0x000000), 0.62 - y * 0.006);
      if (z.id == 5) back = Mix(back, z.lava[1], y * 0.022);  // the heat rising from the lava
      img.Set(x, y, back);
    }
  if (z.id == 5) {
    for (int y = 15; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        double wave = std::sin(2 * kPi * (x + 3 * std::sin(y * 0.7)) / 16.0);
        double lvl = y <= 16 ? 0.95 : 0.72 - (y - 17) * 0.025 + wave * 0.1;
        CellHit h = Cells(x, y * 1.5, 4, 51);
        if (y > 18 && h.d1 < 2.2) lvl = 0.25;  // a floating crust
        if (y == 15) lvl = (x % 8 < 3) ? 0.9 : -1;
        if (lvl < 0) continue;
        img.Set(x, y, Shade(z.lava, lvl, x, y));
      }
    // bubbles on the surface
    for (int b : {6, 21}) {
      img.Set(b, 14, z.lava[4]);
      img.Set(b - 1, 15, z.lava[3]);
      img.Set(b + 1, 15, z.lava[3]);
    }
  } else {
    for (int y = 27; y < 32; ++y)
      for (int x = 0; x < 32; ++x) img.Set(x, y, y == 27 ? Mix(BodyTex(z, x, y), z.line, 0.5) : BodyTex(z, x, y));
    Spikes(img, SpikeRamp(c, z), z.line, 13, 27, false);
  }
  if (kind == 8) return;
  for (int y = 0; y < 32; ++y)
    for (int k = 0; k < 5; ++k) {
      int x = kind == 7 ? k : 31 - k;
      RGB side = BodyTex(z, x, y);
      if (y < CapDepth(z, x)) side = CapTex(z, x, y, CapDepth(z, x));
      img.Set(x, y, k == 4 ? z.line : (kind == 7 ? Mix(side, z.line, 0.15) : Mix(side, z.line, 0.3)));
    }
}

// ---- springs: one per set ------------------------------------------------------

void Spring(Img& img, const Zone& z, bool pressed) {
  const Ramp& pad = z.spring;
  const Ramp coil = {Hex(0x3a3a48), Hex(0x8088a0), Hex(0xc8d0e0), Hex(0xf8f8ff)};
  RGB ink = Hex(0x100818);
  int padTop = pressed ? 24 : 16, padBot = padTop + 5, baseTop = 29;
  bool piston = z.id == 3;
  // the spring between the pad and its base plate
  for (int y = padBot; y < baseTop; ++y) {
    if (piston) {  // a hydraulic piston: a polished rod in a sleeve
      for (int x = 12; x < 20; ++x) img.Set(x, y, (x == 12 || x == 19) ? ink : Shade(coil, 0.95 - (x - 12) * 0.1, x, y));
      continue;
    }
    int seg = pressed ? 1 : (y - padBot) / 3;
    bool rung = pressed ? true : ((y - padBot) % 3 != 2);
    if (!rung) continue;
    for (int x = 8; x < 24; ++x) {
      double lvl = 0.9 - (x - 8) / 18.0;
      RGB c = (x == 8 || x == 23) ? ink : Shade(coil, lvl + (seg & 1) * 0.1, x, y);
      if (z.id == 5 && x > 8 && x < 23) c = Mix(c, Hex(0xff6020), 0.45);  // a red-hot coil
      img.Set(x, y, c);
    }
  }
  // the pad, shaped per zone
  for (int y = padTop; y < padBot; ++y)
    for (int x = 1; x < 31; ++x) {
      int u = y - padTop;
      double half = 14.5;
      switch (z.id) {
        case 0: half = u == 0 ? 10 : (u == 1 ? 13 : 14.5); break;    // a red mushroom dome
        case 2: half = 13.5; break;                                   // a block of ice
        case 4: half = u < 2 ? 6 + u * 4 : 14.5 - (u - 2) * 1.5; break;  // a cut gem
        case 6: half = u == 0 ? 11 : 14.5; break;                     // a wobbly jelly
        default: break;
      }
      double d = std::fabs(x + 0.5 - 16);
      if (d > half) continue;
      bool edge = d > half - 1 || u == 0 || y == padBot - 1;
      double lvl = 0.95 - u * 0.16 - (x - 1) * 0.008;
      RGB c = edge ? ink : Shade(pad, lvl, x, y);
      if (!edge && z.id == 0 && u >= 1 && u <= 2 && (x == 9 || x == 21)) c = Hex(0xffffff);        // mushroom spots
      if (!edge && z.id == 3 && ((x + u) / 3) % 2 == 0) c = Hex(0x201818);                          // hazard stripes
      if (!edge && z.id == 1 && (x % 8 == 0)) c = pad[0];                                             // planks
      if (!edge && z.id == 6 && u == 1 && x > 8 && x < 14) c = Hex(0xffffff);                       // jelly shine
      img.Set(x, y, c);
    }
  for (int y = baseTop; y < 32; ++y)
    for (int x = 4; x < 28; ++x) img.Set(x, y, (y == 31 || x == 4 || x == 27 || y == baseTop) ? ink : coil[1]);
}

// ---- props, posts, slopes, the sinking floor ----------------------------------------

// Kind 15: the zone's own solid block.
void Prop(Img& img, const Zone& z) {
  const Ramp& b = z.block;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double lvl = 0.55;
      bool edge = x == 0 || y == 0 || x == 31 || y == 31;
      bool hi = x == 1 || y == 1, lo = x == 30 || y == 30;
      RGB special{-1, 0, 0};
      switch (z.id) {
        case 0: {  // a wooden crate: boards and a cross brace
          bool frame = x < 4 || y < 4 || x > 27 || y > 27;
          bool brace = std::abs(x - y) < 3 || std::abs(x - (31 - y)) < 2;
          lvl = frame ? 0.7 : (brace ? 0.62 : 0.4 - ((y / 6) % 2) * 0.06);
          if (frame && (x == 2 || x == 29) && (y == 2 || y == 29)) lvl = 1.0;
          break;
        }
        case 1: {  // a boulder face with cracks
          lvl = 0.55 - (x + y) * 0.008 + (TNoise(x / 3, y / 3, 21) - 0.5) * 0.2;
          if (std::abs(x - 10 - (y / 3)) == 0 && y > 8 && y < 24) lvl = 0.1;
          break;
        }
        case 2: {  // an ice block: glossy with a streak and frost in the corners
          lvl = 0.6 - (x + y) * 0.006;
          if (std::abs((x + y) - 20) < 2 || std::abs((x + y) - 26) < 1) lvl = 0.95;
          if (x + y < 6 || (31 - x) + (31 - y) < 5) special = Hex(0xf4faff);
          break;
        }
        case 3: {  // a steel block with a hazard-striped border
          bool border = x < 5 || y < 5 || x > 26 || y > 26;
          if (border && !hi && !lo && !edge) special = ((x + y) / 4) % 2 ? z.accent[2] : Hex(0x201818);
          lvl = 0.5 - (y - 5) * 0.008;
          if ((x == 8 || x == 23) && (y == 8 || y == 23)) lvl = 1.0;
          if (x == 5 || y == 5) lvl = 0.2;
          break;
        }
        case 4: {  // a cut gem: a bright table, kite facets round it
          double ax = std::fabs(x + 0.5 - 16), ay = std::fabs(y + 0.5 - 16);
          bool table = ax < 6 && ay < 6 && ax + ay < 9;
          if (table) lvl = 0.95 - (x + y) * 0.005;
          else if (ax + ay < 14) lvl = (x < 16) == (y < 16) ? (x < 16 ? 0.8 : 0.3) : 0.55;
          else lvl = (x + y < 31) ? 0.68 : 0.35;
          if (std::fabs(ax - ay) < 0.6 && ax > 4) lvl = 0.2;  // the facet edges
          if (x == 11 && y == 10) lvl = 1.2;
          break;
        }
        case 5: {  // magma rock: a dark crust split by glowing seams
          CellHit h = Cells(x, y, 5, 55);
          lvl = 0.55 - h.d1 * 0.02 + (h.id % 2) * 0.08;
          if (h.d2 - h.d1 < 1.2 && !edge) special = h.d2 - h.d1 < 0.6 ? z.accent[3] : z.accent[1];
          break;
        }
        default: {  // a gift box with a ribbon
          if (std::abs(x - 15) < 3 || std::abs(y - 15) < 3)
            special = Shade(z.accent, (std::abs(x - 15) < 3 && std::abs(y - 15) < 3) ? 0.95 : (hi ? 0.9 : 0.65), x, y);
          lvl = 0.6;
          break;
        }
      }
      if (edge) {
        img.Set(x, y, z.line);
        continue;
      }
      if (special.r >= 0) {
        img.Set(x, y, special);
        continue;
      }
      if (hi) lvl += 0.3;
      if (lo) lvl -= 0.3;
      img.Set(x, y, Shade(b, lvl, x, y));
    }
}

// Kind 5: scenery that holds a platform up: a log, a stone column, an ice
// pillar, a girder, a crystal column, a basalt column, a candy cane.
void Post(Img& img, const Zone& z) {
  for (int y = 0; y < 32; ++y)
    for (int x = 9; x < 23; ++x) {
      int u = x - 9;  // 0..13 across
      double lvl = 0.85 - u * 0.055;
      bool edge = u == 0 || u == 13;
      RGB col;
      switch (z.id) {
        case 0:  // a log with bark lines and a knot
          if (u % 4 == 1) lvl -= 0.2;
          if (std::hypot(u - 6, y - 14) < 1.6) lvl = 0.1;
          col = Shade(z.body, lvl, x, y);
          break;
        case 1:  // stacked sandstone drums
          if (y % 16 == 0) lvl = 0.15;
          else if (y % 16 == 1) lvl += 0.2;
          col = Shade(z.body, lvl, x, y);
          break;
        case 3:  // a girder: flanges and a lattice
          if (u <= 2 || u >= 11) lvl = 0.75 - (u >= 11) * 0.4;
          else if (std::abs((y + u) % 16 - 8) == 0 || std::abs((y - u + 32) % 16 - 8) == 0) lvl = 0.8;
          else lvl = -1;
          if ((u == 1 || u == 12) && y % 8 == 3) lvl = 1.0;
          if (lvl < 0) {
            if (!edge) continue;  // the lattice is open
          }
          col = Shade(z.top, lvl, x, y);
          break;
        case 4:  // a crystal column with a bright facet
          lvl = u < 4 ? 0.95 : (u < 9 ? 0.6 : 0.3);
          col = Shade(z.block, lvl, x, y);
          break;
        case 2:  // an ice pillar with a glint
          lvl = (u == 3 || u == 4) ? 1.0 : 0.7 - u * 0.04;
          col = Shade(z.block, lvl, x, y);
          break;
        case 5:  // a basalt column
          lvl = (y % 10 == 0) ? 0.1 : 0.7 - u * 0.05;
          col = Shade(z.body, lvl, x, y);
          break;
        default: {  // candy cane stripes
          bool red = ((y + u) / 4) % 2 == 0;
          col = red ? Shade(z.block, 0.75 - u * 0.03, x, y) : Shade(z.extra, 0.95 - u * 0.03, x, y);
          break;
        }
      }
      img.Set(x, y, edge ? z.line : col);
    }
}

void Slope(Img& img, const Zone& z, bool rising) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int kx = rising ? x : 31 - x;  // rising: the surface climbs to the right
      int surf = 31 - kx;            // the first solid row in this column
      if (y < surf) continue;
      // the cap measured down from the surface exactly as on the flat
      // tiles, so where a slope meets one the two run on without a step
      int into = y - surf;
      int depth = CapDepth(z, x);
      RGB c = into < depth ? CapTex(z, x, into, depth) : BodyTex(z, x, y);
      if (into >= depth && into < depth + 2) c = Mix(c, z.body[0], into == depth ? 0.45 : 0.2);
      img.Set(x, y, c);
    }
}

// Kinds 11 and 12: a slab that sinks 3 pixels while stood on, in its own
// dark housing, so the ground stays whole beneath it.
void SinkFloor(Img& img, const Zone& z, int dy) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) img.Set(x, y, Mix(BodyTex(z, x, y), Hex(0x000000), y < 16 ? 0.55 : 0.3));
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 32; ++x) {
      double lvl = 0.62 - y * 0.03;
      if (y == 0) lvl = 0.95;
      if (y == 12) lvl = 0.1;
      if ((x % 16) == 0) lvl = std::min(lvl, 0.85);
      if ((x % 16) == 15) lvl = std::min(lvl, 0.25);
      if ((x % 16 == 3 || x % 16 == 12) && (y == 3 || y == 9)) lvl = 1.0;
      RGB c = Shade(z.block, lvl, x, y);
      // a warning chevron in the middle of each half
      int u = x % 16 - 8;
      if (y >= 4 && y <= 8 && std::abs(std::abs(u) - (y - 4)) < 1) c = z.accent[1];
      img.Set(x, y + dy, c);
    }
  for (int x = 0; x < 32; ++x) img.Set(x, 13 + dy, z.line);
}

Img Tile(const Ctx& c, const Zone& z, int kind) {
  Img img(32, 32);
  switch (kind) {
    case 0: case 1: case 2: Ground(img, z, kind); break;
    case 3: Spring(img, z, false); break;
    case 4: Spring(img, z, true); break;
    case 5: Post(img, z); break;
    case 6: Slope(img, z, true); break;
    case 7: case 8: case 9: Pit(img, c, z, kind); break;
    case 10:
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) img.Set(x, y, BodyTex(z, x, y));
      break;
    case 11: SinkFloor(img, z, 0); break;
    case 12: SinkFloor(img, z, 3); break;
    case 13: case 14: {
      Ground(img, z, 1);
      // the socket the spring stands in, lit while the spring is down
      for (int x = 4; x < 28; ++x) {
        img.Set(x, 0, Hex(0x100818));
        img.Set(x, 1, kind == 14 ? Hex(0xffe040) : Hex(0x3a3a48));
        img.Set(x, 2, kind == 14 ? Hex(0xc08020) : Hex(0x22222c));
      }
      break;
    }
    case 15: Prop(img, z); break;
    case 16: Slope(img, z, false); break;
    default: {  // 17-19: ground whose top bristles with spikes
      Ground(img, z, kind == 17 ? 0 : (kind == 19 ? 2 : 1));
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 32; ++x) img.Clear(x, y);
      for (int y = 9; y < 12; ++y)
        for (int x = 0; x < 32; ++x)
          if (img.Opaque(x, y)) img.Set(x, y, y == 9 ? z.block[3] : (y == 11 ? z.line : Shade(z.block, 0.5, x, y)));
      Spikes(img, z.id == 5 ? c.P("z5.block") : SpikeRamp(c, z), z.line, 0, 9, z.id == 5);
      if (kind == 17)
        for (int y = 0; y < 9; ++y) img.Clear(0, y), img.Clear(1, y);
      if (kind == 19)
        for (int y = 0; y < 9; ++y) img.Clear(31, y), img.Clear(30, y);
      break;
    }
  }
  // slopes keep exactly to their mask, so what looks walkable is
  if (kind == 6 || kind == 16)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (!TileShapeSolid(kind, x, y)) img.Clear(x, y);
  return img;
}

// ---- the dress: what the renderer draws instead, by the tile's neighbours -------
//
// The table's frames repeat every 32 pixels and fill their cells whatever
// is below. The dress varies the long runs over 128 pixels (four variants
// by column) and gives a ledge with nothing under it an underside: its
// lower rows in shadow, its ends bevelled away underneath. The dress never
// draws outside a tile's own pixels where it is solid, so the masks stay
// what they are.

// Now and then a feature of the zone's body that the 32-pixel tile does
// not have (a stone, a crack, a glint), placed by the variant and kept off
// the tile's edges, so a long run never shows the same cell twice in four.
void Features(Img& img, const Zone& z, int variant, int top) {
  const int n = 1 + variant % 2;
  for (int k = 0; k < n; ++k) {
    const int cx = 6 + static_cast<int>(Hash(variant, k, 611) % 20);
    const int cy = std::max(top + 4, 8 + static_cast<int>(Hash(variant, k, 613) % 18));
    const double r = 1.6 + (Hash(variant, k, 617) % 3) * 0.5;
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 3; x <= cx + 3; ++x) {
        const double d = std::hypot(x - cx, (y - cy) * 1.2);
        if (d > r + 0.5 || !img.Opaque(x, y) || y > 29) continue;
        // lit on its upper left, a dark rim below: a stone set in the mass
        const double lvl = d > r - 0.5 ? 0.12 : 0.7 - (x - cx + y - cy) * 0.08;
        img.Set(x, y, Shade(z.id == 4 ? z.accent : z.body, lvl, x, y));
      }
  }
}

// Row y of a ledge with open air below: the lowest rows turn into its
// shaded underside; 0 where the underside has been cut away.
constexpr int kUnderTop = 22;  // the underside starts here

void Underside(Img& img, const Zone& z, int end) {
  for (int y = kUnderTop; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (!img.Opaque(x, y)) continue;
      const int u = y - kUnderTop;  // 0..9
      // ends bevel away underneath: the outer corner is cut on a slant
      const int outer = end == 0 ? x : (end == 2 ? 31 - x : 99);
      if (outer < u - 1) {
        img.Clear(x, y);
        continue;
      }
      RGB col = img.At(x, y);
      col = Mix(col, z.body[0], 0.2 + u * 0.06);
      if (y == 31 || outer == u - 1) col = z.line;  // the underside's outline
      img.Set(x, y, col);
    }
}

Img DressTile(const Ctx& c, const Zone& z, int slot) {
  Img img(32, 32);
  auto middle = [&](int variant) {
    gVariant = variant;
    Ground(img, z, 1);
    gVariant = -1;
    Features(img, z, variant, CapDepth(z, 16) + 2);
  };
  if (slot < 4) {  // the middle over more ground
    middle(slot);
  } else if (slot < 8) {  // the middle of a ledge
    middle(slot - 4);
    Underside(img, z, 1);
  } else if (slot < 12) {  // solid ground
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) img.Set(x, y, BodyTex(z, x, y));
    Features(img, z, slot - 8, 0);
  } else if (slot < 16) {  // the ends, over ground (12, 14) and over air (13, 15)
    const int end = slot < 14 ? 0 : 2;
    Ground(img, z, end);
    if (slot % 2 == 1) Underside(img, z, end);
  } else {  // 16, 17: the slopes over air: their lowest rows in the ledge's shade
    img = Tile(c, z, slot == 16 ? 6 : 16);
    for (int y = kUnderTop; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (img.Opaque(x, y)) img.Set(x, y, y == 31 ? z.line : Mix(img.At(x, y), z.body[0], 0.2 + (y - kUnderTop) * 0.06));
  }
  return img;
}

// The shadow a ledge casts on what is behind it, in the cell below (0
// under a left end, 1 the middle, 2 a right end). The renderer multiplies
// the background by it, so its colour is how much light is left: dark
// right under the ledge, fading to none 14 rows down and towards the ends.
Img TileShadow(int part) {
  Img img(32, 32);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 32; ++x) {
      double a = 1.0 - y / 14.0;
      if (part == 0) a *= std::clamp((x - 3 - y * 0.5) / 6.0, 0.0, 1.0);
      if (part == 2) a *= std::clamp((28 - x - y * 0.5) / 6.0, 0.0, 1.0);
      a = a * a * (3 - 2 * a);  // soft at both ends of the fade
      if (a <= 0.02) continue;
      const double light = 1.0 - 0.62 * a;
      img.Set(x, y, {static_cast<int>(255 * light * 0.94), static_cast<int>(255 * light * 0.92), static_cast<int>(255 * light)});
    }
  return img;
}

}  // namespace

void BuildTiles(Ctx& c) {
  // tiles are large flat areas: keep dithering to thin seams between tones
  double band = gBand;
  gBand = 0.07;
  const char* springs[7] = {"spring.red", "z1.block", "z2.accent", "yellowpaint", "z4.block", "z5.block", "z6.top"};
  std::vector<Img> tiles, masks;
  for (int set = 0; set < 7; ++set) {
    std::string k = "z" + std::to_string(set);
    Zone z{c.P(k + ".top"),  c.P(k + ".body"), c.P(k + ".accent"), c.P(k + ".block"),
           c.P(springs[set]), c.P("z6.cream"), c.P("lava"),        Hex(0x100818), set};
    for (int kind = 0; kind < 20; ++kind) {
      tiles.push_back(Tile(c, z, kind));
      Img m(32, 32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (TileShapeSolid(kind, x, y)) m.Set(x, y, Hex(0xffffff));
      masks.push_back(m);
    }
  }
  std::vector<Img> dress, shadows;
  for (int set = 0; set < 7; ++set) {
    std::string k = "z" + std::to_string(set);
    Zone z{c.P(k + ".top"),  c.P(k + ".body"), c.P(k + ".accent"), c.P(k + ".block"),
           c.P(springs[set]), c.P("z6.cream"), c.P("lava"),        Hex(0x100818), set};
    for (int slot = 0; slot < kTileDressFrames; ++slot) dress.push_back(DressTile(c, z, slot));
    for (int part = 0; part < 3; ++part) shadows.push_back(TileShadow(part));
  }
  gBand = band;
  c.AddStrip("tileset.png", tiles, true);
  c.AddStrip("tiledetect.png", masks, true);
  c.AddStrip("tiledress.png", dress, true);
  c.AddStrip("tileshadow.png", shadows, true);
}

}  // namespace art
