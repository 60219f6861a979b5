// Screens and text: the sky panorama, view separators, logos, fonts, the
// status display pieces, the act circle, zone names and the signs.
#include <algorithm>
#include <cmath>

#include "common.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- text -------------------------------------------------------------------

// Bevelled fill: light towards the top-left edge, dark towards the
// bottom-right, a vertical ramp in between.
void BevelFill(Img& img, const Mask& m, const Ramp& r, int top, int height, int bevel) {
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      if (!m.Get(x, y)) continue;
      int tl = 0, br = 0;
      while (tl < bevel && m.Get(x - tl - 1, y - tl - 1) && m.Get(x, y - tl - 1)) ++tl;
      while (br < bevel && m.Get(x + br + 1, y + br + 1) && m.Get(x, y + br + 1)) ++br;
      double lvl = 0.85 - 0.5 * (y - top) / std::max(1, height);
      if (tl < bevel) lvl = 0.97;
      if (br < bevel) lvl = 0.22;
      img.Set(x, y, Shade(r, lvl, x, y));
    }
}

Mask Dilate(const Mask& m, int n) {
  Mask out = m;
  for (int k = 0; k < n; ++k) {
    Mask in = out;
    for (int y = 0; y < m.h; ++y)
      for (int x = 0; x < m.w; ++x)
        if (!in.Get(x, y) && (in.Get(x - 1, y) || in.Get(x + 1, y) || in.Get(x, y - 1) || in.Get(x, y + 1) ||
                              (k % 2 == 1 && (in.Get(x - 1, y - 1) || in.Get(x + 1, y + 1) || in.Get(x + 1, y - 1) || in.Get(x - 1, y + 1)))))
          out.Put(x, y);
  }
  return out;
}

// Lays out a text in base glyph pixels: scale, gap between glyphs, and the
// width of a space.
Mask TextMask(const Font& f, const std::string& s, int w, int h, int x, int y, int sx, int sy, int gap, int space,
              int* width = nullptr) {
  Mask m(w, h);
  int pen = x;
  for (char ch : s) {
    if (ch == ' ') {
      pen += space * sx;
      continue;
    }
    auto it = f.find(std::string(1, ch));
    if (it == f.end()) continue;
    GlyphMask(m, it->second, pen, y, sx, sy);
    pen += (GlyphWidth(it->second) + gap) * sx;
  }
  if (width) *width = pen - x - gap * sx;
  return m;
}

int TextWidth(const Font& f, const std::string& s, int sx, int gap, int space) {
  int w = 0;
  TextMask(f, s, 1, 1, 0, 0, sx, 1, gap, space, &w);
  return w;
}

// One glyph of the menu font, drawn at twice its size with a dark outline.
Img MenuGlyph(const Ctx& c, const std::string& key) {
  const Ramp& r = c.P("text.white");
  RGB line = c.C("text.line", 0);
  Img g(20, 16);
  Mask m(20, 16);
  GlyphMask(m, c.menuFont.at(key), 1, 1, 2, 2);
  PaintPart(g, m, [&](int x, int y) {
    double lvl = 0.95 - (y - 1) * 0.05;
    if (y >= 8) lvl -= 0.12;
    return Shade(r, lvl, x, y, 0.1);
  }, line, true);
  return g;
}

Img MenuFont(const Ctx& c) {
  // frames 0-25 A-Z, then 2, 0, 8, ( and )
  const char* keys[31] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                          "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "2", "0", "8", "(", ")"};
  const Ramp& r = c.P("text.white");
  RGB line = c.C("text.line", 0);
  Img strip(20 * 31, 16);
  for (int i = 0; i < 31; ++i) {
    Img g(20, 16);
    Mask m(20, 16);
    GlyphMask(m, c.menuFont.at(keys[i]), 1, 1, 2, 2);
    PaintPart(g, m, [&](int x, int y) {
      double lvl = 0.95 - (y - 1) * 0.05;
      if (y >= 8) lvl -= 0.12;
      return Shade(r, lvl, x, y, 0.1);
    }, line, true);
    strip.Blit(g, i * 20, 0);
  }
  return strip;
}

