// Morbax and his round ship: hull, the pilot under a glass dome with his
// moods, the exhaust flame and the spike that hangs below.
#include <cmath>

#include "common.h"
#include "pen.h"

namespace art {
namespace {

enum Mood { NORMAL_A, NORMAL_B, WORRIED, HIT, DEFEATED, MENACE_A, MENACE_B };

// Ship facing left: the hull is centred a little left of the frame so the
// engine pod on the right carries the flame; the spike runs behind the
// hull's middle at x 22-33.
Img Ship(const Ctx& c, bool m) {
  Pen p(64, 56, m, c.C("m.line", 0));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("purplepaint");
  const Ramp& gold = c.P("yellowpaint");
  // engine pod on the right
  p.Part(p.Cap(50, 37.5, 61, 37.5, 5, 4.5), [&](int x, int y) { return Shade(metal, 0.8 - (y - 32) * 0.06, x, y); });
  p.Part(p.Box(60, 32, 3.5, 11), p.Sph(metal, 61, 34, 3, 6, -0.2));
  // hull: a round bowl
  Mask hull = p.Ell(28, 34, 26, 20);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 64; ++x) hull.Erase(x, y);
  p.Part(hull, [&](int x, int y) {
    double lvl = SphereLevel(x + 0.5, y + 0.5, p.X(28), 30, 26, 24);
    if (y >= 28 && y <= 31) return Shade(gold, lvl + 0.1, x, y);   // gold band
    if (y >= 47) return Shade(metal, lvl - 0.05, x, y);             // keel
    return Shade(paint, lvl, x, y);
  });
  // rivets and portholes
  for (int i = 0; i < 6; ++i) p.Dot(8 + i * 8, 29, gold[4]);
  for (int i = 0; i < 3; ++i) p.Ball(16 + i * 12, 39, 2.4, 2.4, c.P("glass"), 0.1);
  // rim under the dome
  p.Part(p.Box(4, 20, 48, 3.5), [&](int x, int y) { return Shade(metal, 0.85 - (y - 20) * 0.15, x, y); });
  // spike housing under the keel
  p.Part(p.Box(21, 52, 14, 3.5), p.Sph(metal, 28, 52, 8, 3));
  // glass dome (the pilot is drawn over it)
  Mask dome = p.Ell(28, 20, 17, 15);
  for (int y = 20; y < 56; ++y)
    for (int x = 0; x < 64; ++x) dome.Erase(x, y);
  const Ramp& glass = c.P("glass");
  p.Part(dome, [&](int x, int y) { return Shade(glass, 0.25 + 0.3 * SphereLevel(x, y, p.X(28), 14, 17, 14), x, y); });
  // glints on the glass, above where the pilot sits
  for (int i = 0; i < 5; ++i) p.Dot(16 + i, 10 - i * 0.8, glass.back());
  p.Dot(15, 12, glass[3]);
  p.Dot(15, 13, glass[3]);
  // headlamp on the prow and a warning light on the pod
  p.Ball(3.5, 33, 2.6, 3.2, c.P("yellowpaint"), 0.3);
  p.Ball(58, 30, 1.6, 1.6, c.P("redpaint"), 0.4);
  return p.img;
}

Img Pilot(const Ctx& c, int mood, bool m) {
  Pen p(64, 22, m, c.C("m.line", 0));
  const Ramp& skin = c.P("greenpaint");
  const Ramp& metal = c.P("metal");
  const Ramp& red = c.P("redpaint");
  double shake = mood == HIT ? 1 : 0;
  // he sits well inside the dome (centre 28, 20; 17 x 15 across): head and
  // shoulders only, his helmet's knob under the glass
  double cx = 28 + shake, cy = 14;
  // shoulders
  p.Part(p.Ell(cx + 1, 21, 10, 3.5), p.Sph(red, cx, 19.5, 10, 4));
  // head: a round warty face with a helmet
  p.Ball(cx, cy, 6.6, 6.2, skin, 0.05);
  // helmet with a knob on top
  Mask helm = p.Ell(cx, cy - 1, 7.2, 6.5);
  for (int y = static_cast<int>(cy - 3); y < 22; ++y)
    for (int x = 0; x < 64; ++x) helm.Erase(x, y);
  p.Part(helm, p.Sph(metal, cx, cy - 4, 8, 6, 0.05));
  p.Ball(cx, cy - 7, 1.4, 1.2, red, 0.2);
  // a big nose
  p.Ball(cx - 6.5, cy + 1.5, 2.6, 2.2, skin, -0.05);
  RGB ink = c.C("m.line", 0);
  RGB white = Hex(0xffffff);
  // goggles / eyes and brows by mood
  double ex = cx - 3.8, ey = cy - 0.5;
  auto eye = [&](double x, double y, double pupilDx, double lid) {
    p.Part(p.Ell(x, y, 1.8, 2.1), FlatShader(white), ink);
    if (lid > 0) p.Fill(p.Box(x - 2.5, y - 2.6, 5, lid), FlatShader(skin[2]));
    p.Dot(x + pupilDx, y - (lid > 1.8 ? 0 : 0.5), ink, 1, 2);
  };
  switch (mood) {
    case NORMAL_A:
    case NORMAL_B:
      eye(ex, ey, mood == NORMAL_A ? -1 : 0, 0.8);
      eye(ex + 5, ey, mood == NORMAL_A ? -1 : 0, 0.8);
      // moustache
      p.Part(p.Poly({{cx - 8, cy + 3.5}, {cx - 2, cy + 3}, {cx + 1.5, cy + 5}, {cx - 4, cy + 5}}), FlatShader(Hex(0x603018)), ink);
      break;
    case MENACE_A:
    case MENACE_B:
      eye(ex, ey + 0.5, -1, 1.6);
      eye(ex + 5, ey + 0.5, -1, 1.6);
      for (int i = 0; i < 4; ++i) {  // angry brows
        p.Dot(ex - 2 + i, ey - 3 + i * 0.5, ink);
        p.Dot(ex + 6 - i, ey - 3 + i * 0.5, ink);
      }
      // a toothy grin, the mouth opening in the second frame
      p.Part(p.Ell(cx - 2.5, cy + 4.2, 3.8, mood == MENACE_A ? 1.2 : 1.8), FlatShader(Hex(0x501020)), ink);
      for (int i = 0; i < 3; ++i) p.Dot(cx - 5 + i * 2, cy + 3.5, white);
      break;
    case WORRIED:
      eye(ex, ey, 0, 0);
      eye(ex + 5, ey, 0, 0);
      for (int i = 0; i < 3; ++i) {
        p.Dot(ex - 1 + i, ey - 3.5 - i * 0.5, ink);
        p.Dot(ex + 6 - i, ey - 3.5 - i * 0.5, ink);
      }
      p.Part(p.Ell(cx - 2.5, cy + 4.5, 1.6, 1.1), FlatShader(Hex(0x501020)), ink);
      p.Part(p.Ell(cx + 5.5, cy - 3, 1.1, 1.6), FlatShader(Hex(0xa0e0ff)), ink);  // sweat
      break;
    case HIT:
      for (int i = 0; i < 3; ++i) {  // squeezed > < eyes
        p.Dot(ex - 1 + i, ey - 1 + (i == 1 ? 1 : 0) * 1, ink);
        p.Dot(ex + 4 + i, ey - 1 + (i == 1 ? 1 : 0) * 1, ink);
      }
      p.Part(p.Ell(cx - 2.5, cy + 4.3, 2.4, 1.8), FlatShader(Hex(0x501020)), ink);
      for (int i = 0; i < 3; ++i) p.Dot(cx + 8 + i, cy - 6 + i * 2.5, Hex(0xfff060));
      break;
    case DEFEATED:
      for (int k = 0; k < 2; ++k)
        for (int i = -1; i <= 1; ++i) {
          p.Dot(ex + k * 5 + i, ey + i, ink);
          p.Dot(ex + k * 5 + i, ey - i, ink);
        }
      p.Part(p.Ell(cx - 2.5, cy + 4.6, 2.4, 1.0), FlatShader(Hex(0x501020)), ink);
      break;
  }
  // keep him inside the glass, then draw the glass's rim and glints over him
  const double dcx = p.X(28), dcy = 20, drx = 17, dry = 15;
  const Ramp& glass = c.P("glass");
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 64; ++x) {
      double u = (x + 0.5 - dcx) / (drx - 1.5), v = (y + 0.5 - dcy) / (dry - 1.5);
      if (u * u + v * v > 1 || y >= 20) p.img.Clear(x, y);
    }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 64; ++x) {
      double u = (x + 0.5 - dcx) / drx, v = (y + 0.5 - dcy) / dry;
      double d = u * u + v * v;
      if (d <= 1 && d > 0.86) p.img.Set(x, y, d > 0.94 ? ink : glass[1]);
    }
  for (int i = 0; i < 5; ++i) p.Dot(16 + i, 10 - i * 0.8, glass.back());
  p.Dot(15, 12, glass[3]);
  p.Dot(15, 13, glass[3]);
  return p.img;
}

