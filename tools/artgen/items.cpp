// Small things: rings and sparkles, the pickup probes, fireballs,
// explosions, freed animals and the emeralds.
#include <cmath>

#include "common.h"
#include "pen.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A ring seen turning: face on, turned a third, edge on, turned a third
// the other way (its inner face towards us, the glint on the far side).
// A near-black outline keeps it apart from any background.
Img Ring(const Ctx& c, int player, int k) {
  const Ramp& r = c.P("ring" + std::to_string(player + 1));
  const RGB ink = c.C("text.line", 0);
  Img img(16, 16);
  const double widths[4] = {6.5, 4.6, 1.6, 4.6};
  const double rx = widths[k], ry = 6.6, band = 2.6;
  const double cx = 8 + (k == 1 ? -0.4 : (k == 3 ? 0.4 : 0)), cy = 8;
  auto inRing = [&](double x, double y) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    if (dx * dx + dy * dy > 1) return false;
    if (rx <= band) return true;  // edge on: a solid sliver
    double ix = (x - cx) / (rx - band), iy = (y - cy) / (ry - band);
    return ix * ix + iy * iy > 1;
  };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      double px = x + 0.5, py = y + 0.5;
      if (!inRing(px, py)) continue;
      double dx = (px - cx) / rx, dy = (py - cy) / ry;
      double lvl;
      if (k == 2) lvl = 0.75 - dy * 0.35 - std::fabs(dx) * 0.2;
      else if (k == 3) lvl = 0.45 + 0.35 * (dx * 0.6 - dy * 0.8);  // the inner face, lit from the far side
      else lvl = 0.55 - 0.45 * (dx * 0.6 + dy * 0.8);
      // the inner rim of the hole catches a dark line
      bool innerEdge = rx > band && !inRing(px - 1, py) + !inRing(px + 1, py) + !inRing(px, py - 1) + !inRing(px, py + 1) &&
                       std::hypot((px - cx) / rx, (py - cy) / ry) < 0.75;
      img.Set(x, y, innerEdge ? r[1] : Shade(r, lvl, x, y));
    }
  OutlineAll(img, ink);
  // the glint moves round as the ring turns
  const int gx[4] = {4, 5, 8, 10}, gy[4] = {4, 3, 3, 4};
  img.Set(gx[k], gy[k], r.back());
  if (k == 0) img.Set(5, 3, r.back());
  if (k == 2) img.Set(8, 4, r.back());
  return img;
}

// Four-point star sparkle; it flares up, then shrinks and twinkles out.
Img Sparkle(const Ramp& r, int k, bool appear) {
  Img img(16, 16);
  const int rays[4] = {4, 7, 6, 3};
  const int diag[4] = {1, 3, 2, 0};
  int L = rays[k];
  RGB white = r.back(), light = r[r.size() - 2], mid = r[r.size() / 2], dark = r[1];
  auto put = [&](int x, int y, RGB c) { img.Set(x, y, c); };
  // long rays, two pixels wide near the centre
  for (int d = 0; d <= L; ++d) {
    RGB c = d < L / 2 ? white : (d < L - 1 ? light : mid);
    for (int s2 : {-1, 1}) {
      int a = 8 + (s2 < 0 ? -d - 1 : d);
      put(a, 7, c);
      put(7, a, c);
      if (d < L / 2) {
        put(a, 8, c);
        put(8, a, c);
      }
    }
  }
  for (int d = 1; d <= diag[k]; ++d) {
    RGB c = d == 1 ? light : mid;
    put(7 - d, 7 - d, c);
    put(8 + d, 7 - d, c);
    put(7 - d, 8 + d, c);
    put(8 + d, 8 + d, c);
  }
  img.Rect(7, 7, 2, 2, white);
  // a dark rim so the star shows on pale skies
  OutlineAll(img, dark);
  if (appear && k >= 1) {  // the enemy's sparkle throws off little motes
    int o = 2 + k * 2;
    for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
      int x = 8 + dx * o - (dx < 0), y = 8 + dy * o - (dy < 0);
      if (img.In(x, y)) img.Set(x, y, light);
    }
  }
  return img;
}

Img Fireball(const Ctx& c, int k) {
  Img img(12, 12);
  const Ramp& f = c.P("fire");
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      double dx = x + 0.5 - 6, dy = y + 0.5 - 6;
      double a = std::atan2(dy, dx);
      double r = 5.3 + 0.8 * std::sin(a * 5 + k * 1.3);
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      double lvl = 1.0 - d / r + 0.15 - (dx + dy) * 0.02;
      img.Set(x, y, d > r - 1.1 ? f[1] : Shade(f, lvl + 0.1, x, y));
    }
  return img;
}

