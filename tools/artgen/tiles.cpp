// The seven tile sets and their collision masks. The masks are the same in
// every set (see art/tiles.md); only the look changes from zone to zone.
#include <algorithm>
#include <cmath>
#include <functional>

#include "common.h"

namespace art {
namespace {

// ---- collision masks --------------------------------------------------------

bool Solid(int kind, int x, int y) {
  switch (kind) {
    case 0: case 1: case 2: case 11: case 12: case 17: case 18: case 19:
      return y <= 15;
    case 3: case 7: case 8: case 9:
      return y >= 16;
    case 4:
      return y >= 24;
    case 5:
      return false;
    case 6:
      return x >= 31 - y;
    case 16:
      return x <= y;
    default:  // 10, 13, 14, 15
      return true;
  }
}

// ---- zone looks ---------------------------------------------------------------

uint32_t Hash(int x, int y, int s) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(s) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
double Noise(int x, int y, int s) { return (Hash(x, y, s) & 1023) / 1023.0; }

struct Zone {
  Ramp top, body, accent, block;
  RGB line;
  int id;
};

// Texture of the ground body at tile pixel (x, y); periodic in 32 both ways.
RGB BodyTex(const Zone& z, int x, int y) {
  const Ramp& b = z.body;
  switch (z.id) {
    case 0: {  // meadow: checked earth with pebbles
      bool chk = ((x / 8) + (y / 8)) & 1;
      double lvl = chk ? 0.62 : 0.42;
      if (x % 8 == 0 || y % 8 == 0) lvl -= 0.12;
      if (Noise(x, y, 1) > 0.93) lvl += 0.25;
      return Shade(b, lvl, x, y);
    }
    case 1: {  // canyon: layered sandstone
      int band = ((y + static_cast<int>(2 * std::sin(x * 0.2))) / 6) % 3;
      double lvl = 0.35 + band * 0.17 + (Noise(x / 2, y, 2) - 0.5) * 0.12;
      return Shade(b, lvl, x, y);
    }
    case 2: {  // glacier: ice bricks
      int row = y / 10, off = (row & 1) * 8;
      bool joint = (y % 10 == 0) || ((x + off) % 16 == 0);
      double lvl = joint ? 0.2 : 0.55 + 0.25 * ((x + off) % 16 < 4 && y % 10 < 4 ? 1 : 0) - 0.1 * ((y % 10) / 10.0);
      return Shade(b, lvl, x, y);
    }
    case 3: {  // foundry: riveted steel plates
      int px = x % 16, py = y % 16;
      double lvl = 0.62 - py * 0.015;
      if (px == 0 || py == 0) lvl = 0.95;
      if (px == 15 || py == 15) lvl = 0.08;
      if ((px == 3 || px == 12) && (py == 3 || py == 12)) lvl = 1.0;
      if ((px == 4 || px == 13) && (py == 4 || py == 13)) lvl = 0.2;
      if (px > 5 && px < 10 && py > 5 && py < 10 && ((px + py) & 1)) lvl = 0.4;  // tread pattern
      return Shade(b, lvl, x, y);
    }
    case 4: {  // crystal caves: dark rock with glinting shards
      double lvl = 0.35 + (Noise(x / 4, y / 4, 3) - 0.5) * 0.3;
      int gx = (x + 5 * (y / 11)) % 13, gy = y % 11;
      if (gx < 3 && gy < 4 && gx <= gy) return Shade(z.accent, 0.6 + gy * 0.1, x, y);
      return Shade(b, lvl, x, y);
    }
    case 5: {  // volcano: lumpy basalt, a glowing vein here and there
      int cx = x % 11, cy = (y + 3 * ((x / 11) % 3)) % 9;
      double lump = 0.62 - 0.05 * cx - 0.06 * cy;
      if (cx == 0 || cy == 0) lump = 0.12;
      // two short zig-zag cracks glowing with lava
      auto seg = [](double px, double py, double ax, double ay, double bx, double by) {
        double vx = bx - ax, vy = by - ay, t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - ax - t * vx, py - ay - t * vy);
      };
      double px = x + 0.5, py = y + 0.5;
      // (kept below row 16, so platforms show plain rock)
      double vein = std::min({seg(px, py, 2, 19, 10, 24), seg(px, py, 10, 24, 17, 21), seg(px, py, 17, 21, 21, 25),
                              seg(px, py, 18, 30, 24, 27), seg(px, py, 24, 27, 30, 29)});
      if (vein < 0.7) return Shade(z.accent, 0.85, x, y);
      if (vein < 1.6) return Shade(z.accent, 0.35, x, y);
      return Shade(b, lump + 0.25, x, y);
    }
    default: {  // bonus: biscuit with holes and sprinkles
      double lvl = 0.55 + (Noise(x, y, 5) - 0.5) * 0.1;
      int hx = x % 16, hy = y % 16;
      if ((hx - 8) * (hx - 8) + (hy - 8) * (hy - 8) <= 2) lvl = 0.2;
      if (Hash(x / 2, y / 2, 9) % 37 == 0) return z.accent[static_cast<size_t>(Hash(x / 2, y / 2, 3) % 3)];
      return Shade(b, lvl, x, y);
    }
  }
}

// Depth of the surface layer (grass, snow ...) over the body at column x.
int TopDepth(const Zone& z, int x) {
  switch (z.id) {
    case 0: return 5 + static_cast<int>(Hash(x / 2, 0, 7) % 3);     // tufts
    case 1: return 4 + ((x / 4) % 2);
    case 2: return 5 + static_cast<int>(1.5 + 1.5 * std::sin(x * 0.4)); // lumpy snow
    case 3: return 5;
    case 4: return 4 + (((x + 2) / 5) % 2);
    case 5: return 3 + static_cast<int>(Hash(x / 3, 1, 8) % 2);
    default: return 6 + static_cast<int>(2 * std::fabs(std::sin(x * 0.3)));  // icing drips
  }
}

RGB TopTex(const Zone& z, int x, int y, int depth) {
  const Ramp& t = z.top;
  double k = static_cast<double>(y) / std::max(1, depth);
  switch (z.id) {
    case 0: {
      double lvl = 0.85 - k * 0.55;
      if (y == 0) lvl = 1.0;
      if ((x + y * 3) % 7 == 0) lvl -= 0.2;
      return Shade(t, lvl, x, y);
    }
    case 3: {
      if (y == 0) return t[4];
      if (y == depth - 1) return t[0];
      if (y >= 1 && y <= 3) return ((x + y) % 8) < 4 ? z.accent[2] : Hex(0x201818);  // warning stripes
      return Shade(t, 0.7 - k * 0.4, x, y);
    }
    case 5:  // ash crust with a red-hot rim
      if (y == 0) return z.accent[2];
      if (y == 1 && Hash(x, 1, 13) % 3 == 0) return z.accent[1];
      return Shade(t, 0.75 - k * 0.45, x, y);
    case 6: {
      if (y == 0) return t[4];
      if (Hash(x, y, 11) % 23 == 0) return z.accent[static_cast<size_t>(Hash(x, y, 12) % 3)];
      return Shade(t, 0.8 - k * 0.45, x, y);
    }
    default:
      return Shade(t, (y == 0 ? 1.0 : 0.8 - k * 0.5), x, y);
  }
}

// Platform strip (rows 0-15) with rounded ends for kinds 0 and 2.
void Platform(Img& img, const Zone& z, int end, int dy) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // rounded ends: cut the corners of the outer side
      int ex = end == 0 ? x : (end == 2 ? 31 - x : 99);
      if (ex < 6) {
        double cx = 6, cy = y < 8 ? 6 : 9;
        double r = 6.2;
        if ((y < 6 || y > 9) && std::hypot(ex + 0.5 - cx, y + 0.5 - cy) > r) continue;
      }
      int depth = TopDepth(z, x);
      RGB c = y < depth ? TopTex(z, x, y, depth) : BodyTex(z, x, y);
      if (y >= 13) c = Mix(c, z.body[0], (y - 12) * 0.22);  // the underside falls into shadow
      img.Set(x, y + dy, c);
    }
  // dark outline along the bottom and the outer ends, light along the top
  Img copy = img;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (!copy.Opaque(x, y)) continue;
      bool below = !copy.Opaque(x, y + 1);
      bool side = (x > 0 && !copy.Opaque(x - 1, y)) || (x < 31 && !copy.Opaque(x + 1, y));
      if (below || side) img.Set(x, y, z.line);
    }
}

