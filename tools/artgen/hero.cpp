// Varko: an armoured little creature with a banded shell that curls into a
// ball. Every frame comes from one parametric body: each pose sets where the
// body, head, legs, arms and tail go; the painter draws the parts back to
// front, each with its own dark outline, lit from the top-left.
#include <algorithm>
#include <cmath>

#include "common.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum Eye { EYE_OPEN, EYE_CLOSED, EYE_WIDE, EYE_DEAD, EYE_SQUEEZE, EYE_HALF, EYE_BACK, EYE_UP, EYE_DOWN };
enum Mouth { MOUTH_NONE, MOUTH_OPEN, MOUTH_YAWN, MOUTH_WORRY, MOUTH_GRIN };

struct Pose {
  double bx = 0, by = 0;      // body offset
  double lean = 0;            // forward tilt of the body, radians
  double shellRx = 12.5, shellRy = 10.5;
  double hx = 9, hy = 19;     // head centre (before lean)
  double headTilt = 0;        // nose up is positive
  int eye = EYE_OPEN, mouth = MOUTH_NONE;
  // feet (centre of the shoe) and hands, in body-free local coordinates
  double bfx = -5, bfy = 42, ffx = 6, ffy = 42;
  double bfa = 0, ffa = 0;    // shoe angle, toe up positive
  double bhx = -1, bhy = 34, fhx = 8, fhy = 34;
  double tail = 0.45;         // tail angle below horizontal
  bool blur = false;          // sprint: legs become a whirl
  int dust = 0;               // skid dust puffs (1, 2)
  bool ball = false;
  double ballAngle = 0;
  bool armsUp = false;        // the front arm goes up behind the head
  bool speedLines = false;
  double headScale = 1;       // the title's hero has a bigger, cartoon head
  int sweat = 0;
};

struct Scheme {
  Ramp shell, skin, shoe, sole, nose, eye;
  RGB line;
};

Scheme SchemeFor(const Ctx& c, int p) {
  std::string k = "p" + std::to_string(p + 1);
  Scheme s;
  s.shell = c.P(k + ".shell");
  s.line = c.C(k + ".line", 0);
  s.skin = c.P("hero.skin");
  s.shoe = c.P("hero.shoe");
  s.sole = c.P("hero.sole");
  s.nose = c.P("hero.nose");
  s.eye = c.P("hero.eye");
  return s;
}

// Draws in local coordinates: x forward, y down, the body centre column at
// x = 0 and the ground under row 44.
struct Painter {
  Img img;
  int dir;      // -1 faces left, +1 faces right
  double s;     // scale
  double ox, oy;
  Painter(int w, int h, int d, double sc, double cx, double cy) : img(w, h), dir(d), s(sc), ox(cx), oy(cy) {}
  double X(double lx) const { return ox + dir * lx * s; }
  double Y(double ly) const { return oy + ly * s; }
  Mask NewMask() const { return Mask(img.w, img.h); }
  void Ellipse(Mask& m, double cx, double cy, double rx, double ry, double a = 0) const {
    AddEllipse(m, X(cx), Y(cy), rx * s, ry * s, dir * a);
  }
  void Capsule(Mask& m, double x0, double y0, double x1, double y1, double r0, double r1) const {
    AddCapsule(m, X(x0), Y(y0), X(x1), Y(y1), r0 * s, r1 * s);
  }
  void Part(const Mask& m, const Shader& sh, RGB line) { PaintPart(img, m, sh, line, false); }
  Shader Sphere(const Ramp& r, double cx, double cy, double rx, double ry, double bias = 0) const {
    return SphereShader(r, X(cx), Y(cy), rx * s, ry * s, bias);
  }
  void Dot(double lx, double ly, RGB c, int w = 1, int h = 1) {
    int x = static_cast<int>(std::floor(X(lx))), y = static_cast<int>(std::floor(Y(ly)));
    int sw = static_cast<int>(std::lround(w * s)), sh = static_cast<int>(std::lround(h * s));
    if (dir < 0) x -= sw - static_cast<int>(std::lround(s));
    img.Rect(x, y, sw, sh, c);
  }
};

// Rotates a local point about the hip pivot by the lean.
void Lean(const Pose& p, double& x, double& y) {
  const double px = 0, py = 37;
  double dx = x - px, dy = y - py;
  double c = std::cos(p.lean), sn = std::sin(p.lean);
  x = px + dx * c - dy * sn + p.bx;
  y = py + dx * sn + dy * c + p.by;
}

