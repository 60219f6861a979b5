// The zones' background panoramas: each one 1024 x 768, wrapping seamlessly
// left to right, cut into the four quarters the playfield draws. The meadow
// is bright daylight; the canyon and the glacier are bright too, each with
// its own light; the foundry, the crystal caves and the volcano are dark,
// desaturated interiors so the bright ground in front reads at once.
#include <algorithm>
#include <cmath>

#include "common.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int W = 1024, H = 768;

int Wrap(int x) { return ((x % W) + W) % W; }

// Wrapped horizontal distance on the 1024-wide panorama.
double WrapDx(double x, double cx) { return std::fmod(x - cx + 1536.0, 1024.0) - 512.0; }

// A skyline that wraps: whole numbers of waves across the panorama.
double RidgeN(double x, const double* amp, const int* freq, const double* phase, int n) {
  double h = 0;
  for (int i = 0; i < n; ++i) h += amp[i] * std::sin(2 * kPi * freq[i] * x / 1024.0 + phase[i]);
  return h;
}
struct Wave {
  double amp;
  int freq;
  double phase;
};
double Ridge(double x, std::initializer_list<Wave> waves) {
  double h = 0;
  for (const Wave& w : waves) h += w.amp * std::sin(2 * kPi * w.freq * x / 1024.0 + w.phase);
  return h;
}

// Value noise on a grid of cells, smoothly interpolated; the cell width
// divides 1024 so it wraps.
double Smooth(double x, double y, int cell, int seed) {
  double gx = x / cell, gy = y / cell;
  int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  double fx = gx - ix, fy = gy - iy;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  int n = W / cell;
  auto v = [&](int i, int j) { return Noise(((i % n) + n) % n, j, seed); };
  double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * fx;
  double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * fx;
  return a + (b - a) * fy;
}

// A vertical ramp from y0 to y1 (level 0 at y0 ... 1 at y1) over rows y0..y1.
void Gradient(Img& img, const Ramp& r, int y0, int y1, int from, int to, double band = 0.25) {
  for (int y = from; y < to; ++y)
    for (int x = 0; x < W; ++x) img.Set(x, y, Shade(r, std::clamp((y - y0) / double(y1 - y0), 0.0, 1.0), x, y, band));
}

// A cluster of round puffs lit from above (or from below, for clouds over
// a glow), wrapped round the panorama.
void Puffs(Img& img, const Ramp& r, double cx, double cy, double s, int seed, bool litBelow, double minLevel = 0.25) {
  int puffs = 5 + static_cast<int>(Hash(seed, 5, 3) % 3);
  struct P {
    double x, y, r;
  };
  std::vector<P> ps;
  for (int k = 0; k < puffs; ++k) {
    double t = (k - (puffs - 1) / 2.0);
    double rr = (18 + (Hash(seed, k, 7) % 14)) * s * (1.0 - std::fabs(t) * 0.12);
    ps.push_back({cx + t * 22 * s, cy - rr * 0.35 + std::fabs(t) * 4 * s, rr});
  }
  double bottom = cy + 12 * s;
  for (int yy = static_cast<int>(cy - 60 * s); yy <= bottom + 1; ++yy) {
    if (yy < 0 || yy >= H) continue;
    for (int xx = static_cast<int>(cx - 120 * s); xx <= static_cast<int>(cx + 120 * s); ++xx) {
      int wx = Wrap(xx);
      double best = -1;
      for (const P& p : ps) {
        double dx = WrapDx(wx + 0.5, p.x), dy = yy + 0.5 - p.y;
        double d = (dx * dx + dy * dy) / (p.r * p.r);
        if (d <= 1.0 && yy <= bottom) {
          double nz = std::sqrt(1 - d);
          double ly = litBelow ? 0.6 : -0.6;
          double l = minLevel + 0.8 * std::max(0.0, (-0.5 * dx / p.r + ly * dy / p.r + 0.6 * nz));
          best = std::max(best, l);
        }
      }
      if (best < 0) continue;
      double under = (bottom - yy) / (24 * s);
      if (!litBelow && under < 1) best = std::min(best, 0.3 + under * 0.5);
      img.Set(wx, yy, Shade(r, best, wx, yy, 0.2));
    }
  }
}