Img DigitGlyph(const Ctx& c, const std::string& key, const Ramp& r, int w, int h, int scale, int ox, int oy, bool shadow) {
  Img g(w, h);
  Mask m(w, h);
  GlyphMask(m, c.digitFont.at(key), ox, oy, scale, scale);
  RGB line = c.C("text.line", 0);
  if (shadow) {
    Mask s(w, h);
    GlyphMask(s, c.digitFont.at(key), ox + 1, oy + 1, scale, scale);
    PaintPart(g, s, FlatShader(line), line, true);
  }
  int top = oy, ht = 9 * scale;
  PaintPart(g, m, [&](int x, int y) {
    double lvl = 0.95 - 0.6 * (y - top) / ht;
    return Shade(r, lvl, x, y, 0.12);
  }, line, true);
  // the outline's lower right is black, a shadow that holds on light skies
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!m.Get(x, y) && g.Opaque(x, y) && (m.Get(x - 1, y) || m.Get(x, y - 1) || m.Get(x - 1, y - 1)))
        g.Set(x, y, Hex(0x000000));
  return g;
}

Img Circle(const Ctx& c) {
  Img img(84, 84);
  const Ramp& red = c.P("text.red");
  const Ramp& gold = c.P("text.gold");
  RGB line = c.C("text.line", 0);
  Mask outer(84, 84), inner(84, 84);
  AddEllipse(outer, 42, 42, 40.5, 40.5);
  AddEllipse(inner, 42, 42, 33, 33);
  PaintPart(img, outer, [&](int x, int y) { return Shade(gold, SphereLevel(x + 0.5, y + 0.5, 42, 42, 41, 41) + 0.1, x, y); }, line);
  PaintPart(img, inner, [&](int x, int y) { return Shade(red, SphereLevel(x + 0.5, y + 0.5, 42, 42, 33, 33), x, y); }, line);
  // a few studs on the rim
  for (int k = 0; k < 8; ++k) {
    double a = k * kPi / 4 + kPi / 8;
    Mask s(84, 84);
    AddEllipse(s, 42 + 37 * std::cos(a), 42 + 37 * std::sin(a), 1.6, 1.6);
    PaintMask(img, s, FlatShader(gold.back()));
  }
  // a shine across the upper left of the red, where no digit sits
  Mask shine(84, 84);
  AddEllipse(shine, 31, 27, 10, 5, -0.6);
  PaintMask(img, shine, [&](int x, int y) { return Bayer(x, y) < 0.5 ? red[4] : red[3]; });
  return img;
}

Img ZoneName(const Ctx& c, const std::string& name, int rightEnd) {
  Img img(166, 16);
  // tall, bold letters: the menu glyphs one pixel wider per column, doubled
  // in height
  int w = 0;
  for (char ch : name) {
    if (ch == ' ') {
      w += 5;
      continue;
    }
    w += GlyphWidth(c.menuFont.at(std::string(1, ch))) + 2;
  }
  w -= 2;
  int x0 = std::max(1, std::min(rightEnd, 164) - w);
  Mask m(166, 16);
  int pen = x0;
  for (char ch : name) {
    if (ch == ' ') {
      pen += 5;
      continue;
    }
    const Glyph& g = c.menuFont.at(std::string(1, ch));
    GlyphMask(m, g, pen, 1, 1, 2);
    GlyphMask(m, g, pen + 1, 1, 1, 2);
    pen += GlyphWidth(g) + 2;
  }
  const Ramp& r = c.P("text.gold");
  PaintPart(img, m, [&](int x, int y) { return Shade(r, 0.98 - (y - 1) * 0.055, x, y, 0.1); }, c.C("text.line", 0), true);
  return img;
}

