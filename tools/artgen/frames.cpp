// The framing of the screens: the status display's ring icon, the pieces
// of the cards' frame and the scene behind the title's logo.
#include <algorithm>
#include <cmath>

#include "common.h"

namespace art {
namespace {


const Asset* Find(const Ctx& c, const std::string& file) {
  for (const Asset& a : c.assets)
    if (a.file == file) return &a;
  return nullptr;
}

// The status icon: a dark round badge with a light rim and, flat on it, a
// thick ring in the player's colour, so it never passes for a ring to be
// collected (those spin and have no badge).
Img StatusRing(const Ctx& c, int player) {
  Img img(16, 16);
  const Ramp& ring = c.P("ring" + std::to_string(player + 1));
  const RGB line = c.C("text.line", 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double d = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
      if (d > 7.8) continue;
      RGB col = d > 6.8 ? line : (d > 5.9 ? Hex(0x9aa0c0) : Hex(0x1c2040));
      // the ring: a band between radii 2.2 and 4.8, lit from the top-left
      if (d >= 2.2 && d <= 4.8) {
        const double lit = 0.5 - ((x + 0.5 - 8) + (y + 0.5 - 8)) / (2 * 4.8) * 0.5;
        col = Shade(ring, 0.35 + lit * 0.6, x, y, 0);
        if (d > 4.3 || d < 2.7) col = Mix(col, line, 0.5);
      }
      img.Set(x, y, col);
    }
  // a glint on the badge's rim
  img.Set(4, 3, Hex(0xffffff));
  img.Set(3, 4, Hex(0xd0d8f0));
  return img;
}

// Frames 0-8 of the card frame, as a 3 x 3 grid: corners, edges, fill.
// A gold rule inside a dark steel border, riveted at the corners.
Img CardPiece(const Ctx& c, int piece) {
  Img img(16, 16);
  const Ramp& gold = c.P("text.gold");
  const Ramp& steel = c.P("metal");
  const RGB fill = Hex(0x0c1030), line = c.C("text.line", 0);
  const int col = piece % 3, row = piece / 3;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // distance into the card from its outer edge, per axis (99 = far inside)
      const int dx = col == 0 ? x : (col == 2 ? 15 - x : 99);
      const int dy = row == 0 ? y : (row == 2 ? 15 - y : 99);
      const int d = std::min(dx, dy);
      RGB p = fill;
      if (col != 1 && row != 1 && dx + dy < 3) continue;  // the corner cut away
      if (d == 0 || (col != 1 && row != 1 && dx + dy == 3)) p = line;
      else if (d <= 3) p = Shade(steel, d == 1 ? 0.85 : (d == 2 ? 0.55 : 0.3), x, y, 0);
      else if (d == 5) p = Shade(gold, 0.8 - (row == 2 ? 0.3 : 0), x, y, 0);
      else if (d == 4 || d == 6) p = Mix(fill, line, 0.5);
      img.Set(x, y, p);
    }
  if (col != 1 && row != 1) {  // a rivet in each corner
    const int rx = col == 0 ? 8 : 7, ry = row == 0 ? 8 : 7;
    img.Set(rx, ry, gold[4]);
    img.Set(rx + 1, ry, gold[2]);
    img.Set(rx, ry + 1, gold[2]);
    img.Set(rx + 1, ry + 1, gold[1]);
  }
  return img;
}

// Behind the title's logo: the meadow at dusk under the first stars, the
// hills dark against the afterglow, a soft light where the logo sits,
// the hills and the lake dark below. 1024 x 768; the 640 x 480 title
// shows its middle.
Img TitleScene(const Ctx& c) {
  Img img(1024, 768);
  const char* q[4] = {"sky_tl.png", "sky_tr.png", "sky_bl.png", "sky_br.png"};
  for (int i = 0; i < 4; ++i)
    if (const Asset* a = Find(c, q[i])) img.Blit(a->img, (i % 2) * 512, (i / 2) * 384);
  const RGB dusk = Hex(0x101838), glow = Hex(0xffc880);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      RGB p = img.At(x, y);
      // darkened to dusk, deeper at the top and at the sides
      const double side = std::fabs(x - 512) / 512.0;
      double k = 0.78 + 0.14 * (1 - y / 768.0) + 0.08 * side * side;
      p = Mix(p, dusk, std::min(0.9, k));
      // the afterglow along the horizon
      const double h = std::exp(-std::pow((y - 560) / 90.0, 2)) * (1 - side * 0.6);
      p = Mix(p, glow, 0.22 * h);
      // a soft light behind the logo
      const double lx = (x - 512) / 380.0, ly = (y - 330) / 170.0;
      const double l = std::max(0.0, 1 - (lx * lx + ly * ly));
      p = Mix(p, Hex(0x2a3a78), 0.35 * l * l);
      // 64 steps a channel, as the panoramas: smooth tone packs small
      auto q = [](int v) { return std::min(252, (v + 2) & ~3); };
      img.Set(x, y, {q(p.r), q(p.g), q(p.b)});
    }
  // the first stars
  for (int i = 0; i < 220; ++i) {
    const int x = static_cast<int>(Hash(i, 1, 701) % 1024), y = static_cast<int>(Hash(i, 2, 701) % 380);
    if (Hash(i, 3, 701) % 5 == 0) {
      img.Set(x, y, Hex(0xffffff));
      img.Set(x + 1, y, Hex(0x8090c0));
      img.Set(x, y + 1, Hex(0x8090c0));
    } else {
      img.Set(x, y, Hex(0xa0a8d0));
    }
  }
  return img;
}

}  // namespace

void BuildFrames(Ctx& c) {
  std::vector<Img> icons, pieces;
  for (int p = 0; p < 4; ++p) icons.push_back(StatusRing(c, p));
  c.AddStrip("statusring.png", icons);
  for (int k = 0; k < 9; ++k) pieces.push_back(CardPiece(c, k));
  c.AddStrip("cardframe.png", pieces);
  c.AddPicture("titlescene.png", TitleScene(c));
  c.assets.back().sheet = false;  // reviewed whole, as screen_title.png
}

}  // namespace art