Img Meadow(const Ctx& c) {
  Img img(W, H);
  const Ramp& sky = c.P("sky.top");
  const Ramp& cloud = c.P("cloud");
  const Ramp& far = c.P("hills.far");
  const Ramp& near = c.P("hills.near");
  const Ramp& lake = c.P("lake");
  // sky gradient in crisp dithered bands
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.Set(x, y, Shade(sky, std::min(1.0, y / 560.0), x, y, 0.25));
  // clouds: clusters of lit puffs, wrapped round the panorama
  struct Cloud {
    double x, y, s;
  };
  std::vector<Cloud> clouds;
  for (int i = 0; i < 11; ++i) {
    double x = (i * 97 + (Hash(i, 1, 3) % 60)) % 1024 + i * 0.0;
    x = std::fmod(i * 1024.0 / 11 + (Hash(i, 2, 3) % 50), 1024.0);
    double y = 60 + (Hash(i, 3, 3) % 300);
    double s = 0.7 + ((i * 7) % 11) * 0.055;  // no two the same size
    clouds.push_back({x, y, s});
  }
  for (const Cloud& cl : clouds) {
    int puffs = 5 + static_cast<int>(Hash(static_cast<int>(cl.x), 5, 3) % 3);
    struct P {
      double x, y, r;
    };
    std::vector<P> ps;
    for (int k = 0; k < puffs; ++k) {
      double t = (k - (puffs - 1) / 2.0);
      double r = (18 + (Hash(static_cast<int>(cl.x), k, 7) % 14)) * cl.s * (1.0 - std::fabs(t) * 0.12);
      ps.push_back({cl.x + t * 22 * cl.s, cl.y - r * 0.35 + std::fabs(t) * 4 * cl.s, r});
    }
    double bottom = cl.y + 12 * cl.s;
    int x0 = static_cast<int>(cl.x - 120 * cl.s), x1 = static_cast<int>(cl.x + 120 * cl.s);
    for (int yy = static_cast<int>(cl.y - 60 * cl.s); yy <= bottom + 1; ++yy)
      for (int xx = x0; xx <= x1; ++xx) {
        int wx = ((xx % W) + W) % W;
        if (yy < 0 || yy >= H) continue;
        double best = -1, lvl = 0;
        for (const P& p : ps) {
          double dx = WrapDx(wx + 0.5, p.x), dy = yy + 0.5 - p.y;
          double d = (dx * dx + dy * dy) / (p.r * p.r);
          if (d <= 1.0 && yy <= bottom) {
            double nz = std::sqrt(1 - d);
            double l = 0.25 + 0.8 * std::max(0.0, (-0.5 * dx / p.r - 0.6 * dy / p.r + 0.6 * nz));
            if (l > best) best = l, lvl = l;
          }
        }
        if (best < 0) continue;
        double under = (bottom - yy) / (24 * cl.s);
        if (under < 1) lvl = std::min(lvl, 0.3 + under * 0.5);
        img.Set(wx, yy, Shade(cloud, lvl, wx, yy, 0.2));
      }
  }
  // a hazy range far behind
  const double ha[3] = {26, 14, 6};
  const int hf[3] = {2, 5, 11};
  const double hp[3] = {1.1, 2.9, 0.2};
  for (int x = 0; x < W; ++x) {
    double top = 430 - RidgeN(x, ha, hf, hp, 3);
    for (int y = static_cast<int>(top); y < 520; ++y) {
      RGB col = Mix(sky[7], far[3], 0.35 + 0.2 * ((y - top) / 90.0));
      if (y - top < 2) col = Mix(col, Hex(0xffffff), 0.25);
      img.Set(x, y, col);
    }
  }
  // far mountains with snowy tops
  const double fa[4] = {34, 18, 9, 5};
  const int ff[4] = {3, 7, 13, 29};
  const double fp[4] = {0.3, 1.7, 4.1, 2.2};
  for (int x = 0; x < W; ++x) {
    double top = 470 - RidgeN(x, fa, ff, fp, 4) - 30 * std::pow(std::fabs(std::sin(2 * kPi * 5 * x / 1024.0 + 0.7)), 3);
    for (int y = static_cast<int>(top); y < H; ++y) {
      if (y < 0) continue;
      double slope = RidgeN(x + 1, fa, ff, fp, 4) - RidgeN(x - 1, fa, ff, fp, 4);
      double lvl = 0.45 + slope * 0.04 - (y - top) * 0.002;
      RGB col = Shade(far, lvl, x, y, 0.25);
      if (y - top < 6 && top < 430) col = Mix(col, Hex(0xe8f0ff), 0.7);
      img.Set(x, y, col);
    }
  }
  // near rolling hills, lit from the left
  const double na[3] = {22, 12, 6};
  const int nf[3] = {4, 9, 17};
  const double np[3] = {2.0, 0.4, 3.3};
  for (int x = 0; x < W; ++x) {
    double top = 585 - RidgeN(x, na, nf, np, 3);
    double slope = RidgeN(x + 2, na, nf, np, 3) - RidgeN(x - 2, na, nf, np, 3);
    for (int y = static_cast<int>(top); y < H; ++y) {
      double lvl = 0.55 + slope * 0.05 - (y - top) * 0.004;
      if (y - top < 2) lvl += 0.25;
      // rows of little trees on the hills
      img.Set(x, y, Shade(near, lvl, x, y, 0.2));
    }
    if (Hash(x / 9, 0, 41) % 3 == 0) {
      int tx = x % 9;
      if (tx >= 2 && tx <= 6) {
        int th = 9 - std::abs(tx - 4) * 2;
        for (int k = 0; k < th; ++k) img.Set(x, static_cast<int>(top) - k + 2, near[tx < 4 ? 1 : 0]);
      }
    }
  }
  // a lake along the bottom with shimmer
  for (int y = 690; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double lvl = 0.3 + (y - 690) * 0.006;
      RGB col = Shade(lake, lvl, x, y, 0.25);
      if ((Hash(x / 6, y / 2, 17) % 13) == 0 && (y & 1)) col = lake.back();
      img.Set(x, y, col);
    }
  for (int x = 0; x < W; ++x) img.Set(x, 690, lake[3]);
  return img;
}


// ---- the canyon: a hot afternoon over red mesas ----------------------------

struct Mesa {
  double cx, half, height, slope;
};
double MesaTop(double x, const std::vector<Mesa>& ms, double base) {
  double e = 0;
  for (const Mesa& m : ms) {
    double d = std::fabs(WrapDx(x, m.cx));
    double h = d < m.half ? m.height : m.height - (d - m.half) * m.slope;
    e = std::max(e, h);
  }
  return base - e;
}

void Strata(Img& img, const Ramp& r, const std::vector<Mesa>& ms, double base, int seed, double light) {
  for (int x = 0; x < W; ++x) {
    double top = MesaTop(x + 0.5, ms, base);
    double l = MesaTop(x - 1.5, ms, base), rr = MesaTop(x + 2.5, ms, base);
    double slope = (rr - l) / 4;  // > 0: the face goes down to the right (lit from the left)
    for (int y = std::max(0, static_cast<int>(top)); y < H; ++y) {
      double depth = y - top;
      int band = static_cast<int>((y + 3 * std::sin(2 * kPi * 5 * x / 1024.0 + seed)) / 9) % 4;
      double lvl = light - band * 0.07 - depth * 0.0012;
      if (slope < -0.4) lvl += 0.18;       // a face turned to the sun
      else if (slope > 0.4) lvl -= 0.22;   // a face in shade
      if (depth < 2) lvl += 0.3;           // the lit rim of the top
      else if (depth < 5 && std::fabs(slope) < 0.3) lvl += 0.12;
      if (Hash(x / 3, y / 2, seed) % 29 == 0) lvl -= 0.12;
      // gullies worn down the faces by the rare rains
      double g = Smooth(x * 5.0, seed * 16.0, 16, 140 + seed);
      if (depth > 8 && g < 0.16) lvl -= 0.1;
      img.Set(x, y, Shade(r, lvl, x, y, 0.2));
    }
  }
}