// Little hangers under a platform: roots, icicles, drips.
void Fringe(Img& img, const Zone& z, int dy) {
  for (int x = 1; x < 31; ++x) {
    uint32_t h = Hash(x, 5, z.id);
    if (h % 5 != 0) continue;
    int len = 1 + static_cast<int>(h % 4);
    if (z.id == 2) len += 1;
    for (int y = 0; y < len; ++y) {
      RGB c = z.id == 2 ? z.top[2 + (y == 0)] : (z.id == 0 ? z.body[1] : (z.id == 6 ? z.top[2] : z.body[1]));
      img.Set(x, 16 + y + dy, y == len - 1 ? z.line : c);
    }
  }
}

void Spikes(Img& img, const Zone& z, int top, int base, bool plate) {
  const Ramp& sp = z.id == 6 ? z.accent : Ramp{Hex(0x30303c), Hex(0x686878), Hex(0xa8a8b8), Hex(0xe0e0ec), Hex(0xffffff)};
  for (int i = 0; i < 4; ++i) {
    double cx = 4 + i * 8;
    for (int y = top; y < base; ++y) {
      double half = (y - top + 1) * 4.0 / (base - top);
      for (int x = 0; x < 32; ++x) {
        double d = x + 0.5 - cx;
        if (std::fabs(d) > half) continue;
        bool edge = std::fabs(d) > half - 1.0;
        double lvl = d < 0 ? 0.95 : 0.45;
        img.Set(x, y, edge ? sp[0] : Shade(sp, lvl, x, y));
      }
    }
  }
  if (plate)
    for (int y = base; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        img.Set(x, y, y == base ? z.block[3] : (y == 31 ? z.line : Shade(z.block, 0.45, x, y)));
}

void Spring(Img& img, const Zone& z, bool pressed) {
  (void)z;
  const Ramp red = {Hex(0x500810), Hex(0xa01820), Hex(0xe83a30), Hex(0xff8870), Hex(0xffd8c8)};
  const Ramp coil = {Hex(0x3a3a48), Hex(0x8088a0), Hex(0xc8d0e0), Hex(0xf8f8ff)};
  RGB ink = Hex(0x100818);
  int padTop = pressed ? 24 : 16, padBot = padTop + 4, baseTop = 29;
  // coil zig-zag between pad and base
  for (int y = padBot; y < baseTop; ++y) {
    int seg = pressed ? 1 : (y - padBot) / 3;
    bool rung = pressed ? true : ((y - padBot) % 3 != 2);
    if (!rung) continue;
    for (int x = 8; x < 24; ++x) {
      double lvl = 0.9 - (x - 8) / 18.0;
      img.Set(x, y, (x == 8 || x == 23) ? ink : Shade(coil, lvl + (seg & 1) * 0.1, x, y));
    }
  }
  for (int y = padTop; y < padBot; ++y)
    for (int x = 2; x < 30; ++x) {
      bool edge = y == padTop || y == padBot - 1 || x == 2 || x == 29;
      img.Set(x, y, edge ? ink : Shade(red, 0.95 - (y - padTop) * 0.2 - (x - 2) * 0.01, x, y));
    }
  for (int y = baseTop; y < 32; ++y)
    for (int x = 4; x < 28; ++x) img.Set(x, y, (y == 31 || x == 4 || x == 27) ? ink : coil[1]);
}

void Block(Img& img, const Zone& z, bool withTop) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int depth = withTop ? TopDepth(z, x) : 0;
      img.Set(x, y, y < depth ? TopTex(z, x, y, depth) : BodyTex(z, x, y));
    }
}

