// Drawing in the coordinates of a left-facing frame; a mirrored pen draws
// the same shapes facing right while the light still comes from the top-left.
#pragma once
#include "canvas.h"

namespace art {

// Builds masks the size of its own image and paints them into that image through shaders. Shape
// helpers flip the coordinates they are given, so callers pass unflipped ones; Part and Fill take
// finished masks and flip nothing.
struct Pen {
  Img img;
  bool mirror;
  RGB line;
  Pen(int w, int h, bool m, RGB l) : img(w, h), mirror(m), line(l) {}
  double X(double x) const { return mirror ? img.w - x : x; }
  // A reflection reverses the sense of rotation, so a tilt changes sign.
  double A(double a) const { return mirror ? -a : a; }
  Mask M() const { return Mask(img.w, img.h); }
  Mask Ell(double cx, double cy, double rx, double ry, double a = 0) const {
    Mask m = M();
    AddEllipse(m, X(cx), cy, rx, ry, A(a));
    return m;
  }
  Mask Cap(double x0, double y0, double x1, double y1, double r0, double r1) const {
    Mask m = M();
    AddCapsule(m, X(x0), y0, X(x1), y1, r0, r1);
    return m;
  }
  Mask Poly(std::vector<std::pair<double, double>> pts) const {
    Mask m = M();
    for (auto& p : pts) p.first = X(p.first);
    AddPolygon(m, pts);
    return m;
  }
  Mask Box(double x, double y, double w, double h) const {
    // Mirrors all four corners through Poly; flipping x alone would leave the box extending the
    // wrong way.
    return Poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
  }
  Shader Sph(const Ramp& r, double cx, double cy, double rx, double ry, double bias = 0) const {
    return SphereShader(r, X(cx), cy, rx, ry, bias);
  }
  void Part(const Mask& m, const Shader& s) { PaintPart(img, m, s, line); }
  void Part(const Mask& m, const Shader& s, RGB l) { PaintPart(img, m, s, l); }
  void Fill(const Mask& m, const Shader& s) { PaintMask(img, m, s); }
  // sphere-lit ellipse with outline
  void Ball(double cx, double cy, double rx, double ry, const Ramp& r, double bias = 0, double a = 0) {
    // The tilt turns only the mask, not the shading.
    Part(Ell(cx, cy, rx, ry, a), Sph(r, cx, cy, rx, ry, bias));
  }
  void Dot(double x, double y, RGB c, int w = 1, int h = 1) {
    int px = static_cast<int>(x);
    // Rect takes a left edge, so the width comes off too: in a 64-wide image, x 10 with w 2 gives
    // 52.
    if (mirror) px = img.w - px - w;
    img.Rect(px, static_cast<int>(y), w, h, c);
  }
};

}  // namespace art