Img Canyon(const Ctx& c) {
  Img img(W, H);
  Gradient(img, c.P("s1.sky"), 0, 560, 0, H, 0.3);
  // a big pale sun with a halo
  const Ramp& sky = c.P("s1.sky");
  for (int y = 80; y < 330; ++y)
    for (int x = 640; x < 900; ++x) {
      double d = std::hypot(x + 0.5 - 770, y + 0.5 - 200);
      if (d < 44) img.Set(x, y, d < 40 ? Hex(0xfff8e0) : sky.back());
      else if (d < 110 && Bayer(x, y) < (110 - d) / 160.0) img.Set(x, y, sky[sky.size() - 2]);
    }
  // thin streaks of high cloud
  for (int i = 0; i < 7; ++i) {
    double cx = i * 1024.0 / 7 + Hash(i, 1, 31) % 90, cy = 70 + Hash(i, 2, 31) % 230;
    int len = 60 + static_cast<int>(Hash(i, 3, 31) % 90);
    for (int k = -len; k <= len; ++k) {
      int x = Wrap(static_cast<int>(cx) + k);
      double t = 1 - std::fabs(k) / double(len);
      int th = t > 0.6 ? 3 : (t > 0.25 ? 2 : 1);
      for (int j = 0; j < th; ++j) img.Set(x, static_cast<int>(cy) + j - th / 2, j == 0 ? Hex(0xfff4dc) : Hex(0xf0d0a8));
    }
  }
  // far mesas in the haze, then nearer red buttes
  std::vector<Mesa> far, mid, near;
  for (int i = 0; i < 7; ++i)
    far.push_back({i * 1024.0 / 7 + Hash(i, 1, 41) % 60, 30.0 + Hash(i, 2, 41) % 50, 70.0 + Hash(i, 3, 41) % 60, 1.6});
  for (int i = 0; i < 5; ++i)
    mid.push_back({i * 1024.0 / 5 + 60 + Hash(i, 1, 43) % 70, 14.0 + Hash(i, 2, 43) % 34, 130.0 + Hash(i, 3, 43) % 100, 7.0});
  for (int i = 0; i < 5; ++i)  // the talus slopes at their feet
    mid.push_back({mid[static_cast<size_t>(i)].cx, mid[static_cast<size_t>(i)].half + 10, 40.0 + Hash(i, 4, 43) % 20, 0.7});
  for (int i = 0; i < 4; ++i)
    near.push_back({i * 256.0 + 130 + Hash(i, 1, 47) % 40, 38.0 + i * 11, 96.0 - i * 9, 1.2});  // sizes all differ
  Strata(img, c.P("s1.far"), far, 520, 1, 0.62);
  Strata(img, c.P("s1.mid"), mid, 600, 2, 0.6);
  // the sandy canyon floor with a thin river and scattered cacti
  Strata(img, c.P("s1.near"), near, 700, 3, 0.62);
  const Ramp& floor = c.P("s1.floor");
  for (int x = 0; x < W; ++x) {
    double top = 716 + 4 * std::sin(2 * kPi * 3 * x / 1024.0);
    for (int y = static_cast<int>(top); y < H; ++y) {
      double lvl = 0.75 - (y - top) * 0.006 + (Noise(x / 2, y, 9) - 0.5) * 0.1;
      img.Set(x, y, Shade(floor, lvl, x, y, 0.2));
    }
    double river = 742 + 6 * std::sin(2 * kPi * 2 * x / 1024.0 + 1.0);
    for (int y = static_cast<int>(river); y < river + 5; ++y)
      img.Set(x, y, (y == static_cast<int>(river) || Hash(x / 5, y, 4) % 7 == 0) ? Hex(0xa8e0d8) : Hex(0x4a9aa0));
  }
  const Ramp& cactus = c.P("s1.cactus");
  for (int i = 0; i < 9; ++i) {
    int cx = static_cast<int>(i * 1024 / 9 + Hash(i, 1, 53) % 60);
    int base = 720 + static_cast<int>(Hash(i, 2, 53) % 10), h = 20 + ((i * 4) % 9) * 2;  // each its own height
    auto column = [&](int x0, int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int k = 0; k < 4; ++k) img.Set(Wrap(x0 + k), y, k == 0 ? cactus[3] : (k == 3 ? cactus[0] : cactus[1 + (k == 1)]));
    };
    column(cx, base - h, base);
    column(cx - 7, base - h + 6, base - h + 16);
    for (int k = -7; k < 0; ++k) img.Set(Wrap(cx + k), base - h + 15, cactus[1]);
    column(cx + 7, base - h + 2, base - h + 12);
    for (int k = 4; k < 8; ++k) img.Set(Wrap(cx + k), base - h + 11, cactus[1]);
  }
  return img;
}

// ---- the glacier: a cold dawn, an aurora over white peaks -----------------