// A burst: a white flash, a fireball, a fiery cloud, then smoke that
// breaks up and thins out.
Img Explosion(const Ctx& c, int k) {
  Img img(38, 32);
  const Ramp& f = c.P("fire");
  const Ramp smoke = {Hex(0x302838), Hex(0x585068), Hex(0x888098), Hex(0xb8b0c8), Hex(0xe0dcec)};
  struct Puff {
    double a, d, r;  // direction, distance from the centre, radius
  };
  const Puff puffs[9] = {{0, 0, 8}, {0.3, 8, 6}, {1.9, 8, 5.5}, {3.3, 8, 6}, {4.6, 8, 5.5},
                         {5.6, 9, 5}, {1.0, 11, 4}, {2.6, 11, 4}, {4.0, 11, 4.5}};
  const double spread[5] = {0.35, 0.7, 1.0, 1.22, 1.45};
  const double size[5] = {0.45, 0.8, 1.0, 0.9, 0.62};
  for (int i = 0; i < 9; ++i) {
    const Puff& p = puffs[i];
    if (k == 4 && i % 2 == 0 && i > 0) continue;  // the last puffs break apart
    double px = 19 + std::cos(p.a) * p.d * spread[k] * 1.15, py = 16 + std::sin(p.a) * p.d * spread[k] * 0.95 - (k >= 3 ? k - 2 : 0);
    double r = p.r * size[k];
    if (r < 1.2) continue;
    Mask m(38, 32);
    AddEllipse(m, px, py, r, r);
    bool smoky = k >= 3 || (k == 2 && i >= 6);
    const Ramp& ramp = smoky ? smoke : f;
    double bias = k == 0 ? 0.5 : (k == 1 ? 0.25 : (k == 2 ? 0.05 : (k == 3 ? 0.0 : -0.05)));
    PaintPart(img, m, [&](int x, int y) { return Shade(ramp, SphereLevel(x + 0.5, y + 0.5, px, py, r, r) + bias, x, y); },
              smoky ? smoke[0] : f[0]);
  }
  if (k <= 2) {  // hot core
    Mask core(38, 32);
    AddEllipse(core, 19, 16, 2.5 + k * 1.5, 2.5 + k * 1.5);
    PaintMask(img, core, FlatShader(k == 2 ? f[3] : f.back()));
  }
  if (k == 0) {  // flash rays
    for (int d = 5; d < 13; ++d) {
      img.Set(19 + d, 16, f.back());
      img.Set(18 - d, 16, f.back());
      img.Set(19, 16 + d * 3 / 4, f.back());
      img.Set(19, 15 - d * 3 / 4, f.back());
    }
  }
  if (k == 3 || k == 4) {  // embers
    for (int i = 0; i < 6; ++i) {
      double a = i * 1.05 + k;
      int x = 19 + static_cast<int>(std::cos(a) * (13 + k * 1.5)), y = 16 + static_cast<int>(std::sin(a) * (10 + k));
      if (img.In(x, y)) img.Set(x, y, f[3]);
    }
  }
  return img;
}

