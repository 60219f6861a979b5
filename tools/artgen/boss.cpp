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

// Morbax himself, head and shoulders under the dome: a big round head with
// a bald pate under a small helmet, wide white eyes and heavy brows that
// read at a glance, a hooked nose and a moustache; each mood changes the
// eyes, the brows and the mouth.
Img Pilot(const Ctx& c, int mood, bool m) {
  Pen p(64, 22, m, c.C("m.line", 0));
  const Ramp& skin = c.P("morbax.skin");
  const Ramp& metal = c.P("metal");
  const Ramp& red = c.P("redpaint");
  const double shake = mood == HIT ? 1 : 0;
  const double cx = 28 + shake, cy = 13.5;
  RGB ink = c.C("m.line", 0);
  RGB white = Hex(0xffffff);
  RGB mouthRed = Hex(0x701828);
  // the collar of his flying suit
  p.Part(p.Ell(cx + 1, 21.5, 11, 4), p.Sph(red, cx, 19.5, 11, 4));
  // the head, lit from the top-left
  p.Ball(cx, cy, 8.2, 7.2, skin, 0.08);
  // a pointed ear and a shine on the bald pate
  p.Part(p.Poly({{cx + 6.5, cy - 1}, {cx + 11, cy - 4}, {cx + 8, cy + 2}}), p.Sph(skin, cx + 8, cy - 1, 3, 3));
  p.Dot(cx - 3, cy - 5.5, skin.back(), 3, 1);
  p.Dot(cx - 4, cy - 4.5, skin[3], 2, 1);
  (void)metal;
  // eyes: big whites with a black pupil, looking where he flies
  const double ex = cx - 4.2, ey = cy - 0.5;
  auto eye = [&](double x, double y, double look, double lid) {
    p.Part(p.Ell(x, y, 2.2, 2.6), FlatShader(white), ink);
    if (lid > 0) p.Fill(p.Box(x - 2.5, y - 3, 5, lid), FlatShader(skin[1]));
    p.Dot(x + look - 0.5, y - 0.5, ink, 2, 2);
  };
  auto brows = [&](double tilt) {  // tilt > 0: angry, < 0: worried
    for (int k = 0; k < 2; ++k) {
      const double bx = ex + k * 5.6;
      for (int i = 0; i < 4; ++i) {
        const double t = (k == 0 ? i : 3 - i) * tilt;
        p.Dot(bx - 2 + i, ey - 4 + t, ink, 1, 2);
      }
    }
  };
  // the hooked nose, over the eyes' lower half
  auto nose = [&]() { p.Ball(cx - 7.8, cy + 2.2, 2.6, 2.2, skin, -0.05); };
  auto moustache = [&]() {
    p.Part(p.Poly({{cx - 10, cy + 5}, {cx - 6, cy + 3.4}, {cx - 1, cy + 3.6}, {cx + 2, cy + 5.6}, {cx - 3, cy + 5}, {cx - 6, cy + 6}}),
           FlatShader(Hex(0x5a2a14)), ink);
  };
  switch (mood) {
    case NORMAL_A:
    case NORMAL_B:
      eye(ex, ey, mood == NORMAL_A ? -1 : 0, 0.9);
      eye(ex + 5.6, ey, mood == NORMAL_A ? -1 : 0, 0.9);
      brows(0.3);
      nose();
      moustache();
      break;
    case MENACE_A:
    case MENACE_B:
      eye(ex, ey + 0.5, -1, 1.8);
      eye(ex + 5.6, ey + 0.5, -1, 1.8);
      brows(0.9);
      nose();
      // a wide toothy grin under the moustache, opening in the second frame
      p.Part(p.Ell(cx - 3, cy + 5.2, 4.6, mood == MENACE_A ? 1.4 : 2.1), FlatShader(mouthRed), ink);
      for (int i = 0; i < 4; ++i) p.Dot(cx - 6.5 + i * 2, cy + 4.4, white);
      break;
    case WORRIED:
      eye(ex, ey, 0, 0);
      eye(ex + 5.6, ey, 0, 0);
      brows(-0.7);
      nose();
      p.Part(p.Ell(cx - 3, cy + 5.4, 1.8, 1.3), FlatShader(mouthRed), ink);
      p.Part(p.Ell(cx + 6, cy - 3.5, 1.2, 1.8), FlatShader(Hex(0xa0e0ff)), ink);  // sweat
      break;
    case HIT:
      for (int k = 0; k < 2; ++k) {  // squeezed shut, a tear of pain on the brow
        p.Dot(ex + k * 5.6 - 2, ey - 1, ink, 5, 2);
        p.Dot(ex + k * 5.6 - 2, ey - 2, k ? ink : skin[1], 1, 1);
      }
      brows(-0.9);
      nose();
      p.Part(p.Ell(cx - 3, cy + 5.2, 2.8, 2.0), FlatShader(mouthRed), ink);
      for (int i = 0; i < 3; ++i) p.Dot(cx + 8 + i, cy - 7 + i * 2.5, Hex(0xfff060));  // stars
      break;
    case DEFEATED:
      for (int k = 0; k < 2; ++k) {  // crossed-out eyes on white
        p.Part(p.Ell(ex + k * 5.6, ey, 2.2, 2.6), FlatShader(white), ink);
        for (int i = -1; i <= 1; ++i) {
          p.Dot(ex + k * 5.6 + i - 0.5, ey + i - 0.5, ink);
          p.Dot(ex + k * 5.6 + i - 0.5, ey - i - 0.5, ink);
        }
      }
      nose();
      moustache();
      p.Part(p.Ell(cx - 3, cy + 6.6, 2.6, 0.9), FlatShader(mouthRed), ink);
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
  for (int i = 0; i < 4; ++i) p.Dot(15 + i, 8 - i * 0.8, glass.back());
  return p.img;
}

// What is drawn round the ship and takes part in no contact: its shadow
// on the ground (4 sizes, nearest first), cracks over the hull as it is
// hurt (three steps per facing, inside the ship's own pixels), a white
// flash of the ship when hit, and the smoke and exhaust puffs.
Img Shadow(int k) {
  // multiplied over the ground: its colour is the light left, darkest in
  // the middle, none at the rim
  Img img(64, 10);
  const double rx = 30 - k * 5, ry = 4.4 - k * 0.7;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 64; ++x) {
      const double u = (x + 0.5 - 32) / rx, v = (y + 0.5 - 5) / ry, d = u * u + v * v;
      if (d > 1) continue;
      const double light = 0.3 + 0.7 * d;
      img.Set(x, y, {static_cast<int>(250 * light), static_cast<int>(240 * light), static_cast<int>(255 * light)});
    }
  return img;
}