void DrawLeg(Painter& pt, const Scheme& sc, double hipx, double hipy, double fx, double fy, double fa, double bias) {
  Mask leg = pt.NewMask();
  pt.Capsule(leg, hipx, hipy, fx - 0.5, fy - 1.2, 2.6, 2.1);
  pt.Part(leg, pt.Sphere(sc.skin, (hipx + fx) / 2 - 1, (hipy + fy) / 2 - 1, 4, 5, bias - 0.28), sc.line);
  // shoe: a rounded boot with a coloured sole, toe forward
  Mask shoe = pt.NewMask();
  pt.Ellipse(shoe, fx + 1.2, fy, 4.6, 2.6, -fa);
  pt.Part(shoe, pt.Sphere(sc.shoe, fx + 0.5, fy - 1.2, 4.6, 3.2, bias), sc.line);
  Mask sole = pt.NewMask();
  pt.Ellipse(sole, fx + 1.2, fy, 4.6, 2.6, -fa);
  Mask top = pt.NewMask();
  pt.Ellipse(top, fx + 1.2, fy - 1.3, 4.8, 2.4, -fa);
  for (int y = 0; y < sole.h; ++y)
    for (int x = 0; x < sole.w; ++x)
      if (sole.Get(x, y) && !top.Get(x, y)) pt.img.Set(x, y, Shade(sc.sole, 0.6 + bias, x, y));
  // a strap in the shell colour
  Mask strap = pt.NewMask();
  pt.Ellipse(strap, fx + 0.2, fy - 1.4, 1.1, 1.6, -fa);
  PaintMask(pt.img, strap, pt.Sphere(sc.shell, fx, fy - 2, 2, 2, bias));
}

// An arm in two parts, bent at the elbow (which points down and back),
// ending in a round glove with a cuff in the shell colour.
void DrawArm(Painter& pt, const Scheme& sc, double sx, double sy, double hx, double hy, double bias) {
  const double L = 5.2;  // upper arm and forearm
  double dx = hx - sx, dy = hy - sy, d = std::hypot(dx, dy);
  if (d > 2 * L - 0.2) {  // out of reach: the hand comes in along the line
    hx = sx + dx / d * (2 * L - 0.2);
    hy = sy + dy / d * (2 * L - 0.2);
    dx = hx - sx, dy = hy - sy, d = 2 * L - 0.2;
  }
  double h = std::sqrt(std::max(0.0, L * L - d * d / 4));
  double nx = -dy / std::max(d, 0.01), ny = dx / std::max(d, 0.01);
  if (ny < 0 || (std::fabs(ny) < 0.2 && nx > 0)) nx = -nx, ny = -ny;  // the elbow bends down, or back
  double ex = sx + dx / 2 + nx * h, ey = sy + dy / 2 + ny * h;
  Mask upper = pt.NewMask();
  pt.Capsule(upper, sx, sy, ex, ey, 2.0, 1.7);
  pt.Part(upper, pt.Sphere(sc.skin, (sx + ex) / 2 - 0.5, (sy + ey) / 2 - 0.5, 3, 3, bias - 0.2), sc.line);
  Mask fore = pt.NewMask();
  pt.Capsule(fore, ex, ey, hx, hy, 1.7, 1.5);
  pt.Part(fore, pt.Sphere(sc.skin, (ex + hx) / 2 - 0.5, (ey + hy) / 2 - 0.5, 3, 3, bias - 0.1), sc.line);
  // the cuff at the wrist, then the glove
  double wx = hx - (hx - ex) * 0.3, wy = hy - (hy - ey) * 0.3;
  Mask cuff = pt.NewMask();
  pt.Ellipse(cuff, wx, wy, 1.9, 1.9);
  pt.Part(cuff, pt.Sphere(sc.shell, wx - 0.3, wy - 0.3, 2, 2, bias + 0.1), sc.line);
  Mask hand = pt.NewMask();
  pt.Ellipse(hand, hx + (hx - ex) * 0.12, hy + (hy - ey) * 0.12, 2.7, 2.5);
  pt.Part(hand, pt.Sphere(sc.shoe, hx - 0.6, hy - 0.8, 2.8, 2.8, bias + 0.05), sc.line);
}