// Kind 15: the zone's own solid prop: crate, rock, ice, metal crate, crystal,
// lava rock, candy box.
void Prop(Img& img, const Zone& z) {
  const Ramp& b = z.block;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double lvl = 0.55;
      bool edge = x == 0 || y == 0 || x == 31 || y == 31;
      bool hi = x == 1 || y == 1, lo = x == 30 || y == 30;
      switch (z.id) {
        case 0:
        case 3: {  // crate: boards and a cross brace
          bool frame = x < 4 || y < 4 || x > 27 || y > 27;
          bool brace = std::abs(x - y) < 3 || std::abs(x - (31 - y)) < 2;
          lvl = frame ? 0.7 : (brace ? 0.62 : 0.4 - ((y / 6) % 2) * 0.06);
          if (z.id == 3 && frame && (x == 2 || x == 29) && (y == 2 || y == 29)) lvl = 1.0;
          break;
        }
        case 1:
        case 5: {  // boulder face with cracks
          lvl = 0.55 - (x + y) * 0.008 + (Noise(x / 3, y / 3, 21) - 0.5) * 0.2;
          if (std::abs(x - 10 - (y / 3)) == 0 && y > 8 && y < 24) lvl = 0.1;
          if (z.id == 5 && std::abs(y - 20 - (x / 5)) == 0 && x > 6 && x < 26) lvl = -1;  // a glowing seam
          break;
        }
        case 2: {  // ice block: glossy with a streak
          lvl = 0.6 - (x + y) * 0.006;
          if (std::abs((x + y) - 20) < 2 || std::abs((x + y) - 26) < 1) lvl = 0.95;
          break;
        }
        case 4: {  // faceted crystal block
          double d = std::fabs(x - 15.5) + std::fabs(y - 15.5);
          lvl = d < 8 ? 0.9 : (x < y ? 0.6 : 0.35);
          if (x + y < 31 && x < y) lvl = 0.7;
          break;
        }
        default: {  // candy box with a ribbon
          lvl = (std::abs(x - 15) < 3 || std::abs(y - 15) < 3) ? -2 : 0.6;  // ribbon
          break;
        }
      }
      if (lvl == -1) {
        img.Set(x, y, edge ? z.line : z.accent[2]);
        continue;
      }
      if (lvl == -2) {
        img.Set(x, y, edge ? z.line : Shade(z.accent, (std::abs(x - 15) < 3 && std::abs(y - 15) < 3) ? 0.95 : (hi ? 0.9 : 0.65), x, y));
        continue;
      }
      if (hi) lvl += 0.3;
      if (lo) lvl -= 0.3;
      img.Set(x, y, edge ? z.line : Shade(b, lvl, x, y));
    }
}