Img Sign(const Ctx& c, const std::string& text, const Ramp& r) {
  Img img(142, 16);
  int w = TextWidth(c.menuFont, text, 2, 1, 4);
  int x0 = (142 - w) / 2;
  Mask m = TextMask(c.menuFont, text, 142, 16, x0, 1, 2, 2, 1, 4);
  PaintPart(img, m, [&](int x, int y) { return Shade(r, 0.98 - (y - 1) * 0.05, x, y, 0.1); }, c.C("text.line", 0), true);
  return img;
}

// A frame of a strip already drawn (the rings, for the title's decoration).
Img FrameOfAsset(const Ctx& c, const std::string& file, int frame) {
  for (const Asset& a : c.assets)
    if (a.file == file) return a.img.Crop(frame * a.fw, 0, a.fw, a.fh);
  return Img(1, 1);
}

Img Scaled(const Img& in, int k) {
  Img out(in.w * k, in.h * k);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.px[static_cast<size_t>(y) * out.w + x] = in.Get(x / k, y / k);
  return out;
}

Img TitleLogo(const Ctx& c) {
  const int W = 616, H = 236;
  Img img(W, H);
  const Ramp& gold = c.P("text.gold");
  const Ramp& blue = c.P("text.blue");
  const Ramp& red = c.P("text.red");
  RGB line = c.C("text.line", 0);
  const double ex = 308, ey = 100;
  // an emblem: a gold-rimmed disc of sky with a sunburst behind the hero
  Mask disc(W, H);
  AddEllipse(disc, ex, ey, 164, 96);
  Mask rim = Dilate(disc, 6);
  Mask outerRim = Dilate(rim, 3);
  PaintPart(img, outerRim, FlatShader(red[1]), line);
  PaintPart(img, rim, [&](int x, int y) { return Shade(gold, SphereLevel(x + 0.5, y + 0.5, ex, ey, 170, 102) + 0.15, x, y); }, line);
  PaintPart(img, disc, [&](int x, int y) {
    double a = std::atan2((y - ey) * 1.6, x - ex);
    double lvl = 0.78 - (y - 4) / 300.0;
    if (std::sin(a * 14) > 0.35) lvl += 0.14;  // the rays
    double d = std::hypot((x - ex) / 164, (y - ey) / 96);
    if (d < 0.35) lvl += 0.12 * (0.35 - d) / 0.35 * 3;  // a glow at the centre
    return Shade(blue, lvl, x, y, 0.25);
  }, line);
  // studs round the rim
  for (int k = 0; k < 24; ++k) {
    double a = k * 2 * kPi / 24;
    int sx = static_cast<int>(ex + 170 * std::cos(a)), sy = static_cast<int>(ey + 102 * std::sin(a));
    img.Rect(sx - 1, sy - 1, 2, 2, gold.back());
  }
  // rings tumbling round the emblem, in the four players' colours
  const double rp[8][2] = {{150, 40}, {205, 18}, {410, 16}, {468, 40}, {128, 95}, {492, 92}, {178, 142}, {440, 140}};
  for (int i = 0; i < 8; ++i) img.Blit(Scaled(FrameOfAsset(c, "rings.png", 4 * (i % 4) + (i * 3) % 4), 2),
                                       static_cast<int>(rp[i][0]) - 16, static_cast<int>(rp[i][1]) - 16);
  // the hero, big, bounding out of the emblem
  Img hero = HeroFrame(c, 0, 66, 4);
  img.Blit(hero, static_cast<int>(ex) - 118, -24);
  // the other three, rolled up, racing after him
  for (int p = 1; p < 4; ++p) {
    Img ball = HeroFrame(c, p, 21 + p, 2);
    img.Blit(ball, -2 + (p - 1) * 52, 112 - 47 + (p == 2 ? -10 : 0));
  }
  // title text, extruded in dark red, outlined, filled with a bevelled gold
  const std::string text = "VARKO ZEEL";
  const int sx = 8;
  int tw = TextWidth(c.menuFont, text, sx, 1, 4);
  int x0 = (W - tw) / 2, y0 = 150;
  Mask t = TextMask(c.menuFont, text, W, H, x0, y0, sx, sx, 1, 4);
  Mask thick = Dilate(t, 4);
  for (int k = 7; k >= 1; --k) {  // the extrusion, darkening as it goes back
    Mask e(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (thick.Get(x - k, y - k)) e.Put(x, y);
    PaintMask(img, e, FlatShader(k == 7 ? line : Mix(red[0], red[1], (7 - k) / 7.0)));
  }
  PaintMask(img, thick, FlatShader(line));
  Mask inner = Dilate(t, 2);
  PaintMask(img, inner, [&](int x, int y) { return Shade(red, 0.35 + 0.35 * ((y - y0) / 60.0), x, y); });
  BevelFill(img, t, gold, y0, 7 * sx, 3);
  // a shine band across the upper half of every letter
  for (int y = y0; y < y0 + 7 * sx; ++y)
    for (int x = 0; x < W; ++x)
      if (t.Get(x, y) && y - y0 >= 6 && y - y0 < 10 && t.Get(x, y - 3) && t.Get(x, y + 3)) img.Set(x, y, gold.back());
  // sparkles
  for (auto [px, py] : {std::pair{x0 + 30, y0 + 4}, {x0 + tw - 60, y0 + 30}, {x0 + 250, y0 - 4}}) {
    for (int d = -6; d <= 6; ++d) {
      img.Set(px + d, py, std::abs(d) < 3 ? Hex(0xffffff) : gold[3]);
      img.Set(px, py + d, std::abs(d) < 3 ? Hex(0xffffff) : gold[3]);
    }
    img.Set(px - 1, py - 1, Hex(0xffffff));
    img.Set(px + 1, py + 1, Hex(0xffffff));
  }
  return img;
}

Img MakerLogo(const Ctx& c) {
  const int W = 240, H = 120;
  Img img(W, H);
  const Ramp& blue = c.P("text.blue");
  const Ramp& gold = c.P("text.gold");
  RGB line = c.C("text.line", 0);
  // badge: a rounded plate with a gold border
  Mask plate(W, H);
  auto rounded = [&](Mask& m, int x, int y, int w, int h, int r) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        int dx = std::max({x + r - i, 0, i - (x + w - 1 - r)});
        int dy = std::max({y + r - j, 0, j - (y + h - 1 - r)});
        if (dx * dx + dy * dy <= r * r) m.Put(i, j);
      }
  };
  rounded(plate, 1, 1, W - 2, H - 2, 16);
  Mask inner(W, H);
  rounded(inner, 6, 6, W - 12, H - 12, 12);
  PaintPart(img, plate, [&](int x, int y) { return Shade(gold, 0.9 - y / 140.0, x, y); }, line);
  PaintPart(img, inner, [&](int x, int y) { return Shade(blue, 0.55 - y / 260.0, x, y, 0.25); }, line);
  // the rolled-up hero as the emblem
  Img ball = HeroFrame(c, 0, 21, 2);
  img.Blit(ball, W / 2 - 45, -30);
  // name
  const std::string name = "VARKO ZEEL";
  int w = TextWidth(c.menuFont, name, 2, 1, 4);
  Mask t = TextMask(c.menuFont, name, W, H, (W - w) / 2, 62, 2, 2, 1, 4);
  PaintPart(img, t, [&](int x, int y) { return Shade(c.P("text.white"), 0.98 - (y - 62) * 0.05, x, y, 0.1); }, line, true);
  // "TEAM" on a red ribbon
  Mask rib(W, H);
  AddPolygon(rib, {{52, 85}, {188, 85}, {180, 94}, {188, 104}, {52, 104}, {60, 94}});
  PaintPart(img, rib, [&](int x, int y) { return Shade(c.P("text.red"), 0.8 - (y - 85) * 0.03, x, y); }, line);
  const std::string team = "TEAM";
  int tw = TextWidth(c.menuFont, team, 2, 1, 4);
  Mask tm = TextMask(c.menuFont, team, W, H, (W - tw) / 2, 88, 2, 2, 1, 4);
  PaintMask(img, tm, [&](int x, int y) { return Shade(gold, 0.95 - (y - 88) * 0.05, x, y, 0.1); });
  return img;
}

}  // namespace