void DrawBall(Painter& pt, const Scheme& sc, const Pose& p) {
  const double cx = p.bx, cy = 31.4 + p.by, r = 13.1;
  Mask ball = pt.NewMask();
  pt.Ellipse(ball, cx, cy, r, r);
  const double X0 = pt.X(cx), Y0 = pt.Y(cy), R = r * pt.s;
  const double ang = p.ballAngle;
  const double ca = std::cos(ang), sa = std::sin(ang);
  Shader sh = [&](int x, int y) {
    double dx = (x + 0.5 - X0) / R, dy = (y + 0.5 - Y0) / R;
    double lvl = SphereLevel(x + 0.5, y + 0.5, X0, Y0, R, R) + 0.05;
    // the body's own frame turns with the roll
    double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
    // a rim of bounced light round the lower right keeps the ball apart
    // from a background of its own colour
    double rr = std::hypot(dx, dy);
    if (rr > 0.84 && dx * 0.55 + dy * 0.85 > 0.45) return Shade(sc.shell, 0.78, x, y);
    // the tucked snout and feet: a pale patch on one side
    if (std::hypot(u - 0.05, v - 0.62) < 0.3) {
      if (std::hypot(u + 0.12, v - 0.55) < 0.09) return sc.nose[0];
      return Shade(sc.skin, lvl + 0.15, x, y);
    }
    if (std::hypot(u - 0.05, v - 0.62) < 0.38) return Shade(sc.shell, lvl - 0.55, x, y);
    // the shell's bands wrap round the tucked head in arcs
    double d = std::hypot(u - 0.05, v - 0.62);
    double m = (d - 0.38) * 3.3;
    double f = m - std::floor(m);
    if (f < 0.2) return Shade(sc.shell, lvl - 0.38, x, y);
    if (f < 0.38) return Shade(sc.shell, lvl + 0.14, x, y);
    return Shade(sc.shell, lvl, x, y);
  };
  pt.Part(ball, sh, sc.line);
  // specular glint stays put: light does not roll with the ball
  Mask glint = pt.NewMask();
  AddEllipse(glint, X0 - R * 0.42, Y0 - R * 0.45, R * 0.16, R * 0.1, -0.7);
  PaintMask(pt.img, glint, FlatShader(sc.shell.back()));
}