// Kind 5: a support post, scenery only: log, beam, ice pillar, girder,
// crystal column, basalt column, candy cane.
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
          if (std::hypot(u - 6, (y % 32) - 14) < 1.6) lvl = 0.1;
          col = Shade(z.body, lvl, x, y);
          break;
        case 3:  // girder: flanges and a lattice
          if (u <= 2 || u >= 11) lvl = 0.75 - (u >= 11) * 0.4;
          else if (std::abs((y + u) % 12 - 6) <= 0 || std::abs((y - u + 24) % 12 - 6) <= 0) lvl = 0.8;
          else lvl = 0.15;
          if ((u == 1 || u == 12) && y % 8 == 3) lvl = 1.0;
          col = Shade(z.top, lvl, x, y);
          break;
        case 4:  // crystal column with a bright facet
          lvl = u < 4 ? 0.95 : (u < 9 ? 0.6 : 0.3);
          col = Shade(z.block, lvl, x, y);
          break;
        case 2:  // ice pillar with a glint
          lvl = (u == 3 || u == 4) ? 1.0 : 0.7 - u * 0.04;
          col = Shade(z.block, lvl, x, y);
          break;
        case 5:  // stacked basalt
          lvl = (y % 10 == 0) ? 0.1 : 0.7 - u * 0.05;
          col = Shade(z.block, lvl, x, y);
          break;
        case 6: {  // candy cane stripes
          bool red = ((y + u) / 4) % 2 == 0;
          col = red ? Shade(z.block, 0.75 - u * 0.03, x, y) : Shade(z.top, 0.95 - u * 0.03, x, y);
          break;
        }
        default:  // a wooden beam with bolts
          if (y % 16 == 4 && (u == 4 || u == 9)) lvl = 1.0;
          col = Shade(z.block, lvl, x, y);
          break;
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
      int depthInto = y - surf;
      int depth = TopDepth(z, x) + 1;
      RGB c = depthInto < depth ? TopTex(z, x, depthInto, depth) : BodyTex(z, x, y);
      if (depthInto == 0) c = Mix(c, z.top.back(), 0.4);
      img.Set(x, y, c);
    }
}