Img Glacier(const Ctx& c) {
  Img img(W, H);
  Gradient(img, c.P("s2.sky"), 0, 520, 0, H, 0.3);
  // stars in the dark top
  for (int i = 0; i < 260; ++i) {
    int x = static_cast<int>(Hash(i, 1, 61) % W), y = static_cast<int>(Hash(i, 2, 61) % 220);
    img.Set(x, y, Hash(i, 3, 61) % 4 ? Hex(0x8890c8) : Hex(0xe8f0ff));
  }
  // an aurora: two wavy curtains of dithered green and teal
  const Ramp& aur = c.P("s2.aurora");
  for (int curtain = 0; curtain < 2; ++curtain)
    for (int x = 0; x < W; ++x) {
      double top = (curtain ? 120 : 70) + Ridge(x, {{26, 2, 0.5 + curtain}, {12, 5, 1.3 * curtain}, {5, 11, 2.0}});
      double len = 70 + 30 * std::sin(2 * kPi * 3 * x / 1024.0 + curtain * 2);
      for (int y = static_cast<int>(top); y < top + len; ++y) {
        double t = (y - top) / len;  // bright at the top edge, fading down
        double a = (1 - t) * (0.55 + 0.45 * std::sin(2 * kPi * 9 * x / 1024.0 + curtain));
        if (Bayer(x, y) < a * 0.85) img.Set(x, y, Shade(aur, 0.9 - t * 0.7, x, y, 0.2));
      }
    }
  // far jagged peaks, white with blue shadow faces; then nearer ones
  auto peaks = [&](const Ramp& r, double base, double amp, int seed, double light) {
    const int n = 9;
    auto height = [&](double x) {
      double h = 0;
      for (int k = 0; k < n; ++k) {
        double cx = k * 1024.0 / n + Hash(k, seed, 71) % 80;
        double top = amp * (0.55 + (Hash(k, seed, 73) % 45) / 100.0);
        double slope = 1.0 + (Hash(k, seed, 75) % 50) / 100.0;
        h = std::max(h, top - std::fabs(WrapDx(x, cx)) * slope);
      }
      return base - h + (Smooth(x, 0, 8, seed) - 0.5) * 10;
    };
    for (int x = 0; x < W; ++x) {
      double top = height(x + 0.5);
      double slope = height(x + 1.5) - height(x - 0.5);
      for (int y = std::max(0, static_cast<int>(top)); y < H; ++y) {
        double depth = y - top;
        double lvl = light + (slope > 0 ? -0.3 : 0.15) - depth * 0.0015;  // shade the faces turned right
        if (depth < 1.5) lvl += 0.25;
        // streaks of rock through the snow lower down
        if (depth > 30 && Smooth(x * 1.0 + y * 0.6, y, 16, seed + 5) < 0.22) lvl -= 0.25;
        img.Set(x, y, Shade(r, lvl, x, y, 0.2));
      }
    }
  };
  peaks(c.P("s2.far"), 500, 230, 1, 0.62);
  peaks(c.P("s2.near"), 620, 170, 2, 0.6);
  // the ice shelf and a frozen lake with long reflections
  const Ramp& ice = c.P("s2.ice");
  for (int x = 0; x < W; ++x) {
    double top = 640 + Ridge(x, {{6, 4, 0.3}, {3, 13, 1.1}});
    for (int y = static_cast<int>(top); y < 700; ++y) {
      double lvl = 0.8 - (y - top) * 0.008 + ((Hash(x / 3, 0, 77) % 5 == 0) ? -0.25 : 0);
      img.Set(x, y, Shade(ice, y - top < 2 ? 1.0 : lvl, x, y, 0.2));
    }
    for (int y = 700; y < H; ++y) {
      double lvl = 0.35 + (y - 700) * 0.004;
      RGB col = Shade(ice, lvl, x, y, 0.25);
      if (Hash(x / 11, y / 3, 79) % 9 == 0 && (y % 3) == 0) col = ice[3];
      img.Set(x, y, col);
    }
    img.Set(x, 700, ice.back());
  }
  // snow falling
  for (int i = 0; i < 420; ++i) {
    int x = static_cast<int>(Hash(i, 1, 83) % W), y = static_cast<int>(Hash(i, 2, 83) % H);
    img.Set(x, y, Hex(0xffffff));
    if (Hash(i, 3, 83) % 3 == 0) img.Set(Wrap(x + 1), y, Hex(0xd8e8ff));
  }
  return img;
}

// ---- the foundry: a dim hall of girders, pipes and a furnace glow ---------