void DrawHead(Painter& pt, const Scheme& sc, const Pose& p) {
  double hx = p.hx, hy = p.hy;
  Lean(p, hx, hy);
  double t = p.headTilt - p.lean * 0.6;
  double ct = std::cos(t), st = std::sin(t);
  // keep the nose inside the frame (the frame is only 45 wide)
  double noseTip = hx + 9.7 * ct + 3.3 * st + 2.9;
  if (noseTip > 21.4 && p.headScale == 1) hx -= noseTip - 21.4;
  auto H = [&](double ax, double ay, double& x, double& y) {  // head-local to local
    x = hx + ax * ct + ay * st;
    y = hy - ax * st + ay * ct;
  };
  double x, y, x2, y2;
  // ear behind the head
  H(-4.8, -6.6, x, y);
  Mask ear = pt.NewMask();
  pt.Ellipse(ear, x, y, 2.5, 4.4, -0.55 - t);
  pt.Part(ear, pt.Sphere(sc.shell, x, y, 2.5, 4.2), sc.line);
  Mask inner = pt.NewMask();
  pt.Ellipse(inner, x + 0.3, y + 0.6, 1.0, 2.6, -0.55 - t);
  PaintMask(pt.img, inner, FlatShader(sc.skin[1]));
  // snout
  H(4.5, 2.2, x, y);
  H(9.4, 3.5, x2, y2);
  Mask snout = pt.NewMask();
  pt.Capsule(snout, x, y, x2, y2, 3.3, 2.3);
  // head
  Mask head = pt.NewMask();
  pt.Ellipse(head, hx, hy, 7.3, 6.8, -t);
  Mask both = head;
  for (size_t i = 0; i < both.m.size(); ++i) both.m[i] |= snout.m[i];
  // the head is small: hard steps of light, no dither
  const double sX = pt.X(hx + 1), sY = pt.Y(hy), hX = pt.X(hx), hY = pt.Y(hy);
  Shader skin = [&](int px, int py) {
    return Shade(sc.skin, SphereLevel(px + 0.5, py + 0.5, sX, sY, 9 * pt.s, 7 * pt.s) + 0.05, px, py, 0.001);
  };
  Shader helm = [&](int px, int py) {
    return Shade(sc.shell, SphereLevel(px + 0.5, py + 0.5, hX, hY, 7.3 * pt.s, 6.8 * pt.s) - 0.12, px, py, 0.001);
  };
  // the crown of the head carries a plate in the shell colour
  Shader sh = [&](int px, int py) {
    double dx = (px + 0.5 - hX) / pt.s * pt.dir, dy = (py + 0.5 - hY) / pt.s;
    double ay = -dx * st + dy * ct, ax = dx * ct - dy * st;
    if (head.Get(px, py) && ay < 0.6 - ax * 0.25 && ax < 5.2) return helm(px, py);
    return skin(px, py);
  };
  pt.Part(both, sh, sc.line);
  // one clean highlight on the plate
  H(-2.2, -4.6, x, y);
  pt.Dot(x, y, sc.shell.back(), 2, 1);
  pt.Dot(x - 1, y + 1, sc.shell[3]);
  // nose
  H(9.7, 3.3, x, y);
  Mask nose = pt.NewMask();
  pt.Ellipse(nose, x, y, 1.9, 1.7);
  PaintMask(pt.img, nose, pt.Sphere(sc.nose, x - 0.5, y - 0.5, 2, 2, 0.2));
  pt.Dot(x - 0.6, y - 1.0, sc.nose[1]);
  // eye
  H(2.6, -0.9, x, y);
  RGB white = sc.eye[0], pupil = sc.eye[1];
  auto eyeBase = [&](double ry) {
    Mask e = pt.NewMask();
    pt.Ellipse(e, x, y, 2.1, ry, -t);
    pt.Part(e, FlatShader(white), sc.line);
  };
  switch (p.eye) {
    case EYE_OPEN:
    case EYE_WIDE:
    case EYE_BACK:
    case EYE_UP:
    case EYE_DOWN: {
      eyeBase(p.eye == EYE_WIDE ? 3.3 : 2.9);
      double px = 0.9, py = 0.2;
      if (p.eye == EYE_BACK) px = -1.0;
      if (p.eye == EYE_UP) py = -1.1, px = 0.8;
      if (p.eye == EYE_DOWN) py = 1.2, px = 0.7;
      if (p.eye == EYE_WIDE) px = 0.3, py = 0;
      Mask pm = pt.NewMask();
      double ex = x + px * ct + py * st, ey = y - px * st + py * ct;
      pt.Ellipse(pm, ex, ey, 1.05, 1.55, -t);
      PaintMask(pt.img, pm, FlatShader(pupil));
      pt.Dot(ex - (pt.dir < 0 ? 0.0 : 0.0), ey - 1.0, white);
      break;
    }
    case EYE_HALF: {
      eyeBase(2.7);
      Mask lid = pt.NewMask();
      pt.Ellipse(lid, x, y - 1.6, 2.6, 2.0, -t);
      PaintMask(pt.img, lid, pt.Sphere(sc.shell, x, y - 2, 3, 3));
      pt.Dot(x + 0.9, y + 0.6, pupil, 1, 1);
      pt.Dot(x + 0.9, y + 1.4, pupil, 1, 1);
      break;
    }
    case EYE_CLOSED:
      for (int i = -2; i <= 1; ++i) pt.Dot(x + i, y + 0.8 - std::abs(i + 0.5) * 0.4, sc.line);
      break;
    case EYE_SQUEEZE:
      pt.Dot(x - 1.5, y - 1.5, sc.line);
      pt.Dot(x - 0.5, y - 0.6, sc.line);
      pt.Dot(x + 0.5, y + 0.2, sc.line);
      pt.Dot(x - 0.5, y + 1.0, sc.line);
      pt.Dot(x - 1.5, y + 1.8, sc.line);
      break;
    case EYE_DEAD:  // a white eye crossed out
      eyeBase(2.9);
      for (int i = -1; i <= 1; ++i) {
        pt.Dot(x + i, y + i, pupil);
        pt.Dot(x + i, y - i, pupil);
      }
      break;
  }
  // mouth
  H(6.5, 5.2, x, y);
  switch (p.mouth) {
    case MOUTH_OPEN:
    case MOUTH_YAWN: {
      Mask mm = pt.NewMask();
      pt.Ellipse(mm, x - 0.5, y + 0.3, p.mouth == MOUTH_YAWN ? 2.2 : 1.7, p.mouth == MOUTH_YAWN ? 2.2 : 1.5);
      pt.Part(mm, FlatShader(Hex(0x701828)), sc.line);
      break;
    }
    case MOUTH_WORRY:
      pt.Dot(x - 1, y + 0.6, sc.line, 3, 1);
      pt.Dot(x - 2, y + 1.4, sc.line);
      break;
    case MOUTH_GRIN:
      pt.Dot(x - 2, y, sc.line, 3, 1);
      pt.Dot(x + 1, y - 1, sc.line);
      break;
    default:
      pt.Dot(x - 0.5, y + 0.2, sc.line, 2, 1);
      pt.Dot(x + 1.5, y - 0.8, sc.line);
      break;
  }
  if (p.sweat) {
    H(-2, -7, x, y);
    Mask d = pt.NewMask();
    pt.Ellipse(d, x - 1, y - 1, 1.2, 1.7);
    pt.Part(d, FlatShader(Hex(0xa0e0ff)), sc.line);
  }
}

