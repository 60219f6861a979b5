// The enemies: small machines, each with an animal trapped behind glass.
// Each kind is drawn facing left; the right-facing frames are the same
// shapes through a mirrored pen, so the light stays top-left.
#include <algorithm>
#include <cmath>

#include "common.h"
#include "pen.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A glass bubble with a small frightened animal inside.
void Captive(Pen& p, const Ctx& c, double cx, double cy, double r, int animal) {
  const Ramp& glass = c.P("glass");
  p.Part(p.Ell(cx, cy, r, r), [&](int x, int y) { return Shade(glass, 0.35 + 0.25 * SphereLevel(x, y, p.X(cx), cy, r, r), x, y); });
  const char* furs[3] = {"fur.brown", "fur.white", "fur.orange"};
  const Ramp& fur = c.P(furs[animal % 3]);
  double fr = r * 0.62;
  if (animal % 3 == 0) {  // rabbit ears
    p.Fill(p.Ell(cx - fr * 0.45, cy - fr * 0.9, fr * 0.25, fr * 0.55), FlatShader(fur[2]));
    p.Fill(p.Ell(cx + fr * 0.45, cy - fr * 0.9, fr * 0.25, fr * 0.55), FlatShader(fur[2]));
  }
  p.Fill(p.Ell(cx, cy + r * 0.12, fr, fr * 0.85), p.Sph(fur, cx, cy, fr, fr, 0.1));
  RGB dark = c.C("a.line", 0);
  p.Dot(cx - fr * 0.45, cy, dark);
  p.Dot(cx + fr * 0.3, cy, dark);
  // glint on the glass
  p.Dot(cx - r * 0.55, cy - r * 0.55, glass.back());
  p.Dot(cx - r * 0.3, cy - r * 0.75, glass.back());
}

// A barred cage, a box with the animal's face behind three bars: the kinds
// that are no glass domes carry their captive like this.
void Cage(Pen& p, const Ctx& c, double x0, double y0, double w, double h, int animal) {
  const Ramp& metal = c.P("metal");
  p.Part(p.Box(x0, y0, w, h), [&](int x, int y) { return Shade(c.P("glass"), 0.08 + 0.1 * (y - y0) / h, x, y); });
  const char* furs[3] = {"fur.brown", "fur.white", "fur.orange"};
  const Ramp& fur = c.P(furs[animal % 3]);
  const double cx = x0 + w / 2, cy = y0 + h * 0.6, fr = std::min(w, h) * 0.36;
  p.Fill(p.Ell(cx, cy, fr, fr * 0.9), p.Sph(fur, cx, cy, fr, fr, 0.15));
  RGB dark = c.C("a.line", 0);
  p.Dot(cx - fr * 0.45, cy - 0.5, dark);
  p.Dot(cx + fr * 0.3, cy - 0.5, dark);
  // bars, lit on their left, and a lid riveted on top
  for (int i = 1; i <= 2; ++i) {
    const double bx = x0 + w * i / 3.0 - 0.5;
    p.Dot(bx, y0, metal[3], 1, static_cast<int>(h));
  }
  p.Part(p.Box(x0 - 1, y0 - 2, w + 2, 2), [&](int x, int y) { return Shade(metal, y < y0 - 1 ? 0.9 : 0.5, x, y); });
}

RGB Line(const Ctx& c) { return c.C("m.line", 0); }