Img Foundry(const Ctx& c) {
  Img img(W, H);
  const Ramp& wall = c.P("s3.wall");
  const Ramp& steel = c.P("s3.steel");
  const Ramp& glow = c.P("s3.glow");
  // the back wall: big riveted panels, warmer towards the furnaces below
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int px = x % 128, py = (y + 40) % 96;
      double lvl = 0.42 + 0.25 * std::max(0.0, (y - 380) / 388.0);
      if (px < 2 || py < 2) lvl = 0.2;
      else if (px < 4 || py < 4) lvl += 0.12;
      if ((px == 8 || px == 120) && (py % 16 == 8)) lvl += 0.25;  // rivets
      lvl += (Noise(x / 4, y / 4, 91) - 0.5) * 0.08;
      img.Set(x, y, Shade(wall, lvl, x, y, 0.2));
    }
  // tall dusty windows with a faint cold light
  const Ramp& win = c.P("s3.window");
  for (int i = 0; i < 4; ++i) {
    // far, and every one of its own size, so their drift reads as depth
    int w = 84 + i * 18, h = 190 + ((i * 3) % 4) * 26, x0 = i * 256 + 70 + (116 - w) / 2, y0 = 100 + (i % 2) * 22;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        double ax = (x - x0 - w / 2.0) / (w / 2.0), ay = (y - y0) / 60.0;
        if (ay < 1 && ax * ax + (1 - ay) * (1 - ay) > 1) continue;  // the arched top
        bool bar = (x - x0) % 29 < 3 || (y - y0) % 36 < 3 || x - x0 < 4 || x0 + w - x <= 4;
        // dim, grimy glass: far off, so it stays quiet as it drifts
        double lvl = 0.3 + 0.2 * (1 - (y - y0) / double(h)) + (Smooth(x * 2.0, y, 16, 93) - 0.5) * 0.2;
        img.Set(x, y, bar ? wall[1] : Shade(win, lvl, x, y, 0.2));
      }
    // light falling in shafts from the window
    for (int y = y0 + h; y < 640; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        int sx = x + (y - y0 - h) / 3;
        if (Bayer(sx, y) < 0.16 * (1 - (y - y0 - h) / 300.0)) img.Set(Wrap(sx), y, win[1]);
      }
  }
  // a crane girder across the top, with a lattice
  for (int y = 28; y < 68; ++y)
    for (int x = 0; x < W; ++x) {
      int u = y - 28;
      bool flange = u < 5 || u > 34;
      bool lattice = std::abs((x + u) % 32 - 16) < 2 || std::abs((x - u + 320) % 32 - 16) < 2;
      if (flange) img.Set(x, y, Shade(steel, u < 2 || (u > 34 && u < 37) ? 0.7 : 0.35, x, y));
      else if (lattice) img.Set(x, y, Shade(steel, 0.45, x, y));
    }
  // chains with hooks hanging from the girder
  for (int i = 0; i < 6; ++i) {
    int x = i * 1024 / 6 + 40 + static_cast<int>(Hash(i, 1, 95) % 60), len = 90 + static_cast<int>(Hash(i, 2, 95) % 160);
    for (int y = 68; y < 68 + len; ++y) {
      bool link = (y / 4) % 2;
      img.Set(x, y, steel[link ? 2 : 1]);
      if (link) img.Set(x + 1, y, steel[1]);
    }
    for (int k = 0; k < 10; ++k) {  // the hook
      double a = kPi * k / 9;
      img.Set(x + static_cast<int>(std::lround(4 - 4 * std::cos(a))), 68 + len + static_cast<int>(std::lround(5 * std::sin(a))), steel[3]);
    }
  }
  // hanging lamps between the windows, each throwing a dim cone of light
  for (int i = 0; i < 4; ++i) {
    int lx = i * 256 + 2, ly = 120 + i * 23;
    for (int y = 68; y < ly; ++y) img.Set(lx, y, steel[1]);
    for (int y = ly + 7; y < ly + 220; ++y) {  // the cone first, the lamp over it
      int half = 6 + (y - ly) / 3;
      for (int x = lx - half; x <= lx + half; ++x)
        if (Bayer(Wrap(x), y) < 0.3 * (1 - (y - ly) / 220.0)) img.Set(Wrap(x), y, glow[1]);
    }
    for (int y = ly; y < ly + 7; ++y)
      for (int x = lx - 4 - (y - ly); x <= lx + 4 + (y - ly); ++x) img.Set(Wrap(x), y, y == ly ? steel[4] : Shade(steel, 0.7 - (x - lx) * 0.04, x, y));
    for (int x = lx - 4; x <= lx + 4; ++x) img.Set(Wrap(x), ly + 7, glow[4]);
  }
  // a catwalk across the hall with its railing
  for (int x = 0; x < W; ++x) {
    for (int y = 452; y < 458; ++y) img.Set(x, y, Shade(steel, y == 452 ? 0.8 : 0.35, x, y));
    img.Set(x, 430, steel[3]);
    img.Set(x, 441, steel[2]);
    if (x % 32 == 0)
      for (int y = 430; y < 452; ++y) img.Set(x, y, steel[3]);
    if (x % 8 == 0) img.Set(x, 458, steel[0]);
  }
  // big pipes: two runs across, and risers between them
  auto hpipe = [&](int y0, int r) {
    for (int y = y0 - r; y <= y0 + r; ++y)
      for (int x = 0; x < W; ++x) {
        double t = (y - y0) / double(r);
        double lvl = 0.62 - t * 0.38 - t * t * 0.1;
        if (x % 128 < 8) lvl += 0.15;  // a flange every so often
        img.Set(x, y, std::fabs(t) > 0.92 ? steel[0] : Shade(steel, lvl, x, y));
      }
  };
  auto vpipe = [&](int x0, int y0, int y1, int r) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0 - r; x <= x0 + r; ++x) {
        double t = (x - x0) / double(r);
        double lvl = 0.62 - t * 0.38;
        if (y % 120 < 6) lvl += 0.15;
        img.Set(Wrap(x), y, std::fabs(t) > 0.9 ? steel[0] : Shade(steel, lvl, x, y));
      }
  };
  for (int i = 0; i < 4; ++i) vpipe(i * 256 + 30, 60 + i * 40, 560, 6 + i * 2);
  hpipe(380, 11);
  hpipe(540, 8);
  // furnaces along the floor, their mouths glowing, and the glow on the air
  for (int y = 560; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double heat = (y - 560) / 208.0;
      if (Bayer(x, y) < heat * 0.5) img.Set(x, y, Shade(glow, 0.25 + heat * 0.2, x, y));
    }
  for (int i = 0; i < 4; ++i) {
    int cx = i * 256 + 160, fw = 44 + i * 9;  // each furnace its own width
    for (int y = 600; y < H; ++y)
      for (int x = cx - fw; x < cx + fw; ++x) {
        double dx = (x - cx) / double(fw);
        double shoulder = 600 + 40 * dx * dx;
        if (y < shoulder) continue;
        bool mouth = std::fabs(x - cx) < 26 && y > 690 && y < 740;
        RGB col = mouth ? Shade(glow, 0.95 - (y - 690) * 0.008 + (Noise(x / 2, y / 2, 97) - 0.5) * 0.3, x, y)
                        : Shade(steel, 0.4 - dx * 0.25 - (y - shoulder) * 0.001, x, y);
        if (!mouth && std::fabs(x - cx) < 30 && y > 684 && y < 746) col = steel[0];
        img.Set(Wrap(x), y, col);
      }
  }
  // steam drifting through the hall, the one thing here that may move
  for (int i = 0; i < 6; ++i) {
    const double cx = i * 1024.0 / 6 + Hash(i, 1, 99) % 80, cy = 200 + Hash(i, 2, 99) % 300;
    const double rx = 60 + i * 13, ry = 10 + (i % 3) * 4;
    for (int y = static_cast<int>(cy - ry); y <= cy + ry; ++y)
      for (int x = static_cast<int>(cx - rx); x <= cx + rx; ++x) {
        const double u = (x - cx) / rx, v = (y - cy) / ry, d = u * u + v * v;
        if (d < 1 && Bayer(Wrap(x), y) < (1 - d) * 0.45) img.Set(Wrap(x), y, Mix(img.At(Wrap(x), y), Hex(0xa8a8b0), 0.5));
      }
  }
  return img;
}