void DrawShell(Painter& pt, const Scheme& sc, const Pose& p) {
  double cx = -2.5, cy = 27.5;
  Lean(p, cx, cy);
  double rx = p.shellRx, ry = p.shellRy;
  // belly under the shell
  double bx = 2.0, by = 32.0;
  Lean(p, bx, by);
  Mask belly = pt.NewMask();
  pt.Ellipse(belly, bx, by, 8.4, 7.0, p.lean);
  pt.Part(belly, pt.Sphere(sc.skin, bx - 1, by - 1, 9, 8, 0.08), sc.line);
  // tail out of the back
  double tx = -11, ty = 33;
  Lean(p, tx, ty);
  double tex = tx - 7.5 * std::cos(p.tail), tey = ty + 7.5 * std::sin(p.tail);
  if (tex < -19.6) tex = -19.6;  // and the tail tip
  Mask tail = pt.NewMask();
  pt.Capsule(tail, tx, ty, tex, tey, 3.0, 1.4);
  pt.Part(tail, pt.Sphere(sc.shell, (tx + tex) / 2, (ty + tey) / 2 - 1, 5, 4), sc.line);
  // the shell dome with its bands and a pale skirt along the lower rim
  Mask shell = pt.NewMask();
  pt.Ellipse(shell, cx, cy, rx, ry, p.lean);
  // flatten the underside so the belly shows
  double ux = 0.5, uy = 27.5 + ry * 0.95;
  Lean(p, ux, uy);
  SubEllipse(shell, pt.X(ux), pt.Y(uy), rx * 0.85 * pt.s, ry * 0.42 * pt.s, pt.dir * p.lean);
  double X0 = pt.X(cx), Y0 = pt.Y(cy);
  double cl = std::cos(p.lean), sl = std::sin(p.lean);
  Shader sh = [&](int x, int y) {
    double dx = (x + 0.5 - X0) / pt.s * pt.dir, dy = (y + 0.5 - Y0) / pt.s;
    double u = (dx * cl + dy * sl) / rx, v = (-dx * sl + dy * cl) / ry;
    double lvl = SphereLevel(x + 0.5, y + 0.5, X0, Y0, rx * pt.s, ry * pt.s) + 0.04;
    if (v > 0.56) return Shade(sc.shell, lvl + 0.28, x, y);  // pale skirt plates
    if (v > 0.44) return Shade(sc.shell, lvl - 0.5, x, y);   // the seam above them
    // bands run round the body: meridians on the dome, about 4 px apart
    double w = std::sqrt(std::max(0.05, 1.0 - 0.75 * v * v));
    double m = u / w * rx / 4.2 + 0.5;
    double f = m - std::floor(m);
    if (f < 0.22 / pt.s * 1.5 && std::fabs(u) < 0.93 && v > -0.97) return Shade(sc.shell, lvl - 0.34, x, y);
    if (f < 0.5 / pt.s + 0.22) return Shade(sc.shell, lvl + 0.1, x, y);  // the lit lip of each band
    return Shade(sc.shell, lvl, x, y);
  };
  pt.Part(shell, sh, sc.line);
}