// kind 0: an armoured crawler, a row of riveted plates like a woodlouse
// with a cage on its back
Img Crawler(const Ctx& c, int k, bool m) {
  Pen p(40, 30, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("redpaint");
  double ph = kPi * k / 2;
  // a tripod gait: legs 0 and 2 of one side step with leg 1 of the other
  auto gait = [&](int i, bool far) { return ph + (i % 2) * kPi + (far ? kPi : 0); };
  for (int i = 0; i < 3; ++i) {  // far legs
    double g = gait(i, true);
    double hx = 12 + i * 9, sw = 4.0 * std::sin(g);
    double lift = std::max(0.0, std::cos(g)) * 2.5;
    p.Part(p.Cap(hx, 21, hx + sw - 1, 27.5 - lift, 1.3, 1.1), p.Sph(metal, hx, 23, 3, 5, -0.25));
  }
  // the plates, back to front, each a low arch that overlaps the next
  for (int i = 4; i >= 0; --i) {
    const double px = 13 + i * 5.5, top = 12 + std::fabs(i - 2) * 1.2;
    Mask plate = p.Poly({{px - 4, 23}, {px - 3.5, top + 2}, {px - 1.5, top}, {px + 2.5, top}, {px + 4.5, top + 2.5}, {px + 5, 23}});
    p.Part(plate, [&, px, top](int x, int y) {
      const double sx = p.mirror ? 40 - x : x;
      double lvl = 0.85 - (y - top) * 0.05 - (sx - px) * 0.04;
      if (y <= top + 1) lvl += 0.15;
      return Shade(paint, lvl, x, y);
    });
    p.Dot(px, top + 2, metal[4]);
  }
  // rim plate under the shell
  p.Part(p.Box(6, 21, 32, 3), [&](int x, int y) { return Shade(metal, 0.5 - (y - 21) * 0.12, x, y); });
  Cage(p, c, 19, 4, 10, 8, 0);
  // head with a lamp eye and feelers
  p.Ball(7, 18, 6.2, 5.8, metal, 0.05);
  p.Ball(4.5, 17, 2.3, 2.3, c.P("fire"), 0.2);
  p.Part(p.Cap(8, 13, 3, 7, 0.7, 0.6), p.Sph(metal, 6, 9, 2, 4));
  p.Part(p.Cap(10, 13, 8, 6, 0.7, 0.6), p.Sph(metal, 9, 9, 2, 4));
  for (int i = 0; i < 3; ++i) {  // near legs
    double g = gait(i, false);
    double hx = 10 + i * 9, sw = 4.0 * std::sin(g);
    double lift = std::max(0.0, std::cos(g)) * 2.5;
    p.Part(p.Cap(hx, 21, hx + sw, 27.4 - lift, 1.5, 1.3), p.Sph(metal, hx, 23, 3, 5, -0.1));
    p.Part(p.Ell(hx + sw - 0.5, 28.3 - lift, 2.2, 1.2), p.Sph(metal, hx + sw, 28, 2, 2, -0.2));
  }
  return p.img;
}

// kind 1: a hopper on a big spring
Img Hopper(const Ctx& c, int k, bool m) {
  Pen p(28, 36, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("bluepaint");
  double squash = k == 1 ? 6 : -1;  // squashed on the spring, then stretched
  // spring coil
  double top = 20 + squash, bot = 32;
  int turns = 4;
  for (int i = 0; i < turns; ++i) {
    double y = top + (bot - top) * (i + 0.5) / turns;
    p.Part(p.Ell(14, y, 5.5, 1.6), p.Sph(c.P("spring.coil"), 13, y - 1, 6, 2));
  }
  p.Part(p.Ell(14, 33.6, 7.5, 2.0), p.Sph(metal, 13, 32.5, 8, 3, -0.1));
  // body
  double by = 11 + squash;
  p.Ball(14, by, 10.5, 9.5, paint, 0.0);
  p.Part(p.Box(3.5, by + 3, 21, 3), [&](int x, int y) { return Shade(metal, 0.65 - (y - by - 3) * 0.15, x, y); });
  Captive(p, c, 14, by - 2.5, 5, 1);
  // eye lamp at the front
  p.Ball(4.5, by + 0.5, 2.2, 2.2, c.P("fire"), 0.2);
  // little arms
  p.Part(p.Cap(25, by + 2, 27, by + 7 - squash / 2, 1.2, 1.2), p.Sph(metal, 26, by + 4, 2, 3));
  return p.img;
}

// kind 2: a walking turret with a gun to each side
Img Turret(const Ctx& c, int k, bool m) {
  Pen p(48, 32, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("yellowpaint");
  bool fire = k == 3;
  double ph = 2 * kPi * k / 3;
  double step = fire ? 0 : std::sin(ph);
  // legs
  for (int side = 0; side < 2; ++side) {
    double hx = side ? 30 : 18, sw = (side ? -step : step) * 4.5;
    double lift = fire ? 0 : std::max(0.0, (side ? -1 : 1) * std::cos(ph)) * 3.0;
    p.Part(p.Cap(hx, 20, hx + sw, 28.5 - lift, 2.0, 1.6), p.Sph(metal, hx, 24, 3, 6, side ? -0.2 : 0));
    p.Part(p.Ell(hx + sw, 29.8 - lift, 4.2, 1.8), p.Sph(metal, hx + sw, 29, 4, 2, -0.15));
  }
  // barrels out of both sides
  double recoil = fire ? 1.5 : 0;
  p.Part(p.Box(1 + recoil, 3, 14, 5), [&](int x, int y) { return Shade(metal, 0.75 - (y - 3) * 0.12, x, y); });
  p.Part(p.Box(33 - recoil, 3, 14, 5), [&](int x, int y) { return Shade(metal, 0.75 - (y - 3) * 0.12, x, y); });
  p.Part(p.Box(0 + recoil, 2, 3, 7), p.Sph(metal, 1, 3, 3, 5));
  p.Part(p.Box(45 - recoil, 2, 3, 7), p.Sph(metal, 46, 3, 3, 5));
  if (fire) {
    p.Ball(2.5, 5.5, 2.2, 2.2, c.P("fire"), 0.4);
    p.Ball(45.5, 5.5, 2.2, 2.2, c.P("fire"), 0.4);
  }
  // dome body
  Mask body = p.Ell(24, 14, 14, 11);
  for (int y = 21; y < 32; ++y)
    for (int x = 0; x < 48; ++x) body.Erase(x, y);
  p.Part(body, p.Sph(paint, 24, 14, 14, 11));
  p.Part(p.Box(11, 19, 26, 4), [&](int x, int y) { return Shade(metal, 0.6 - (y - 19) * 0.12, x, y); });
  for (int i = 0; i < 5; ++i) p.Dot(14 + i * 5, 20, metal[4]);
  Captive(p, c, 24, 11, 5.5, 2);
  p.Ball(13.5, 13, 2, 2, fire ? c.P("fire") : c.P("redpaint"), 0.3);
  return p.img;
}

// kind 3: a horned beetle that runs fast
Img Beetle(const Ctx& c, int k, bool m) {
  Pen p(40, 40, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("purplepaint");
  double ph = kPi * k / 2;
  auto gait = [&](int i, bool far) { return ph + (i % 2) * kPi + (far ? kPi : 0); };
  for (int i = 0; i < 3; ++i) {
    double g = gait(i, true);
    double hx = 14 + i * 8, sw = 4.5 * std::sin(g), lift = std::max(0.0, std::cos(g)) * 2.5;
    p.Part(p.Cap(hx, 28, hx + sw - 2, 37 - lift, 1.4, 1.2), p.Sph(metal, hx, 30, 3, 6, -0.25));
  }
  // horn
  p.Part(p.Poly({{9, 22}, {2, 8}, {1, 4}, {5, 7}, {13, 18}}), p.Sph(metal, 5, 10, 6, 9, 0.1));
  p.Part(p.Poly({{8, 27}, {0, 25}, {1, 23}, {10, 23}}), p.Sph(metal, 4, 24, 6, 3, 0));
  // head
  p.Ball(10, 24, 6.5, 6, metal, 0);
  p.Ball(7, 23, 1.8, 1.8, c.P("fire"), 0.3);
  // wing cases
  Mask shell = p.Ell(25, 22, 14, 12);
  for (int y = 29; y < 40; ++y)
    for (int x = 0; x < 40; ++x) shell.Erase(x, y);
  p.Part(shell, [&](int x, int y) {
    double lvl = SphereLevel(x + 0.5, y + 0.5, p.X(25), 22, 14, 12);
    double sx = p.mirror ? 40 - x : x;
    if (std::fabs(sx - (25 + (y - 22) * 0.25)) < 0.6 && y > 12) return Shade(paint, lvl - 0.45, x, y);
    return Shade(paint, lvl, x, y);
  });
  p.Part(p.Box(12, 28, 27, 3), [&](int x, int y) { return Shade(metal, 0.6 - (y - 28) * 0.15, x, y); });
  Captive(p, c, 24, 17, 5, 0);
  for (int i = 0; i < 3; ++i) {
    double g = gait(i, false);
    double hx = 12 + i * 8, sw = 4.5 * std::sin(g);
    double lift = std::max(0.0, std::cos(g)) * 2.5;
    p.Part(p.Cap(hx, 29, hx + sw, 36.6 - lift, 1.6, 1.4), p.Sph(metal, hx, 31, 3, 6, -0.1));
    p.Part(p.Ell(hx + sw - 0.5, 37.8 - lift, 2.3, 1.2), p.Sph(metal, hx + sw, 37, 2, 2, -0.2));
  }
  return p.img;
}

// kind 4: a tank; frames 4-7 swing its turret round to face the other way
Img Tank(const Ctx& c, int k, bool m) {
  Pen p(58, 32, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("greenpaint");
  int tread = k < 4 ? k : 0;
  // turret angle: 0 = gun forward (left), 1 = towards us, 2 = backwards
  double turn = k < 4 ? 0 : (k - 3) * 0.4;  // 0.4, 0.8, 1.2, 1.6
  // tracks
  Mask track = p.Cap(10, 23, 48, 23, 4.6, 4.6);
  p.Part(track, [&](int x, int y) {
    double sx = p.mirror ? 58 - x : x;
    // the track's links run back along the top and forward along the bottom
    int run = y <= 20 ? static_cast<int>(sx) + tread : static_cast<int>(sx) - tread + 64;
    bool tooth = (run % 4) < 2 && (y <= 20 || y >= 26);
    return tooth ? metal[0] : Shade(metal, 0.4 - (y - 23) * 0.04, x, y);
  });
  for (int i = 0; i < 5; ++i) {
    double wx = 11 + i * 9;
    p.Ball(wx, 23, 2.6, 2.6, metal, 0.15);
    // a hub bolt that turns with the wheel
    double a = -tread * kPi / 2 + i * 0.7;
    p.Dot(wx + 1.6 * std::cos(a) - 0.5, 23 + 1.6 * std::sin(a) - 0.5, metal[0]);
  }
  // hull
  // hull: a lit sloped glacis at the front, the flank rounded into shadow
  // below, a bright top edge and a row of rivets
  p.Part(p.Poly({{5, 18}, {9, 12}, {50, 12}, {54, 18}}), [&](int x, int y) {
    const double sx = p.mirror ? 58 - x : x;
    double lvl = SphereLevel(x + 0.5, y + 0.5, p.X(30), 15, 26, 5) * 0.7 + 0.2;
    if (y == 12) lvl = 0.95;
    if (sx < 9.5 - (y - 12) * 0.66 + 1.5) lvl += 0.2;        // the front slope faces the light
    if (sx > 50 + (y - 12) * 0.66 - 1.5) lvl -= 0.25;        // the back slope turns away
    if (y >= 17) lvl -= 0.2;
    return Shade(paint, lvl, x, y);
  });
  for (int i = 0; i < 6; ++i) p.Dot(13 + i * 6.5, 15, c.P("metal")[4]);
  // gun: seen from the side, then foreshortened as the turret turns
  double gx = std::cos(turn * kPi / 1.6 * 1.0);  // 1 forward .. -1 back
  if (gx > 0.15) {
    double len = 17 * gx;
    p.Part(p.Box(22 - len, 6, len, 3.4), [&](int x, int y) { return Shade(metal, 0.7 - (y - 6) * 0.15, x, y); });
    p.Part(p.Box(21 - len, 5.2, 2.5, 5), p.Sph(metal, 22 - len, 6, 2, 3));
  }
  // turret
  p.Ball(30, 9, 10, 6.5, paint, 0.05);
  Captive(p, c, 30 + 4 * std::sin(turn), 7, 4, 1);
  if (gx < -0.15) {
    double len = 17 * -gx;
    p.Part(p.Box(38, 6, len, 3.4), [&](int x, int y) { return Shade(metal, 0.7 - (y - 6) * 0.15, x, y); });
    p.Part(p.Box(36 + len, 5.2, 2.5, 5), p.Sph(metal, 37 + len, 6, 2, 3));
  } else if (gx <= 0.15) {
    p.Ball(30, 10, 3, 3, metal, -0.3);  // muzzle facing us
    p.Dot(29.5, 9.5, metal[0], 2, 2);
  }
  return p.img;
}

// kind 5: a robot piranha that leaps up from below, jaws first
Img Fish(const Ctx& c, int k, bool m) {
  Pen p(30, 32, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("bluepaint");
  const Ramp& fin = c.P("redpaint");
  double flap = k == 0 ? 1.5 : -1.5;
  // forked tail at the bottom, flapping
  p.Part(p.Poly({{17, 24}, {13 + flap, 31.5}, {18 + flap * 0.5, 29}, {24 + flap, 31}, {21, 23}}), p.Sph(fin, 18, 27, 6, 5, 0.05));
  // back fin on the right, belly fin on the left
  p.Part(p.Poly({{20, 7}, {28.5, 8 + flap * 0.5}, {25, 18}}), p.Sph(fin, 24, 10, 5, 6));
  p.Part(p.Poly({{9, 19}, {2, 24 + flap * 0.5}, {10, 24}}), p.Sph(fin, 6, 22, 4, 3));
  // body: a plump teardrop leaning with its head to the left
  Mask body = p.Ell(16, 15, 8.2, 12.2, -0.32);
  const double BX = p.X(16);
  p.Part(body, [&](int x, int y) {
    double lvl = SphereLevel(x + 0.5, y + 0.5, BX, 15, 8.2, 12.2);
    double sx = p.mirror ? 30 - x : x;
    if (sx < 11.5 - (y - 15) * 0.33 && y > 12) return Shade(metal, lvl + 0.1, x, y);  // pale belly plates
    return Shade(paint, lvl, x, y);
  });
  // gaping mouth at the top left, with teeth
  Mask mouth = p.Poly({{4.5, 5}, {13.5, 8.5}, {6.5, 13}});
  p.Part(mouth, FlatShader(Hex(0x581020)));
  RGB white = Hex(0xffffff);
  for (int i = 0; i < 3; ++i) p.Dot(6.5 + i * 2.5, 6.2 + i * 0.9, white);
  for (int i = 0; i < 2; ++i) p.Dot(8 + i * 2.5, 11 - i * 1.2, white);
  // an angry eye
  p.Part(p.Ell(14.5, 4.6, 2.4, 2.4), FlatShader(Hex(0xffe040)), Line(c));
  p.Dot(13.8, 4.2, Line(c), 2, 2);
  p.Dot(12, 1.6, Line(c), 5, 1);
  // rivets along the back
  for (int i = 0; i < 3; ++i) p.Dot(20.5 - i * 0.3, 12 + i * 3.5, metal[4]);
  Cage(p, c, 12.5, 14, 8, 7, 1);
  return p.img;
}

// kind 6: a spider; frame 4 hangs curled on its thread
Img Spider(const Ctx& c, int k, bool m) {
  Pen p(35, 38, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("purplepaint");
  bool hang = k == 4;
  double ph = kPi * k / 2;
  double cy = hang ? 24 : 18;
  if (hang)
    for (int y = 0; y < 16; ++y) p.Dot(17, y, (y & 1) ? Hex(0xe8e8f8) : Hex(0xb0b0c8));
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 4; ++i) {
      double sx = side ? 1 : -1;
      double wig = hang ? 0 : std::sin(ph + i * 1.7 + side * 2.0);
      double hipx = 17 + sx * 5, hipy = cy - 2 + i * 1.8;
      double kx = 17 + sx * (10.5 + i * 0.6), ky = cy - 8 + i * 2.2 + wig * 1.2;
      double fx = 17 + sx * (13.5 + i * 0.9 + wig * 0.8), fy = cy + 5 + i * 3.2 - std::fabs(wig);
      if (hang) {  // legs drawn in, folded over the body
        kx = 17 + sx * (9 + i * 0.5);
        ky = cy - 6 + i * 2;
        fx = 17 + sx * (6 + i * 0.4);
        fy = cy + 4 + i;
      }
      fx = std::clamp(fx, 0.8, 34.2);
      fy = std::min(fy, 37.0);
      p.Part(p.Cap(hipx, hipy, kx, ky, 1.1, 1.0), p.Sph(metal, kx - 1, ky - 2, 4, 4, 0.2 - 0.05 * i));
      p.Part(p.Cap(kx, ky, fx, fy, 1.0, 0.6), p.Sph(metal, kx - 1, ky - 1, 5, 6, 0.15 - 0.05 * i));
    }
  p.Ball(17, cy, 9, 8.5, paint, 0);
  Captive(p, c, 17, cy - 1.5, 4.2, 1);
  // eyes
  for (int i = 0; i < 3; ++i) p.Dot(12.5 + i * 4.5, cy + 5, Hex(0xff3030));
  return p.img;
}

// kind 7: a hovering drone with a gun under its nose
Img Drone(const Ctx& c, int k, bool m) {
  Pen p(46, 35, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("bluepaint");
  bool hover = k >= 2;
  // rotor mast and blades
  p.Part(p.Box(22, 2, 2.5, 6), p.Sph(metal, 23, 4, 2, 4));
  bool b = (k % 2) == 0;
  if (b) {
    p.Part(p.Ell(23, 2.2, 17, 1.4), p.Sph(metal, 23, 2, 17, 2, 0.1));
  } else {
    p.Part(p.Ell(23, 2.2, 8, 1.4), p.Sph(metal, 23, 2, 8, 2, 0.1));
  }
  // thrusters when hovering
  if (hover) {
    p.Part(p.Poly({{30, 24}, {37, 24}, {33.5, 32 + (k == 2 ? 2 : 0)}}), p.Sph(c.P("fire"), 33, 25, 4, 6, 0.3));
  }
  // gun under the nose, pointing down and forward
  p.Part(p.Poly({{10, 21}, {14, 24}, {9, 33}, {5, 31}}), [&](int x, int y) { return Shade(metal, 0.7 - (y - 21) * 0.04, x, y); });
  if (hover) p.Ball(7, 32.5, 2, 2, c.P("fire"), 0.4);
  // saucer body
  p.Ball(23, 17, 19, 7.5, paint, 0);
  p.Part(p.Box(6, 18, 34, 3), [&](int x, int y) { return Shade(metal, 0.6 - (y - 18) * 0.12, x, y); });
  for (int i = 0; i < 6; ++i) p.Dot(9 + i * 6, 19, (i + k) % 3 == 0 ? Hex(0xffe040) : metal[3]);
  Captive(p, c, 23, 11, 5.5, 2);
  p.Ball(6, 15, 2, 2, c.P("fire"), 0.2);
  return p.img;
}

// kind 8: a jet that streaks across
Img Jet(const Ctx& c, int k, bool m) {
  Pen p(54, 22, m, Line(c));
  const Ramp& metal = c.P("metal");
  const Ramp& paint = c.P("redpaint");
  // flame out of the tail
  double fl = k == 0 ? 9 : (k == 1 ? 6 : 8);
  p.Part(p.Poly({{44, 9}, {44 + fl, 12 - (k == 1 ? 1 : 0)}, {44, 15}}), p.Sph(c.P("fire"), 47, 12, 6, 3, 0.3));
  // tail fin
  p.Part(p.Poly({{34, 10}, {42, 1}, {45, 1}, {43, 10}}), p.Sph(paint, 40, 5, 6, 6));
  // fuselage, pointed nose on the left
  p.Part(p.Poly({{1, 13}, {9, 8.5}, {42, 8}, {45, 10}, {45, 15}, {40, 17}, {9, 17}}),
         [&](int x, int y) { return Shade(paint, 0.85 - (y - 8) * 0.07, x, y); });
  p.Part(p.Box(10, 14, 30, 2.5), [&](int x, int y) { return Shade(metal, 0.6 - (y - 14) * 0.1, x, y); });
  // wing
  p.Part(p.Poly({{20, 15}, {34, 15}, {38, 21}, {30, 21}}), p.Sph(metal, 28, 17, 8, 4, 0.05));
  // a faceted canopy, flat panes with a frame, over the pilot's seat
  p.Part(p.Poly({{12, 8.5}, {16, 4}, {27, 4}, {30, 8.5}}), [&](int x, int y) {
    const double sx = p.mirror ? 54 - x : x;
    if (std::fabs(sx - 21) < 0.6) return metal[1];
    return Shade(c.P("glass"), y < 6 ? 0.85 : 0.45, x, y);
  });
  Cage(p, c, 21, 11, 9, 6, 0);
  p.Dot(3, 13, metal[4], 2, 1);
  return p.img;
}

}  // namespace

void BuildEnemies(Ctx& c) {
  gBand = 0.03;  // machines: hard steps of light, no dithered gradients
  struct Kind {
    const char* file;
    int half;
    Img (*draw)(const Ctx&, int, bool);
    int footRow;  // walkers: the row the ground probe tests
  };
  const Kind kinds[9] = {{"enemy1.png", 4, Crawler, 29}, {"enemy2.png", 2, Hopper, 35}, {"enemy3.png", 4, Turret, 31},
                         {"enemy4.png", 4, Beetle, 39},  {"enemy5.png", 8, Tank, 27},   {"enemy6.png", 2, Fish, -1},
                         {"enemy7.png", 5, Spider, -1},  {"enemy8.png", 4, Drone, -1},  {"enemy9.png", 3, Jet, -1}};
  for (const Kind& k : kinds) {
    std::vector<Img> frames;
    for (int m = 0; m < 2; ++m)
      for (int i = 0; i < k.half; ++i) {
        Img f = k.draw(c, i, m == 1);
        frames.push_back(k.footRow >= 0 ? SitOnRow(f, k.footRow) : f);
      }
    c.AddStrip(k.file, frames);
    // each zone's (and the final level's) dress, beside the table's strip
    const std::string name = k.file;
    c.AddStrip(name.substr(0, name.size() - 4) + "_zones.png", DressAll(c, frames));
  }
}

}  // namespace art
