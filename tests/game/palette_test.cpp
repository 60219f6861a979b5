// The colour presets: the four players' ring colours told apart under the
// three kinds of colour blindness (Machado et al.'s simulation at full
// severity, compared in CIEDE2000), and the recolouring that puts a preset
// on the pictures as loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fixture/headless.h"
#include "game/assets.h"
#include "game/palette.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

using vzp::GetImage;
using vzp::Image;

namespace {

struct Lab {
  double L, a, b;
};

double Linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
using Matrix = double[3][3];
const Matrix kSimulations[3] = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};
const char* const kSimulationNames[3] = {"protanopia", "deuteranopia", "tritanopia"};

// sRGB seen through a simulation, in CIELAB (D65).
Lab Seen(Rgb c, const Matrix& m) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double l[3];
  for (int i = 0; i < 3; ++i) l[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  const double X = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
  const double Y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
  const double Z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116.0 * f(Y) - 16.0, 500.0 * (f(X) - f(Y)), 200.0 * (f(Y) - f(Z))};
}

double Degrees(double r) { return r * 180.0 / M_PI; }
double Radians(double d) { return d * M_PI / 180.0; }

// CIEDE2000 (Sharma, Wu and Dalal's formulation).
double DeltaE2000(Lab x, Lab y) {
  const double C1 = std::hypot(x.a, x.b), C2 = std::hypot(y.a, y.b), Cb = (C1 + C2) / 2;
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * x.a, a2 = (1 + G) * y.a;
  const double C1p = std::hypot(a1, x.b), C2p = std::hypot(a2, y.b);
  auto hue = [](double b, double a) {
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = C1p == 0 ? 0 : hue(x.b, a1), h2 = C2p == 0 ? 0 : hue(y.b, a2);
  const double dL = y.L - x.L, dC = C2p - C1p;
  double dh = 0;
  if (C1p * C2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(C1p * C2p) * std::sin(Radians(dh / 2));
  const double Lb = (x.L + y.L) / 2, Cbp = (C1p + C2p) / 2;
  double hb = h1 + h2;
  if (C1p * C2p != 0) {
    if (std::fabs(h1 - h2) <= 180) hb = (h1 + h2) / 2;
    else hb = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(Radians(hb - 30)) + 0.24 * std::cos(Radians(2 * hb)) +
                   0.32 * std::cos(Radians(3 * hb + 6)) - 0.20 * std::cos(Radians(4 * hb - 63));
  const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double RC = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
  const double SL = 1 + 0.015 * std::pow(Lb - 50, 2) / std::sqrt(20 + std::pow(Lb - 50, 2));
  const double SC = 1 + 0.045 * Cbp, SH = 1 + 0.015 * Cbp * T;
  const double RT = -std::sin(Radians(2 * dTheta)) * RC;
  return std::sqrt(std::pow(dL / SL, 2) + std::pow(dC / SC, 2) + std::pow(dH / SH, 2) + RT * (dC / SC) * (dH / SH));
}

// The smallest difference between two of the four colours under one
// simulation, with the pair's figures written to `report`.
double WorstPair(const Rgb (&c)[4], int simulation, std::string& report) {
  double worst = 1e9;
  char line[96];
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      const double d = DeltaE2000(Seen(c[i], kSimulations[simulation]), Seen(c[j], kSimulations[simulation]));
      std::snprintf(line, sizeof line, " %d-%d %.1f", i + 1, j + 1, d);
      report += line;
      worst = std::min(worst, d);
    }
  return worst;
}

TEST(Palette, DeltaE2000MatchesPublishedPairs) {
  struct Pair {
    Lab x, y;
    double want;
  };
  // From Sharma, Wu and Dalal's test data.
  const Pair pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const Pair& p : pairs) EXPECT_NEAR(DeltaE2000(p.x, p.y), p.want, 1e-4);
}

class Presets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fixture::StartHeadless();
    char path[512];
    auto at = [&path](const char* name) {
      std::snprintf(path, sizeof path, "%s/Data/Graphics/%s", VZ_GAME_DIR, name);
      return path;
    };
    SetMaskColour(0, 255, 0);
    imgFace = LoadStrip(at("face.png"), 25, 20, 0, 4);
    const char* const heroes[4] = {"varko1.png", "varko2.png", "varko3.png", "varko4.png"};
    for (int p = 0; p < 4; ++p) imgPlayer[p] = LoadStrip(at(heroes[p]), 45, 47, 0, 66);
    SetMaskColour(0, 0, 255);
    imgRings = LoadStrip(at("rings.png"), 16, 16, 0, 36);
  }
  void TearDown() override { ApplyColourPreset(PRESET_STANDARD); }
};

Rgb ToRgb(uint32_t c) {
  return {static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255)};
}

// Each player's ring colour as drawn: the commonest opaque pixel of its
// first ring frame among those not the same in all four players' rings
// (the ring's body, what players see), and the brightest of them.
void RingColours(Rgb (&out)[4], Rgb (&brightest)[4]) {
  const Image* im = GetImage(imgRings);
  ASSERT_NE(im, nullptr);
  const size_t frame = static_cast<size_t>(im->width) * static_cast<size_t>(im->height);
  const uint32_t* loaded = ImageLoadedPixels(imgRings);
  for (int p = 0; p < 4; ++p) {
    std::map<uint32_t, int> counts;
    int best = 0, peak = -1;
    for (size_t i = 0; i < frame; ++i) {
      bool shared = true;
      for (int q = 0; q < 4; ++q)
        if ((loaded[4 * q * frame + i] & 0xFFFFFF) != (loaded[4 * p * frame + i] & 0xFFFFFF)) shared = false;
      const uint32_t c = im->pixels[4 * p * frame + i];
      if (shared || (c >> 24) < 128) continue;
      const int v = std::max({static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
                              static_cast<int>(c & 255)});
      if (v > peak) {
        peak = v;
        brightest[p] = ToRgb(c);
      }
      const int n = ++counts[c & 0xFFFFFF];
      if (n > best) {
        best = n;
        out[p] = ToRgb(c);
      }
    }
    ASSERT_GT(best, 0) << "player " << p + 1 << " has no colour of its own in rings.png";
  }
}