// ---- the crystal caves: dark rock, hanging teeth and glowing crystals -----

void Crystal(Img& img, const Ramp& r, double cx, double base, double h, double w, double lean) {
  // one prism: a pointed column with a lit left face and a dark right face
  for (int y = static_cast<int>(base - h); y <= base; ++y) {
    double t = (base - y) / h;  // 0 at the base, 1 at the tip
    double half = t > 0.75 ? w * (1 - t) / 0.25 : w;
    double mid = cx + lean * (base - y);
    for (int x = static_cast<int>(mid - half - 1); x <= mid + half + 1; ++x) {
      double u = x + 0.5 - mid;
      if (std::fabs(u) > half + 0.5) continue;
      bool edge = std::fabs(u) > half - 0.7;
      double lvl = u < -half * 0.2 ? 0.9 : (u < half * 0.35 ? 0.62 : 0.35);
      img.Set(Wrap(x), y, edge ? r[0] : Shade(r, lvl, x, y));
    }
  }
}

Img Caves(const Ctx& c) {
  Img img(W, H);
  const Ramp& rock = c.P("s4.rock");
  const Ramp& far = c.P("s4.far");
  const Ramp& cr1 = c.P("s4.crystal");
  // the deep dark of the hall, a little lighter in the middle distance
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double lvl = 0.18 + 0.22 * std::exp(-std::pow((y - 430) / 170.0, 2)) + (Smooth(x, y, 16, 101) - 0.5) * 0.12;
      img.Set(x, y, Shade(far, lvl, x, y, 0.25));
    }
  // far columns joining ceiling and floor, waisted in the middle
  for (int i = 0; i < 6; ++i) {
    double cx = i * 1024.0 / 6 + 40 + Hash(i, 1, 105) % 80;
    double w = 18 + i * 5;  // no two alike
    for (int y = 0; y < H; ++y) {
      double t = (y - 420) / 300.0;
      double half = w * (0.45 + 0.9 * t * t) + 6 * std::sin(y * 0.05 + i);
      for (int x = static_cast<int>(cx - half - 1); x <= cx + half + 1; ++x) {
        double u = (x + 0.5 - cx) / half;
        if (std::fabs(u) > 1) continue;
        double lvl = 0.55 - u * 0.3 + (Smooth(x * 2.0, y, 8, 106 + i) - 0.5) * 0.25;
        if (u < -0.85) lvl += 0.25;
        img.Set(Wrap(x), y, Shade(far, lvl, x, y, 0.2));
      }
    }
  }
  // bands of mist drifting across the hall, in front of the far columns
  for (int band = 0; band < 3; ++band) {
    const double cy = 300 + band * 110;
    for (int x = 0; x < W; ++x) {
      const double top = cy + Ridge(x, {{14, 2 + band, 0.7 * band}, {6, 7, 1.1 + band}});
      for (int y = static_cast<int>(top) - 18; y < top + 18; ++y) {
        const double t = 1 - std::fabs(y - top) / 18.0;
        if (y >= 0 && y < H && Bayer(x, y) < t * 0.3) img.Set(x, y, Mix(img.At(x, y), Hex(0x6a5e9a), 0.45));
      }
    }
  }
  // the near ceiling and floor: heavy rock with teeth, rimmed with crystal light
  auto mass = [&](bool ceiling) {
    for (int x = 0; x < W; ++x) {
      double edge = ceiling ? 70 + Ridge(x, {{20, 3, 0.3}, {12, 8, 1.7}, {6, 21, 0.4}})
                            : 690 + Ridge(x, {{16, 4, 2.2}, {9, 11, 0.8}, {4, 23, 1.9}});
      for (int y = 0; y < H; ++y) {
        double d = ceiling ? edge - y : y - edge;
        if (d < 0) continue;
        double lvl = 0.35 + (Smooth(x, y, 16, ceiling ? 131 : 133) - 0.5) * 0.3 + (ceiling ? 0 : 0.1);
        RGB col = Shade(rock, lvl, x, y, 0.2);
        if (d < 2) col = d < 1 ? rock[0] : Shade(cr1, 0.55, x, y);
        img.Set(x, y, col);
      }
    }
  };
  mass(true);
  mass(false);
  auto tooth = [&](double cx, double root, double len, double w, bool down) {
    for (int k = 0; k <= len; ++k) {
      double half = w * std::pow(1 - k / len, 0.8);
      int y = static_cast<int>(down ? root + k : root - k);
      for (int x = static_cast<int>(cx - half - 1); x <= cx + half + 1; ++x) {
        double u = (x + 0.5 - cx) / std::max(0.5, half);
        if (std::fabs(u) > 1) continue;
        double lvl = 0.5 - u * 0.3;
        RGB col = Shade(rock, lvl, x, y);
        if (u < -0.6) col = Shade(cr1, 0.45, x, y);  // the lit side catches the crystals' glow
        if (std::fabs(u) > 0.82) col = rock[0];
        img.Set(Wrap(x), y, col);
      }
    }
  };
  for (int i = 0; i < 18; ++i) {
    double cx = i * 1024.0 / 18 + Hash(i, 1, 107) % 30;
    double root = 60 + Ridge(cx, {{20, 3, 0.3}, {12, 8, 1.7}, {6, 21, 0.4}});
    tooth(cx, root, 40 + Hash(i, 2, 107) % 120, 8 + Hash(i, 3, 107) % 10, true);
  }
  for (int i = 0; i < 12; ++i) {
    double cx = i * 1024.0 / 12 + 20 + Hash(i, 1, 109) % 40;
    double root = 700 + Ridge(cx, {{16, 4, 2.2}, {9, 11, 0.8}, {4, 23, 1.9}});
    tooth(cx, root, 30 + Hash(i, 2, 109) % 60, 9 + Hash(i, 3, 109) % 8, false);
  }
  // glowing crystal clusters on the floor and in the far wall, with halos
  const char* ramps[2] = {"s4.crystal", "s4.crystal2"};
  for (int i = 0; i < 10; ++i) {
    const Ramp& cr = c.P(ramps[i % 2]);
    double cx = i * 1024.0 / 10 + 30 + Hash(i, 1, 113) % 50;
    bool nearOne = i % 2 == 0;
    double base = nearOne ? 700 + Ridge(cx, {{16, 4, 2.2}, {9, 11, 0.8}, {4, 23, 1.9}}) : 480 + Hash(i, 2, 113) % 80;
    double scale = nearOne ? 1.6 : 1.0;
    for (int y = static_cast<int>(base - 90 * scale); y < base + 20; ++y)
      for (int x = static_cast<int>(cx - 80 * scale); x < cx + 80 * scale; ++x) {
        double d = std::hypot(x + 0.5 - cx, (y + 0.5 - base + 20 * scale) * 1.3) / scale;
        if (d < 60 && Bayer(Wrap(x), y) < (60 - d) / 110.0) img.Set(Wrap(x), y, cr[1]);
      }
    int n = 3 + static_cast<int>(Hash(i, 3, 113) % 3);
    for (int k = 0; k < n; ++k) {
      double off = (k - (n - 1) / 2.0) * 7 * scale;
      double h = (20 + Hash(i, k + 4, 113) % 26) * scale - std::fabs(off) * 0.8;
      Crystal(img, cr, cx + off, base + 2, h, (3.5 + (k % 2)) * scale, off * 0.015);
    }
  }
  return img;
}

