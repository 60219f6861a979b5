// Zone dress: the enemies and the boss's ship recoloured for each zone.
// A dressed frame keeps exactly the opaque pixels of the frame it dresses
// (only colours change), so what a player touches never depends on the zone.
#include <algorithm>
#include <cmath>

#include "common.h"

namespace art {
namespace {

struct Hsv {
  double h = 0, s = 0, v = 0;  // h in 0..360
};

Hsv ToHsv(RGB c) {
  const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  Hsv o;
  o.v = mx;
  o.s = mx > 0 ? d / mx : 0;
  if (d > 0) {
    if (mx == r) o.h = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (mx == g) o.h = 60 * ((b - r) / d + 2);
    else o.h = 60 * ((r - g) / d + 4);
  }
  return o;
}

// How a zone tints the steel parts, and how far.
struct Look {
  RGB metalTint;
  double metalPull;
};
const Look kLooks[kDressZones] = {
    {{0, 0, 0}, 0},           // meadow: the table's own colours
    {{230, 180, 120}, 0.22},  // canyon: sand-dusted steel
    {{200, 230, 255}, 0.25},  // glacier: frosted steel
    {{150, 90, 50}, 0.25},    // foundry: rusty steel
    {{120, 230, 220}, 0.18},  // caves: steel lit by the crystals
    {{40, 30, 30}, 0.35},     // volcano: sooty steel
    {{255, 120, 200}, 0.2},   // the final level: the boss's magenta light
};

}  // namespace

Img Dress(const Ctx& c, const Img& in, int zone) {
  zone = std::clamp(zone, 0, kDressZones - 1);
  const Look& k = kLooks[zone];
  if (zone == 0) return in;
  const std::string d = "d" + std::to_string(zone);
  const Ramp& warm = c.P(d + ".warm");
  const Ramp& cool = c.P(d + ".cool");
  Img out = in;
  for (int y = 0; y < in.h; ++y)
    for (int x = 0; x < in.w; ++x) {
      if (!in.Opaque(x, y)) continue;
      const RGB c = in.At(x, y);
      Hsv o = ToHsv(c);
      RGB d = c;
      if (o.v < 0.16) {
        // the outline stays as it is
      } else if (o.s > 0.35) {
        // paint keeps its light and shade, in the zone's own colours
        const double lum = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255.0;
        const bool isCool = o.h > 160 && o.h < 270;
        const Ramp& r = isCool ? cool : warm;
        d = Shade(r, std::clamp(0.15 + lum * 1.1, 0.0, 1.0), x, y, 0);
      } else {
        d = Mix(c, Scale(k.metalTint, 0.4 + 0.8 * o.v), k.metalPull);
      }
      // the zone's weather on the upper edges: snow on the glacier, dust in
      // the canyon, soot in the volcano
      const bool topEdge = !in.Opaque(x, y - 1) && o.v >= 0.16;
      if (topEdge && zone == 2) d = Mix(d, {250, 252, 255}, 0.8);
      if (topEdge && zone == 1) d = Mix(d, {240, 210, 160}, 0.45);
      if (zone == 5 && o.v >= 0.16 && Hash(x, y, 501) % 23 == 0) d = Scale(d, 0.6);
      if (zone == 3 && o.s <= 0.35 && o.v >= 0.16 && Hash(x / 2, y / 2, 503) % 11 == 0) d = Mix(d, {140, 60, 20}, 0.6);
      d.r = std::max(d.r, 1);  // never the transparent value
      out.Set(x, y, d);
    }
  return out;
}

std::vector<Img> DressAll(const Ctx& c, const std::vector<Img>& frames) {
  std::vector<Img> all;
  for (int z = 0; z < kDressZones; ++z)
    for (const Img& f : frames) all.push_back(Dress(c, f, z));
  return all;
}

}  // namespace art