Img RenderHero(const Ctx& c, int player, const Pose& p, int dir, int scale, int w, int h, double cx, double cy) {
  Scheme sc = SchemeFor(c, player);
  Painter pt(w, h, dir, scale, cx, cy);
  double band = gBand;
  int ow = gOutlineWidth;
  gBand = 0.07;
  gOutlineWidth = scale;
  struct Restore {
    double b;
    int o;
    ~Restore() {
      gBand = b;
      gOutlineWidth = o;
    }
  } restore{band, ow};
  if (p.ball) {
    DrawBall(pt, sc, p);
    return pt.img;
  }
  double bhip_x = -4.5, bhip_y = 36, fhip_x = 4.5, fhip_y = 36.5;
  Lean(p, bhip_x, bhip_y);
  Lean(p, fhip_x, fhip_y);
  double bsx = -1, bsy = 30, fsx = 4, fsy = 30.5;
  Lean(p, bsx, bsy);
  Lean(p, fsx, fsy);
  if (p.blur) {
    // legs going so fast they are a wheel: a blurred disc with swirl lines
    // and the two shoes flung round its rim
    const double wx = p.bx + 0.5, wy = 38.9, wrx = 8.8, wry = 5.4;
    Mask whirl = pt.NewMask();
    pt.Ellipse(whirl, wx, wy, wrx, wry);
    const double WX = pt.X(wx), WY = pt.Y(wy);
    pt.Part(whirl, [&](int x, int y) {
      double dx = (x + 0.5 - WX) / (wrx * pt.s), dy = (y + 0.5 - WY) / (wry * pt.s);
      double a = std::atan2(dy, dx * pt.dir);
      double r = std::sqrt(dx * dx + dy * dy);
      double swirl = std::sin(3 * a - r * 4 + p.ballAngle);
      if (r < 0.35) return Shade(sc.skin, 0.35, x, y);
      if (swirl > 0.55) return Shade(sc.shoe, 0.95, x, y);
      if (swirl < -0.6) return Shade(sc.sole, 0.5, x, y);
      return Shade(sc.skin, 0.55 - dy * 0.2, x, y);
    }, sc.line);
    for (int k = 0; k < 2; ++k) {
      double a = p.ballAngle + k * kPi;
      double fx = wx + std::cos(a) * (wrx - 2.6), fy = wy + std::sin(a) * (wry - 2.0);
      Mask shoe = pt.NewMask();
      pt.Ellipse(shoe, fx + 0.8, fy, 4.0, 2.3, -0.3 * std::sin(a));
      pt.Part(shoe, pt.Sphere(sc.shoe, fx, fy - 1, 4, 3, k ? -0.2 : 0), sc.line);
    }
  }
  if (!p.blur) {
    DrawArm(pt, sc, bsx, bsy, p.bhx, p.bhy, -0.22);
    DrawLeg(pt, sc, bhip_x, bhip_y, p.bfx, p.bfy, p.bfa, -0.2);
  } else {
    DrawArm(pt, sc, bsx, bsy, p.bhx, p.bhy, -0.22);
  }
  DrawShell(pt, sc, p);
  if (p.armsUp) DrawArm(pt, sc, fsx, fsy, p.fhx, p.fhy, 0.0);
  if (p.headScale == 1) {
    DrawHead(pt, sc, p);
  } else {  // the same head, drawn larger about its own centre
    double hx = p.hx, hy = p.hy;
    Lean(p, hx, hy);
    const double k = p.headScale;
    Painter big(pt.img.w, pt.img.h, pt.dir, pt.s * k, pt.ox + pt.dir * hx * pt.s * (1 - k), pt.oy + hy * pt.s * (1 - k));
    big.img = pt.img;
    DrawHead(big, sc, p);
    pt.img = big.img;
  }
  if (!p.blur) DrawLeg(pt, sc, fhip_x, fhip_y, p.ffx, p.ffy, p.ffa, 0.0);
  if (!p.armsUp) DrawArm(pt, sc, fsx, fsy, p.fhx, p.fhy, 0.0);
  if (p.speedLines) {  // streaks behind the runner
    RGB a = Hex(0xffffff), b = sc.shell[3];
    for (int k = 0; k < 3; ++k) {
      double y = 24 + k * 6, x0 = -21 + (k == 1 ? 0 : 2), len = k == 1 ? 6 : 4;
      for (int i = 0; i < len; ++i) pt.Dot(x0 + i, y, i < 2 ? b : a);
    }
  }
  if (p.dust) {  // round puffs of dust kicked up ahead of the braking foot
    const Ramp dust = {Hex(0x8a7a68), Hex(0xb8a890), Hex(0xe0d4c0), Hex(0xfff8ec)};
    for (int k = 0; k < 3; ++k) {
      double grow = p.dust == 2 ? 0.6 : 0;
      double px = 9.5 + k * 3.4 + (p.dust == 2 ? 1.2 : 0), py = 41.6 - k * 1.6 - grow;
      double r = (k == 1 ? 2.4 : (k == 0 ? 2.0 : 1.6)) + grow;
      px = std::min(px, 20.4 - r);
      Mask m = pt.NewMask();
      pt.Ellipse(m, px, py, r, r);
      pt.Part(m, pt.Sphere(dust, px, py, r, r, 0.15), dust[0]);
    }
  }
  return pt.img;
}

// ---- the 33 poses of one facing ---------------------------------------------

Pose Stand() { return Pose{}; }

Pose RunPose(int k, bool sprint) {
  Pose p;
  int n = sprint ? 4 : 6;
  double ph = 2 * kPi * k / n;
  double stride = sprint ? 9.0 : 7.0;
  p.lean = sprint ? 0.34 : 0.2;
  p.by = sprint ? 0.5 : -0.6 * std::fabs(std::sin(ph));
  p.bx = sprint ? 1.5 : 1;
  p.hx = sprint ? 9.0 : 8.5;
  if (sprint) {
    p.shellRx = 14;
    p.shellRy = 9.4;
    p.hy = 21.5;
    p.tail = 0.05;
    p.mouth = MOUTH_GRIN;
  }
  auto foot = [&](double phase, double hipx, double& fx, double& fy, double& fa) {
    fx = hipx + stride * std::cos(phase) + 1.5;
    double lift = std::sin(phase) < 0 ? -std::sin(phase) : 0;
    fy = 42 - (sprint ? 5.5 : 5.0) * lift;
    fa = lift * 0.4 + (std::cos(phase) > 0.5 ? 0.2 : 0);
  };
  foot(ph, -2, p.ffx, p.ffy, p.ffa);
  foot(ph + kPi, -2, p.bfx, p.bfy, p.bfa);
  if (sprint) p.speedLines = true;
  // arms swing against the legs
  p.fhx = 4 + 5.5 * std::cos(ph + kPi);
  p.fhy = 33 - 2.0 * std::sin(ph + kPi) - (sprint ? 2 : 0);
  p.bhx = 3 + 5.5 * std::cos(ph);
  p.bhy = 33 - 2.0 * std::sin(ph) - (sprint ? 2 : 0);
  if (sprint) {  // fists forward, low: all effort
    p.fhx = 11 + (k % 2);
    p.fhy = 35;
    p.bhx = 8 - (k % 2);
    p.bhy = 33;
  }
  return p;
}