// ---- the volcano: smoke, a burning cone and a lava sea ---------------------

Img Volcano(const Ctx& c) {
  Img img(W, H);
  const Ramp& sky = c.P("s5.sky");
  const Ramp& ash = c.P("s5.ash");
  const Ramp& rock = c.P("s5.rock");
  const Ramp& lava = c.P("s5.lava");
  Gradient(img, sky, 0, 700, 0, H, 0.3);
  // heavy ash clouds lit red from below
  for (int i = 0; i < 12; ++i) {
    double cx = std::fmod(i * 1024.0 / 12 + Hash(i, 2, 121) % 60, 1024.0);
    double cy = 50 + Hash(i, 3, 121) % 220;
    Puffs(img, ash, cx, cy, 0.9 + (Hash(i, 4, 121) % 60) / 100.0, 200 + i, true, 0.1);
  }
  // far jagged ridges
  for (int x = 0; x < W; ++x) {
    double top = 500 - Ridge(x, {{30, 3, 0.2}, {18, 8, 1.9}, {8, 19, 0.7}});
    for (int y = static_cast<int>(top); y < H; ++y) img.Set(x, y, Shade(rock, 0.3 + (y - top < 2 ? 0.2 : 0) - (y - top) * 0.0008, x, y));
  }
  // two volcano cones with glowing craters and lava running down
  for (int v = 0; v < 2; ++v) {
    double cx = v ? 760 : 250, peak = v ? 300 : 380, crater = v ? 34 : 26, foot = v ? 300 : 240;
    for (int x = static_cast<int>(cx - foot - 40); x < cx + foot + 40; ++x) {
      double d = std::fabs(x + 0.5 - cx);
      // concave flanks: steep under the crater, spreading out below
      double top = d < crater ? peak + 4 + (crater - d) * 0.15 : peak + 16 * std::sqrt(d - crater) + (d - crater) * 0.25;
      top += (Noise(x / 3, v, 123) - 0.5) * 4;
      for (int y = std::max(0, static_cast<int>(top)); y < H; ++y) {
        double lvl = 0.45 - 0.3 * (x + 0.5 - cx) / foot - (y - top) * 0.0008 + (Smooth(x, y * 2.0, 16, 125 + v) - 0.5) * 0.12;
        if (y - top < 2) lvl += 0.2;
        RGB col = Shade(rock, lvl, x, y, 0.2);
        // lava rivers: wavy lines down the flanks
        for (int k = -1; k <= 1; k += 2) {
          double t = std::max(0.0, y - peak), e = 2 * (std::sqrt(256 + t) - 16);
          double rx = cx + k * (crater * 0.4 + e * e * 0.45) + 5 * std::sin(y * 0.05 + v + k);
          double rw = 2.2 - (y - peak) * 0.003;
          if (rw > 0.6 && std::fabs(x + 0.5 - rx) < rw && y > top + 1) col = Shade(lava, 0.95 - (y - peak) * 0.002, x, y);
          else if (rw > 0.6 && std::fabs(x + 0.5 - rx) < rw + 1.5 && y > top + 1) col = lava[1];
        }
        img.Set(Wrap(x), y, col);
      }
      if (d < crater) {  // the crater's glow
        double rim = peak + 4 + (crater - d) * 0.15 + (Noise(x / 3, v, 123) - 0.5) * 4;
        for (int y = static_cast<int>(rim) - 3; y < rim + 2; ++y) img.Set(Wrap(x), y, Shade(lava, 0.95 - (y - rim + 3) * 0.1, x, y));
        for (int y = static_cast<int>(rim) - 40; y < rim - 3; ++y)
          if (Bayer(Wrap(x), y) < (y - rim + 40) / 120.0 * (1 - d / crater)) img.Set(Wrap(x), y, lava[1]);
      }
    }
    for (int k = 0; k < 4; ++k) Puffs(img, ash, cx + k * 10 - 15, peak - 40 - k * 45, 0.6 + k * 0.15, 300 + v * 10 + k, true, 0.15);
  }
  // a field of cooling lava: dark crust split by thin glowing cracks, with a
  // few open pools far off (kept dim, so no one takes it for the floor)
  for (int y = 690; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double n = Smooth(x, (y - 690) * 2.0, 64, 127);
      double m = Smooth(x * 2.0, (y - 690) * 5.0, 16, 129);
      RGB col = Shade(rock, 0.5 + (m - 0.5) * 0.4 - (y - 690) * 0.002, x, y);
      if (std::fabs(n - 0.5) < 0.008) col = lava[1];
      else if (std::fabs(n - 0.5) < 0.02) col = lava[0];
      if (n > 0.9) col = Shade(lava, 0.2 + (n - 0.9) * 3, x, y);
      img.Set(x, y, col);
    }
  for (int x = 0; x < W; ++x) img.Set(x, 690, rock[3]);
  // embers rising
  for (int i = 0; i < 180; ++i) {
    int x = static_cast<int>(Hash(i, 1, 131) % W), y = 200 + static_cast<int>(Hash(i, 2, 131) % 500);
    img.Set(x, y, Hash(i, 3, 131) % 3 ? lava[3] : lava[4]);
  }
  return img;
}