Img Flame(const Ctx& c, int k, bool m) {
  // pointing right (away from a left-facing ship)
  Pen p(21, 11, m, c.C("fire", 0));
  double len = 14 + k * 3;
  p.Part(p.Poly({{0, 0.5}, {len * 0.6, 2}, {len, 5.5}, {len * 0.6, 9}, {0, 10.5}}),
         [&](int x, int y) {
           double sx = p.mirror ? 21 - x : x;
           double t = 1.0 - sx / len - std::fabs(y - 5.5) / 9.0;
           return Shade(c.P("fire"), 0.25 + t * 0.9 + (k == 1 ? 0.1 : 0), x, y);
         });
  return p.img;
}

Img Spike(const Ctx& c) {
  Pen p(12, 36, false, c.C("m.line", 0));
  const Ramp& metal = c.P("metal");
  p.Part(p.Box(3, 0, 6, 18), [&](int x, int y) { return Shade(metal, 0.9 - (x - 3) * 0.12 + ((y & 3) == 0 ? -0.2 : 0), x, y); });
  p.Part(p.Box(0.5, 17, 11, 3), p.Sph(metal, 5, 17, 6, 3));
  p.Part(p.Poly({{0.5, 20}, {11.5, 20}, {6.5, 35.5}, {5.5, 35.5}}),
         [&](int x, int y) { return Shade(c.P("spike"), 0.95 - x * 0.08, x, y); });
  return p.img;
}

}  // namespace

void BuildBoss(Ctx& c) {
  gBand = 0.1;  // sprites: crisp steps, dither only on thin seams
  c.AddStrip("morbaxship.png", {Ship(c, false), Ship(c, true)});
  std::vector<Img> pilot;
  for (int mirror = 0; mirror < 2; ++mirror)
    for (int mood = 0; mood < 7; ++mood) pilot.push_back(Pilot(c, mood, mirror == 1));
  c.AddStrip("morbax.png", pilot);
  std::vector<Img> flame;
  for (int mirror = 0; mirror < 2; ++mirror)
    for (int k = 0; k < 3; ++k) flame.push_back(Flame(c, k, mirror == 1));
  c.AddStrip("morbaxflame.png", flame);
  c.AddPicture("morbaxspike.png", Spike(c));
}

}  // namespace art