void BuildScreens(Ctx& c) {
  // separators: a bevelled metal bar
  Img split(640, 2), split2(2, 480);
  for (int x = 0; x < 640; ++x) {
    split.Set(x, 0, Hex(0xd0d4e0));
    split.Set(x, 1, Hex(0x303040));
  }
  for (int y = 0; y < 480; ++y) {
    split2.Set(0, y, Hex(0xd0d4e0));
    split2.Set(1, y, Hex(0x303040));
  }
  c.AddPicture("split.png", split);
  c.AddPicture("split2.png", split2);
  // status digits
  std::vector<Img> digits;
  const char* dk[12] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "x", ":"};
  for (int i = 0; i < 12; ++i) digits.push_back(DigitGlyph(c, dk[i], c.P("text.white"), 7, 11, 1, 1, 1, false));
  c.AddStrip("numfont.png", digits);
  std::vector<Img> faces;
  for (int p = 0; p < 4; ++p) faces.push_back(HeroFace(c, p));
  c.AddStrip("face.png", faces);
  c.AddStrip("pause.png", {Sign(c, "GAME OVER", c.P("text.red")), Sign(c, "PAUSED", c.P("text.white"))});
  // TIME label in the status digits' style
  {
    Img t(27, 11);
    Mask m(27, 11);
    int pen = 1;
    for (const char* k : {"T", "I", "M", "E"}) {
      GlyphMask(m, c.digitFont.at(k), pen, 1, 1, 1);
      pen += GlyphWidth(c.digitFont.at(k)) + 1;
    }
    PaintPart(t, m, [&](int x, int y) { return Shade(c.P("text.gold"), 0.95 - (y - 1) * 0.06, x, y, 0.1); }, c.C("text.line", 0), true);
    c.AddPicture("time.png", t);
  }
  // level banner
  const char* names[7] = {"MEADOW VALE", "RUSTED CANYON", "FROST PEAK", "IRON FOUNDRY", "CRYSTAL CAVES", "EMBER SUMMIT", "MORBAX CITADEL"};
  std::vector<Img> zones;
  // at rest the circle begins 132 pixels right of the strip's left edge:
  // every name ends just short of it
  for (int z = 0; z < 7; ++z) zones.push_back(ZoneName(c, names[z], 130));
  c.AddStrip("levelname.png", zones);
  c.AddPicture("circle.png", Circle(c));
  std::vector<Img> big;
  for (int i = 0; i < 10; ++i) big.push_back(DigitGlyph(c, std::to_string(i), c.P("text.gold"), 15, 23, 2, 2, 2, true));
  c.AddStrip("numfontbig.png", big);
  c.AddStrip("menufont.png", [&] {
    Img s = MenuFont(c);
    std::vector<Img> f;
    for (int i = 0; i < 31; ++i) f.push_back(s.Crop(i * 20, 0, 20, 16));
    return f;
  }());
  // the digits in the menu font's style, beside the table's 31 glyphs
  std::vector<Img> menuDigits;
  for (int i = 0; i < 10; ++i) menuDigits.push_back(MenuGlyph(c, std::to_string(i)));
  c.AddStrip("menudigits.png", menuDigits);
  c.AddPicture("titlelogo.png", TitleLogo(c));
  c.AddPicture("bronnmere.png", MakerLogo(c));
}

}  // namespace art