Img Cracks(const Img& ship, int step, bool m) {
  Img img(64, 56);
  // crack lines from a few points on the hull, longer with every step
  struct Crack {
    double x, y, a;
  };
  const Crack cracks[6] = {{14, 36, 0.6}, {40, 42, 2.5}, {26, 30, -0.4}, {46, 34, 3.6}, {20, 46, 1.2}, {34, 38, -1.9}};
  const int n = 2 * (step + 1);
  for (int i = 0; i < n; ++i) {
    const Crack& k = cracks[i];
    double x = k.x, y = k.y, a = k.a;
    const int len = 8 + step * 5;
    for (int s = 0; s < len; ++s) {
      const int px = static_cast<int>(m ? 64 - x : x), py = static_cast<int>(y);
      if (ship.Opaque(px, py)) img.Set(px, py, Hex(0x140c10));
      if (ship.Opaque(px, py + 1)) img.Set(px, py + 1, Hex(0x3a2830));
      if (ship.Opaque(px, py - 1) && s % 3 == 0) img.Set(px, py - 1, Hex(0x8a8090));  // a lit lip
      a += (static_cast<int>(Hash(i, s, 401) % 3) - 1) * 0.5;
      x += std::cos(a);
      y += std::sin(a) * 0.8;
    }
  }
  // a scorched patch grows too
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 64; ++x) {
      const double sx = m ? 64 - x : x;
      if (!ship.Opaque(x, y) || img.Opaque(x, y)) continue;
      const double d = std::hypot(sx - 30, (y - 38) * 1.3);
      if (d < 4 + step * 4 && Bayer(x, y) < 0.35 - d * 0.02) img.Set(x, y, Hex(0x281c20));
    }
  return img;
}

Img Flash(const Img& ship) {
  Img img(64, 56);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 64; ++x)
      if (ship.Opaque(x, y)) img.Set(x, y, Hex(0xfff8f0));
  return img;
}

// Puffs 0-3 grey smoke growing and thinning, 4-7 the exhaust's hot puffs.
Img Puff(int k) {
  Img img(16, 16);
  const bool hot = k >= 4;
  const int age = k % 4;
  const double r = 3 + age * 1.6;
  const Ramp smoke = {Hex(0x2a2428), Hex(0x4a4246), Hex(0x6e6468), Hex(0x9a9094)};
  const Ramp fire = {Hex(0x802010), Hex(0xd06020), Hex(0xffb040), Hex(0xfff0a0)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = std::hypot(dx, dy) / r;
      if (d > 1) continue;
      // older puffs break up into a dither
      if (Bayer(x, y) < age * 0.16 + d * 0.2 - 0.05) continue;
      const double lvl = 0.9 - d * 0.5 - (dx + dy) / (4 * r) - age * (hot ? 0.22 : 0.08);
      img.Set(x, y, Shade(hot ? fire : smoke, lvl, x, y, 0.1));
    }
  return img;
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
  const Img ship[2] = {Ship(c, false), Ship(c, true)};
  c.AddStrip("morbaxship.png", {ship[0], ship[1]});
  // a trim of his own in every zone and the final level, beside the table's
  c.AddStrip("morbaxship_zones.png", DressAll(c, {ship[0], ship[1]}));
  c.AddStrip("morbaxflash.png", {Flash(ship[0]), Flash(ship[1])});
  std::vector<Img> cracks;
  for (int facing = 0; facing < 2; ++facing)
    for (int step = 0; step < 3; ++step) cracks.push_back(Cracks(ship[facing], step, facing == 1));
  c.AddStrip("morbaxcracks.png", cracks);
  std::vector<Img> shadows, puffs;
  for (int k = 0; k < 4; ++k) shadows.push_back(Shadow(k));
  c.AddStrip("morbaxshadow.png", shadows);
  for (int k = 0; k < 8; ++k) puffs.push_back(Puff(k));
  c.AddStrip("morbaxsmoke.png", puffs);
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