// Depth: the whole panorama softened (a small blur that melts the dither
// into smooth tone), drained of some colour and pulled towards the zone's
// air, so the ground in front of it stands apart in tone and in colour.
struct Air {
  RGB haze;       // the colour the distance fades into
  double top, bottom;  // how much of it, at the top and the bottom row
  double grey;    // how much colour is drained
  int soften;     // blur radius in pixels
};

// 64 steps a channel: the eye sees no bands in tones this soft, and the
// pictures pack far smaller for the browser's download.
RGB Quantize(RGB c) {
  auto q = [](int v) { return std::min(252, (v + 2) & ~3); };
  return {q(c.r), q(c.g), q(c.b)};
}

void Depth(Img& img, const Air& air) {
  // a box blur, wrapping left to right and clamped top and bottom
  const int r = air.soften;
  if (r > 0) {
    Img src = img;
    for (int pass = 0; pass < 2; ++pass) {
      const bool across = pass == 0;
      Img from = src;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          int s[3] = {0, 0, 0}, n = 0;
          for (int k = -r; k <= r; ++k) {
            RGB c = across ? from.At(Wrap(x + k), y) : from.At(x, std::clamp(y + k, 0, H - 1));
            s[0] += c.r, s[1] += c.g, s[2] += c.b, ++n;
          }
          src.Set(x, y, {s[0] / n, s[1] / n, s[2] / n});
        }
    }
    img = src;
  }
  for (int y = 0; y < H; ++y) {
    const double k = air.top + (air.bottom - air.top) * y / (H - 1.0);
    for (int x = 0; x < W; ++x) {
      RGB c = img.At(x, y);
      const int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
      c = Mix(c, {grey, grey, grey}, air.grey);
      img.Set(x, y, Quantize(Mix(c, air.haze, k)));
    }
  }
}

// One air per zone: the outdoor zones fade pale, the glacier's dawn and the
// interiors fade dark, away from the ground's own tone.
const Air kAir[6] = {
    {{236, 244, 255}, 0.45, 0.66, 0.12, 1},  // meadow: a pale summer haze
    {{255, 240, 222}, 0.35, 0.56, 0.15, 1},  // canyon: the heat's pale dust
    {{22, 24, 52}, 0.35, 0.45, 0.12, 1},     // glacier: the blue before sunrise
    {{44, 44, 46}, 0.30, 0.35, 0.40, 1},     // foundry: soot in the air
    {{20, 10, 50}, 0.25, 0.25, 0.30, 1},       // caves: the dark of the hall
    {{38, 12, 6}, 0.32, 0.40, 0.36, 1},      // volcano: smoke
};

}  // namespace

void BuildSkies(Ctx& c) {
  Img (*const draw[6])(const Ctx&) = {Meadow, Canyon, Glacier, Foundry, Caves, Volcano};
  for (int z = 0; z < 6; ++z) {
    Img sky = draw[z](c);
    Depth(sky, kAir[z]);
    std::string k = z == 0 ? "sky" : "sky" + std::to_string(z);
    // wholly opaque, written like the blue-masked pictures so that a pure
    // mask colour never turns up in them whichever mask they are loaded with
    c.AddPicture(k + "_tl.png", sky.Crop(0, 0, 512, 384), z != 0);
    c.AddPicture(k + "_tr.png", sky.Crop(512, 0, 512, 384), z != 0);
    c.AddPicture(k + "_bl.png", sky.Crop(0, 384, 512, 384), z != 0);
    c.AddPicture(k + "_br.png", sky.Crop(512, 384, 512, 384), z != 0);
    // the review sheets show each panorama whole instead
    for (size_t i = c.assets.size() - 4; i < c.assets.size(); ++i) c.assets[i].sheet = false;
  }
}

}  // namespace art
