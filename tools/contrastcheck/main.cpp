// contrastcheck: measures how well the ground stands apart from the
// background in 1024 x 768 screenshots of play. Over every flat platform
// cell (kinds 0-2) with open background above it:
//   body  the CIELAB colour difference (dE*ab) between the mean colour of
//         the tile's cell and that of the four background rows just above
//         it, and just below it where the cell below is open too;
//   edge  the lightness difference |dL*| between the tile's top four rows
//         and the four background rows above.
// The figures of a level are the medians over its cells.
//
//   contrastcheck [--check BODY EDGE] LEVEL:SHOT.png:STATE.json ...
// STATE.json is the game's --dump-state of the same frame (its levelMap).
// With --check it exits 1 when a level's body or edge median is below the
// given figures.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kW = 1024, kH = 768, kCols = 32, kRows = 24;

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

bool LoadPng(const std::string& path, Shot& s) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  s.w = static_cast<int>(img.width);
  s.h = static_cast<int>(img.height);
  s.rgb.resize(PNG_IMAGE_SIZE(img));
  return png_image_finish_read(&img, nullptr, s.rgb.data(), 0, nullptr) != 0;
}

// The "levelMap" array of a state dump: 768 integers.
bool LoadMap(const std::string& path, std::vector<int>& map) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const size_t at = text.find("\"levelMap\":[");
  if (at == std::string::npos) return false;
  const char* p = text.c_str() + at + 12;
  map.clear();
  while (*p && *p != ']' && map.size() < static_cast<size_t>(kCols * kRows)) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p) return false;
    map.push_back(static_cast<int>(v));
    p = end;
    if (*p == ',') ++p;
  }
  return map.size() == static_cast<size_t>(kCols * kRows);
}

struct Lab {
  double L = 0, a = 0, b = 0;
};

double Linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116.0; }

// sRGB to CIELAB under D65.
Lab ToLab(double r, double g, double b) {
  const double R = Linear(r), G = Linear(g), B = Linear(b);
  const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
  const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
  const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
  const double fx = LabF(X), fy = LabF(Y), fz = LabF(Z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Mean colour of a rectangle, as Lab of the mean sRGB value (the colour the
// eye averages a small patch to).
Lab MeanLab(const Shot& s, int x0, int y0, int w, int h) {
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(s.h, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(s.w, x0 + w); ++x) {
      const uint8_t* p = &s.rgb[(static_cast<size_t>(y) * s.w + x) * 3];
      for (int k = 0; k < 3; ++k) sum[k] += p[k];
      ++n;
    }
  if (n == 0) return {};
  return ToLab(sum[0] / n, sum[1] / n, sum[2] / n);
}

double DeltaE(const Lab& p, const Lab& q) { return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool FlatPlatform(int kind) { return kind >= 0 && kind <= 2; }

struct Figures {
  double body = 0, edge = 0;
  double topL = 0, aboveL = 0;  // the lightness of each side of the edge
  int cells = 0;
};

Figures Measure(const Shot& s, const std::vector<int>& map) {
  std::vector<double> body, edge, topL, aboveL;
  int cells = 0;
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (!FlatPlatform(map[static_cast<size_t>(c + kCols * r)])) continue;
      if (map[static_cast<size_t>(c + kCols * (r - 1))] != -1) continue;
      ++cells;
      const int x = 32 * c, y = 32 * r;
      const Lab cell = MeanLab(s, x, y, 32, 32);
      const Lab above = MeanLab(s, x, y - 4, 32, 4);
      body.push_back(DeltaE(cell, above));
      if (r + 1 < kRows && map[static_cast<size_t>(c + kCols * (r + 1))] == -1)
        body.push_back(DeltaE(cell, MeanLab(s, x, y + 32, 32, 4)));
      const Lab top = MeanLab(s, x, y, 32, 4);
      edge.push_back(std::fabs(top.L - above.L));
      topL.push_back(top.L);
      aboveL.push_back(above.L);
    }
  return {Median(body), Median(edge), Median(topL), Median(aboveL), cells};
}

}  // namespace

int main(int argc, char** argv) {
  double needBody = -1, needEdge = -1;
  int first = 1;
  if (argc > 3 && std::strcmp(argv[1], "--check") == 0) {
    needBody = std::atof(argv[2]);
    needEdge = std::atof(argv[3]);
    first = 4;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: contrastcheck [--check BODY EDGE] LEVEL:SHOT.png:STATE.json ...\n");
    return 2;
  }
  static const char* const kZones[6] = {"meadow", "canyon", "glacier", "foundry", "caves", "volcano"};
  std::printf("%-8s %5s %6s %7s %7s %7s %7s\n", "zone", "level", "cells", "body", "edge", "top L", "above L");
  int misses = 0;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t a = arg.find(':'), b = arg.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) {
      std::fprintf(stderr, "contrastcheck: %s is not LEVEL:SHOT:STATE\n", argv[i]);
      return 2;
    }
    const int level = std::atoi(arg.substr(0, a).c_str());
    Shot shot;
    std::vector<int> map;
    if (!LoadPng(arg.substr(a + 1, b - a - 1), shot) || shot.w != kW || shot.h != kH) {
      std::fprintf(stderr, "contrastcheck: %s is no 1024 x 768 PNG\n", arg.substr(a + 1, b - a - 1).c_str());
      return 2;
    }
    if (!LoadMap(arg.substr(b + 1), map)) {
      std::fprintf(stderr, "contrastcheck: no level map in %s\n", arg.substr(b + 1).c_str());
      return 2;
    }
    const Figures f = Measure(shot, map);
    const int zone = std::clamp((level - 1) / 10, 0, 5);
    const bool miss = needBody >= 0 && (f.cells == 0 || f.body < needBody || f.edge < needEdge);
    misses += miss;
    std::printf("%-8s %5d %6d %7.1f %7.1f %7.1f %7.1f%s\n", kZones[zone], level, f.cells, f.body, f.edge, f.topL, f.aboveL,
                miss ? "  MISSED" : "");
  }
  if (needBody >= 0)
    std::printf("goal: body >= %.0f, edge >= %.0f: %s\n", needBody, needEdge, misses ? "missed" : "met");
  return misses ? 1 : 0;
}