// Freed animals, drawn facing left: bird, rabbit, turtle, squirrel, pig,
// bluebird, penguin. Frame 0 springs up, 1 and 2 are on the move.
Img Animal(const Ctx& c, int species, int k, bool m) {
  Pen p(30, 30, m, c.C("a.line", 0));
  const Ramp& eye = c.P("hero.eye");
  RGB ink = c.C("a.line", 0);
  double up = k == 0 ? -2 : 0;
  switch (species) {
    case 0:
    case 5: {  // birds: 0 yellow chick-bird, 5 blue bird
      const Ramp& f = c.P(species == 0 ? "feather.yellow" : "feather.blue");
      double flap = k == 1 ? -5 : (k == 2 ? 4 : -2);
      p.Part(p.Poly({{15, 16}, {24, 14 + flap}, {20, 19}}), p.Sph(f, 20, 15, 5, 4, -0.1));
      p.Ball(15, 18 + up, 6.5, 6, f, 0.05);
      p.Ball(10, 12 + up, 4.5, 4.5, f, 0.1);
      p.Part(p.Poly({{6, 12 + up}, {3, 13.5 + up}, {6.5, 14.5 + up}}), FlatShader(Hex(0xff9020)));
      p.Dot(9, 11 + up, ink);
      p.Part(p.Poly({{15, 16}, {8, 14 + flap * 0.8}, {12, 20}}), p.Sph(f, 11, 16, 5, 4, 0.1));
      p.Dot(13, 24 + up, Hex(0xff9020), 1, 3);
      p.Dot(16, 24 + up, Hex(0xff9020), 1, 3);
      break;
    }
    case 1: {  // rabbit
      const Ramp& f = c.P("fur.white");
      double leg = k == 1 ? 2 : (k == 2 ? -2 : 0);
      p.Part(p.Ell(10, 8 + up, 1.8, 5, -0.3), p.Sph(f, 10, 7, 2, 5));
      p.Part(p.Ell(13, 7 + up, 1.8, 5, 0.1), p.Sph(f, 13, 6, 2, 5));
      p.Ball(19, 24 + up, 4, 2.2, f, -0.1);
      p.Ball(16, 19 + up, 6.5, 5.5, f, 0.05);
      p.Ball(11, 14 + up, 4.5, 4, f, 0.1);
      p.Ball(23, 17 + up, 2, 2, f, 0.2);
      p.Dot(9, 13 + up, ink);
      p.Dot(7, 15 + up, Hex(0xff8098));
      p.Ball(11 + leg, 24.5 + up, 2.5, 1.6, f, 0);
      break;
    }
    case 2: {  // turtle
      const Ramp& s = c.P("shell.green");
      const Ramp& skin = c.P("greenpaint");
      double leg = k == 1 ? 1.5 : (k == 2 ? -1.5 : 0);
      p.Ball(9 + leg, 24 + up, 2.2, 2.2, skin, 0);
      p.Ball(21 - leg, 24 + up, 2.2, 2.2, skin, 0);
      p.Ball(6, 18 + up, 4, 3.5, skin, 0.1);
      Mask sh = p.Ell(16, 21 + up, 9, 7);
      for (int y = static_cast<int>(23 + up); y < 30; ++y)
        for (int x = 0; x < 30; ++x) sh.Erase(x, y);
      p.Part(sh, p.Sph(s, 16, 19, 9, 7));
      p.Part(p.Box(7, 22.5 + up, 18, 2), FlatShader(Hex(0xe8d890)));
      p.Dot(4, 17 + up, ink);
      break;
    }
    case 3: {  // squirrel with a big tail
      const Ramp& f = c.P("fur.orange");
      double leg = k == 1 ? 2 : (k == 2 ? -2 : 0);
      p.Part(p.Cap(22, 22 + up, 25, 11 + up, 4.5, 3.5), p.Sph(f, 23, 14, 5, 8, 0.1));
      p.Ball(15, 19 + up, 6, 5.5, f, 0.05);
      p.Ball(10, 13 + up, 4.5, 4, f, 0.1);
      p.Part(p.Ell(11, 8.5 + up, 1.6, 2.5), p.Sph(f, 11, 8, 2, 3));
      p.Dot(8, 12 + up, ink);
      p.Part(p.Ell(14, 20 + up, 3, 3.5), FlatShader(Hex(0xffe0b0)), f[0]);
      p.Ball(11 + leg, 24.5 + up, 2.5, 1.6, f, 0);
      p.Ball(18 - leg, 24.5 + up, 2.5, 1.6, f, 0);
      break;
    }
    case 4: {  // pig
      const Ramp& f = c.P("fur.pink");
      double leg = k == 1 ? 1.5 : (k == 2 ? -1.5 : 0);
      p.Part(p.Box(9 + leg, 21 + up, 3, 5), p.Sph(f, 10, 22, 2, 3, -0.1));
      p.Part(p.Box(19 - leg, 21 + up, 3, 5), p.Sph(f, 20, 22, 2, 3, -0.1));
      p.Ball(16, 17 + up, 9, 6.5, f, 0.05);
      p.Ball(8, 15 + up, 4.5, 4.5, f, 0.1);
      p.Ball(4, 16 + up, 2, 2, f, -0.1);
      p.Dot(3.5, 16 + up, f[0]);
      p.Part(p.Poly({{8, 11 + up}, {10, 7 + up}, {12, 11 + up}}), p.Sph(f, 10, 9, 2, 3));
      p.Dot(7, 13 + up, ink);
      p.Dot(25, 15 + up, f[0], 2, 1);
      break;
    }
    default: {  // penguin
      const Ramp& dark = c.P("fur.grey");
      double waddle = k == 1 ? 1 : (k == 2 ? -1 : 0);
      p.Ball(12 + waddle, 25 + up, 2.8, 1.5, c.P("feather.yellow"), 0);
      p.Ball(18 - waddle, 25 + up, 2.8, 1.5, c.P("feather.yellow"), 0);
      p.Ball(15, 17 + up, 6.5, 8, dark, -0.25);
      p.Part(p.Ell(13.5, 18.5 + up, 4, 6), p.Sph(c.P("fur.white"), 13, 17, 4, 6, 0.1), dark[0]);
      p.Ball(14, 9 + up, 4.5, 4, dark, -0.2);
      p.Part(p.Poly({{10, 9 + up}, {6.5, 10 + up}, {10, 11 + up}}), FlatShader(Hex(0xffa020)));
      p.Part(p.Ell(12, 8 + up, 1.3, 1.3), FlatShader(eye[0]), dark[0]);
      p.Dot(11.5, 8 + up, ink);
      p.Part(p.Ell(20, 17 + up + waddle, 1.6, 4.5, -0.3), p.Sph(dark, 20, 16, 2, 5, -0.1));
      break;
    }
  }
  return p.img;
}