Pose PosesFor(int f) {
  Pose p;
  switch (f) {
    case 0:
      return Stand();
    case 1:  // turns to the player with a grin, a hand on the hip
      p.eye = EYE_WIDE;
      p.mouth = MOUTH_GRIN;
      p.headTilt = 0.12;
      p.fhx = 1.5;
      p.fhy = 35;
      p.bhx = -4;
      p.bhy = 35;
      return p;
    case 2:  // a big yawn and a stretch, arms up
      p.eye = EYE_CLOSED;
      p.mouth = MOUTH_YAWN;
      p.headTilt = 0.35;
      p.by = -1;
      p.fhx = 12;
      p.fhy = 27;
      p.bhx = -10;
      p.bhy = 18;
      return p;
    case 3:  // tapping a foot, arms folded, bored
    case 4:
      p.eye = EYE_HALF;
      p.fhx = 7;
      p.fhy = 32;
      p.bhx = 5;
      p.bhy = 32;
      if (f == 3) {
        p.ffy = 40;
        p.ffa = 0.45;
      }
      return p;
    case 5:  // look up
      p.headTilt = 0.55;
      p.hx = 7.5;
      p.hy = 18;
      p.lean = -0.12;
      p.eye = EYE_UP;
      p.fhx = 5;
      p.fhy = 35;
      return p;
    case 6:  // look down: a crouch
      p.by = 3.5;
      p.headTilt = -0.45;
      p.hx = 10;
      p.hy = 21;
      p.lean = 0.18;
      p.eye = EYE_DOWN;
      p.ffx = 7.5;
      p.bfx = -6.5;
      p.fhx = 9;
      p.fhy = 38;
      p.bhx = 4;
      p.bhy = 38;
      p.shellRy = 10;
      return p;
    default:
      break;
  }
  if (f >= 7 && f <= 12) return RunPose(f - 7, false);
  if (f >= 13 && f <= 16) return RunPose(f - 13, true);
  if (f >= 17 && f <= 20) {  // push against the edge of the world
    int k = f - 17;
    double ph = 2 * kPi * k / 4;
    p.lean = 0.5;
    p.bx = -1;
    p.hx = 10;
    p.hy = 21;
    p.headTilt = -0.2;
    p.eye = EYE_SQUEEZE;
    p.mouth = MOUTH_WORRY;
    p.fhx = 15;
    p.fhy = 26;
    p.bhx = 14.5;
    p.bhy = 29;
    p.ffx = 2 + 3.5 * std::cos(ph);
    p.ffy = 42 - (std::sin(ph) > 0 ? 2.5 * std::sin(ph) : 0);
    p.bfx = -8 - 3.5 * std::cos(ph);
    p.bfy = 42 - (std::sin(ph) < 0 ? -2.5 * std::sin(ph) : 0);
    p.bfa = -0.3;
    return p;
  }
  if (f >= 21 && f <= 25) {
    p.ball = true;
    p.ballAngle = -2 * kPi * (f - 21) / 5;
    return p;
  }
  if (f == 26) {  // thrown up by a spring: stretched, arms up
    p.lean = -0.05;
    p.by = -4;
    p.shellRy = 11.5;
    p.headTilt = 0.5;
    p.hy = 16;
    p.hx = 7;
    p.eye = EYE_UP;
    p.mouth = MOUTH_OPEN;
    p.fhx = 13;
    p.fhy = 23;
    p.bhx = -9;
    p.bhy = 19;
    p.ffx = 2;
    p.ffy = 44;
    p.bfx = -4;
    p.bfy = 43;
    p.ffa = -0.6;
    p.bfa = -0.6;
    return p;
  }
  if (f == 27 || f == 28) {  // skid: leaning back, braking foot forward
    p.lean = -0.28;
    p.bx = -2;
    p.headTilt = 0.1;
    p.eye = EYE_SQUEEZE;
    p.mouth = MOUTH_WORRY;
    p.ffx = 10;
    p.ffy = 42;
    p.ffa = 0.45;
    p.bfx = -5;
    p.bfy = 42;
    p.fhx = 10;
    p.fhy = 27;
    p.bhx = -8;
    p.bhy = 27;
    p.dust = f == 27 ? 1 : 2;
    return p;
  }
  if (f == 29 || f == 30) {  // teeter at a ledge: tipping forward, arms wheeling clear of the face
    bool a = f == 29;
    p.lean = a ? 0.3 : 0.36;
    p.bx = 2;
    p.eye = EYE_WIDE;
    p.mouth = MOUTH_WORRY;
    p.sweat = 1;
    p.headTilt = a ? 0.1 : -0.05;
    p.ffx = 8;
    p.ffy = a ? 39.5 : 38.5;
    p.ffa = 0.6;
    p.bfx = -2;
    p.bfy = 42;
    p.fhx = a ? 17 : 16;
    p.fhy = a ? 31 : 36;
    p.bhx = a ? -11 : -13;
    p.bhy = a ? 15 : 22;
    return p;
  }
  if (f == 31) {  // hurt: knocked back, arms flung out, face screwed up
    p.lean = -0.3;
    p.by = -3;
    p.eye = EYE_SQUEEZE;
    p.mouth = MOUTH_OPEN;
    p.headTilt = 0.4;
    p.hx = 10;
    p.fhx = 16;
    p.fhy = 30;
    p.bhx = -11;
    p.bhy = 18;
    p.ffx = 11;
    p.ffy = 40;
    p.bfx = 3;
    p.bfy = 42;
    p.ffa = 0.8;
    p.bfa = 0.5;
    p.tail = -0.2;
    return p;
  }
  if (f == 33) {  // the title pose: bounding forward, a grin, a fist thrown ahead
    p.mouth = MOUTH_GRIN;
    p.eye = EYE_WIDE;
    p.headScale = 1.35;
    p.headTilt = 0.18;
    p.lean = 0.18;
    p.hy = 18;
    p.bhx = -9;
    p.bhy = 27;
    p.fhx = 14;
    p.fhy = 25;
    p.ffx = 10;
    p.ffy = 39;
    p.ffa = 0.5;
    p.bfx = -9;
    p.bfy = 43;
    p.bfa = -0.4;
    p.tail = 0.1;
    p.speedLines = true;
    return p;
  }
  // dying: upright, limbs spread, a last look
  p.by = -4;
  p.lean = -0.2;
  p.eye = EYE_DEAD;
  p.mouth = MOUTH_OPEN;
  p.headTilt = 0.3;
  p.fhx = 16;
  p.fhy = 28;
  p.bhx = -9;
  p.bhy = 17;
  p.ffx = 7;
  p.ffy = 43;
  p.bfx = -7;
  p.bfy = 44;
  p.ffa = 0.7;
  p.bfa = -0.5;
  p.tail = -0.4;
  return p;
}