void SinkFloor(Img& img, const Zone& z, int dy) {
  // a plank or slab in the block colours with a warning notch
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 32; ++x) {
      double lvl = 0.6 - y * 0.03;
      if (y == 0) lvl = 0.95;
      if (y == 13) lvl = 0.1;
      if ((x % 16) == 0 || (x % 16) == 15) lvl = std::min(lvl, 0.3);
      if ((x % 16 == 3 || x % 16 == 12) && (y == 3 || y == 10)) lvl = 1.0;
      RGB c = Shade(z.block, lvl, x, y);
      if (y >= 6 && y <= 7 && (x % 16) >= 6 && (x % 16) <= 9) c = z.accent[1];
      img.Set(x, y + dy, c);
    }
  for (int x = 0; x < 32; ++x) img.Set(x, 14 + dy, z.line);
  // stubby legs that show it hangs free
  for (int y = 15; y < 18; ++y) {
    img.Set(6, y + dy, z.block[1]);
    img.Set(25, y + dy, z.block[1]);
  }
}

Img Tile(const Zone& z, int kind) {
  Img img(32, 32);
  switch (kind) {
    case 0: case 1: case 2:
      Platform(img, z, kind, 0);
      Fringe(img, z, 0);
      break;
    case 3: Spring(img, z, false); break;
    case 4: Spring(img, z, true); break;
    case 5: Post(img, z); break;
    case 6: Slope(img, z, true); break;
    case 7: case 8: case 9: {
      Spikes(img, z, 16, 27, true);
      if (kind != 8)
        for (int y = 16; y < 32; ++y)
          for (int x = 0; x < 4; ++x) {
            int px = kind == 7 ? x : 31 - x;
            img.Set(px, y, x == 0 ? z.line : Shade(z.block, 0.7 - x * 0.12, px, y));
          }
      break;
    }
    case 10: Block(img, z, false); break;
    case 11: SinkFloor(img, z, 0); break;
    case 12: SinkFloor(img, z, 3); break;
    case 13: case 14: {
      Block(img, z, true);
      // a slot where the spring sits, lit when the spring is down
      for (int x = 4; x < 28; ++x) {
        img.Set(x, 0, Hex(0x100818));
        img.Set(x, 1, kind == 14 ? Hex(0xffe040) : Hex(0x3a3a48));
      }
      break;
    }
    case 15: Prop(img, z); break;
    case 16: Slope(img, z, false); break;
    default: {  // 17-19: a platform with spikes along its top
      Img base(32, 32);
      Platform(base, z, kind == 17 ? 0 : (kind == 19 ? 2 : 1), 0);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
          if (y >= 7 && base.Opaque(x, y)) img.px[static_cast<size_t>(y) * 32 + x] = base.Get(x, y);
      Img sp(32, 32);
      Spikes(sp, z, 0, 8, false);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
          if (kind == 17 && x < 2) continue;
          if (kind == 19 && x > 29) continue;
          if (sp.Opaque(x, y)) img.px[static_cast<size_t>(y) * 32 + x] = sp.Get(x, y);
        }
      break;
    }
  }
  // nothing may be drawn outside a solid kind's shape where that would lie
  // about what can be stood on: slopes keep exactly to their mask
  if (kind == 6 || kind == 16)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (!Solid(kind, x, y)) img.Clear(x, y);
  return img;
}

}  // namespace

void BuildTiles(Ctx& c) {
  // tiles are large flat areas: keep dithering to thin seams between tones
  double band = gBand;
  gBand = 0.07;
  std::vector<Img> tiles, masks;
  for (int set = 0; set < 7; ++set) {
    std::string k = "z" + std::to_string(set);
    Zone z{c.P(k + ".top"), c.P(k + ".body"), c.P(k + ".accent"), c.P(k + ".block"), Hex(0x100818), set};
    for (int kind = 0; kind < 20; ++kind) {
      tiles.push_back(Tile(z, kind));
      Img m(32, 32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (Solid(kind, x, y)) m.Set(x, y, Hex(0xffffff));
      masks.push_back(m);
    }
  }
  gBand = band;
  c.AddStrip("tileset.png", tiles, true);
  c.AddStrip("tiledetect.png", masks, true);
}

}  // namespace art