// An emerald-cut gem: a table in the middle, four bevelled facets round it
// lit from the top-left, a dark outline and a white glint with a twinkle.
Img Emerald(const Ctx& c, int i) {
  const Ramp& g = c.P("gem" + std::to_string(i));
  const RGB ink = c.C("text.line", 0);
  Img img(12, 12);
  auto inside = [](int x, int y) {  // 10 x 10 with the corners cut
    if (x < 1 || x > 10 || y < 1 || y > 10) return false;
    int cx = std::min(x - 1, 10 - x), cy = std::min(y - 1, 10 - y);
    return cx + cy >= 2;
  };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      if (!inside(x, y)) continue;
      bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge) {
        img.Set(x, y, ink);
        continue;
      }
      double lvl;
      bool table = x >= 4 && x <= 7 && y >= 4 && y <= 7;
      if (table) {
        lvl = 0.72 - (x + y - 8) * 0.05;
        if (x + y == 9) lvl = 0.95;  // a streak of light across the table
      } else {
        // which bevel: the one the pixel is closest to the outside of
        int dl = x - 2, dr = 9 - x, dt = y - 2, db = 9 - y;
        int m = std::min({dl, dr, dt, db});
        lvl = m == dt ? 0.92 : (m == dl ? 0.7 : (m == dr ? 0.38 : 0.22));
      }
      img.Set(x, y, Shade(g, lvl, x, y, 0.001));
    }
  img.Set(4, 4, g.back());
  img.Set(3, 2, g.back());
  img.Set(4, 2, g.back());
  // a twinkle on the upper right corner
  img.Set(10, 0, Hex(0xffffff));
  img.Set(9, 1, Hex(0xffffff));
  img.Set(11, 1, Hex(0xffffff));
  img.Set(10, 1, Hex(0xffffff));
  img.Set(10, 2, Hex(0xffffff));
  return img;
}

}  // namespace

void BuildItems(Ctx& c) {
  gBand = 0.1;  // sprites: crisp steps, dither only on thin seams
  // rings: 0-15 spin by owner, 16-31 collect sparkles, 32-35 enemy appear
  std::vector<Img> rings;
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 4; ++k) rings.push_back(Ring(c, p, k));
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < 4; ++k) rings.push_back(Sparkle(c.P("ring" + std::to_string(p + 1)), k, false));
  for (int k = 0; k < 4; ++k) rings.push_back(Sparkle(c.P("gem5"), k, true));
  c.AddStrip("rings.png", rings, true);
  // the pickup shape: the ring's full disc
  Img probe(16, 16);
  Mask d(16, 16);
  AddEllipse(d, 8, 8, 7.5, 7.5);
  PaintMask(probe, d, FlatShader(Hex(0xffffff)));
  c.AddPicture("detectring.png", probe, true);
  Img one(1, 1);
  one.Set(0, 0, Hex(0xffffff));
  c.AddPicture("detect1x1.png", one);
  c.AddStrip("fireball.png", {Fireball(c, 0), Fireball(c, 1)});
  std::vector<Img> ex;
  for (int k = 0; k < 5; ++k) ex.push_back(Explosion(c, k));
  c.AddStrip("explode.png", ex);
  std::vector<Img> animals;
  for (int mirror = 0; mirror < 2; ++mirror)
    for (int s = 0; s < 7; ++s)
      for (int k = 0; k < 3; ++k) {
        Img a = Animal(c, s, k, mirror == 1);
        // runners stand on the row their ground probe tests
        bool runner = s != 0 && s != 5;
        animals.push_back(runner ? SitOnRow(a, k == 0 ? 24 : 26) : a);
      }
  c.AddStrip("animals.png", animals);
  std::vector<Img> gems;
  for (int i = 0; i < 6; ++i) gems.push_back(Emerald(c, i));
  c.AddStrip("emeralds.png", gems);
  (void)kPi;
}

}  // namespace art