bool GroundFrame(int f) { return f <= 30 && f != 26; }

}  // namespace

Img HeroFrame(const Ctx& c, int player, int frame, int scale) {
  // frame 66 is the title pose (facing right), not part of the strip
  int f = frame == 66 ? 33 : frame % 33;
  int dir = frame >= 33 ? 1 : -1;
  if (frame == 66)  // room round the title pose for its big head
    return RenderHero(c, player, PosesFor(f), dir, scale, 56 * scale, 52 * scale, 26 * scale, 4 * scale);
  Img img = RenderHero(c, player, PosesFor(f), dir, scale, 45 * scale, 47 * scale, 22.5 * scale, 0);
  if (GroundFrame(f)) img = SitOnRow(img, 44 * scale + scale - 1);
  return img;
}

// Head portrait for the status display: 25 x 20.
// Head portrait for the status display: 25 x 20, the head in a medallion
// of the player's colour with a dark rim, so it reads over any background.
Img HeroFace(const Ctx& c, int player) {
  Pose p;
  p.headTilt = 0.1;
  Img head = RenderHero(c, player, p, 1, 1, 25, 20, 1.5, -8.6);
  Scheme sc = SchemeFor(c, player);
  Img img(25, 20);
  const double cx = 12.5, cy = 10;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 25; ++x) {
      double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.05);
      if (d > 10.2) continue;
      if (d > 9.2) {
        img.Set(x, y, sc.line);
      } else if (d > 8.2) {
        img.Set(x, y, sc.shell[y < cy ? 3 : 2]);
      } else if (head.Opaque(x, y)) {
        img.Set(x, y, head.At(x, y));
      } else {
        img.Set(x, y, Shade(sc.shell, 0.12 + (y / 20.0) * 0.1, x, y));
      }
    }
  // a drop shadow to the lower right, where the frame leaves room
  for (int y = 19; y >= 1; --y)
    for (int x = 24; x >= 1; --x)
      if (!img.Opaque(x, y) && img.Opaque(x - 1, y - 1) && std::hypot(x - cx, y - cy) < 12) img.Set(x, y, Hex(0x000000));
  return img;
}

void BuildHeroes(Ctx& c) {
  for (int p = 0; p < 4; ++p) {
    std::vector<Img> frames;
    for (int f = 0; f < 66; ++f) frames.push_back(HeroFrame(c, p, f, 1));
    c.AddStrip("varko" + std::to_string(p + 1) + ".png", frames);
  }
}

}  // namespace art