TEST_F(Presets, SafePresetsKeepEveryPairApartUnderEverySimulation) {
  for (int preset = PRESET_OKABE_ITO; preset < PRESET_COUNT; ++preset) {
    ApplyColourPreset(preset);
    Rgb rings[4], brightest[4];
    RingColours(rings, brightest);
    for (int p = 0; p < 4; ++p) {
      // The brightest of the recoloured rings is the preset's colour.
      const Rgb want = PresetColour(preset, p);
      EXPECT_NEAR(brightest[p].r, want.r, 1) << PresetName(preset) << " player " << p + 1;
      EXPECT_NEAR(brightest[p].g, want.g, 1) << PresetName(preset) << " player " << p + 1;
      EXPECT_NEAR(brightest[p].b, want.b, 1) << PresetName(preset) << " player " << p + 1;
    }
    for (int sim = 0; sim < 3; ++sim) {
      std::string report;
      const double worst = WorstPair(rings, sim, report);
      std::printf("%s, %s:%s\n", PresetName(preset), kSimulationNames[sim], report.c_str());
      EXPECT_GE(worst, 20.0) << PresetName(preset) << " under " << kSimulationNames[sim] << ":" << report;
    }
  }
}

TEST_F(Presets, TheStandardColoursFigures) {
  Rgb rings[4], brightest[4];
  RingColours(rings, brightest);
  for (int sim = 0; sim < 3; ++sim) {
    std::string report;
    const double worst = WorstPair(rings, sim, report);
    std::printf("standard, %s:%s (smallest %.1f)\n", kSimulationNames[sim], report.c_str(), worst);
  }
  for (int p = 0; p < 4; ++p) std::printf("standard ring %d: %d %d %d\n", p + 1, rings[p].r, rings[p].g, rings[p].b);
  // Seen normally the four are plainly different colours.
  const Matrix none = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_GT(DeltaE2000(Seen(rings[i], none), Seen(rings[j], none)), 10.0);
}

// What the recolouring leaves alone and what it changes, and that the
// standard preset brings back the pictures as loaded.
TEST_F(Presets, RecolouringKeepsSharedPixelsAlphaAndShapes) {
  const Image* hero = GetImage(imgPlayer[1]);
  ASSERT_NE(hero, nullptr);
  const std::vector<uint32_t> before = hero->pixels;
  const uint32_t* a = ImageLoadedPixels(imgPlayer[0]);
  const uint32_t* b = ImageLoadedPixels(imgPlayer[1]);
  ApplyColourPreset(PRESET_CONTRAST);
  size_t changed = 0, shared = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(hero->pixels[i] >> 24, before[i] >> 24) << "alpha of pixel " << i;
    if ((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF)) {
      bool same4 = true;
      for (int q = 2; q < 4; ++q)
        same4 = same4 && (ImageLoadedPixels(imgPlayer[q])[i] & 0xFFFFFF) == (a[i] & 0xFFFFFF);
      if (same4) {
        ++shared;
        EXPECT_EQ(hero->pixels[i], before[i]) << "shared pixel " << i;
      }
    }
    changed += hero->pixels[i] != before[i];
  }
  EXPECT_GT(changed, 0u);
  EXPECT_GT(shared, 0u);
  ApplyColourPreset(PRESET_STANDARD);
  EXPECT_EQ(GetImage(imgPlayer[1])->pixels, before);
}

TEST(Palette, RecolourPixelKeepsTheShareOfBrightness) {
  struct Case {
    uint32_t in;
    int body;
    Rgb to;
    uint32_t want;
  };
  const Case cases[] = {
      {0xFF2040C0u, 0xC0, {240, 228, 66}, 0xFFF0E442u},  // the peak becomes the colour itself
      {0xFF102060u, 0xC0, {240, 228, 66}, 0xFF787221u},  // half as bright: half the colour
      {0xFFFFFFFFu, 0x80, {0, 40, 140}, 0xFFFFFFFFu},    // a white highlight stays white
      {0xFFC0C0C0u, 0x80, {0, 40, 140}, 0xFF8094C5u},    // half way to white: half way there
      {0x80FF0000u, 0xFF, {0, 40, 140}, 0x8000288Cu},    // alpha kept
      {0xFF000000u, 0xC0, {240, 240, 240}, 0xFF000000u},  // black stays black
  };
  for (const Case& c : cases) EXPECT_EQ(RecolourPixel(c.in, c.body, c.to), c.want) << std::hex << c.in;
}

TEST(Palette, MarksFollowTheSettingOrASafePreset) {
  EXPECT_FALSE(OwnerMarksShown(MARKS_AUTO, PRESET_STANDARD));
  EXPECT_TRUE(OwnerMarksShown(MARKS_AUTO, PRESET_OKABE_ITO));
  EXPECT_TRUE(OwnerMarksShown(MARKS_ON, PRESET_STANDARD));
  EXPECT_FALSE(OwnerMarksShown(MARKS_OFF, PRESET_CONTRAST));
}

}  // namespace
