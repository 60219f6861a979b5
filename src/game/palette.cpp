#include "game/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/assets.h"
#include "game/extra_art.h"
#include "platform/platform.h"

namespace {

const char* const kNames[PRESET_COUNT] = {"standard", "okabe-ito", "contrast"};

// Each is the brightest of a player's colour (the rest are shades of it).
// Picked so that, as the rings show them, under protanopia, deuteranopia and tritanopia every pair
// of the four stays at least 20 apart in CIEDE2000 (tests/game/palette_test).
constexpr Rgb kColours[PRESET_COUNT][4] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // the pictures' own
    {{0, 114, 178}, {213, 94, 0}, {235, 245, 250}, {240, 228, 66}},
    {{100, 143, 255}, {254, 97, 0}, {240, 240, 240}, {0, 40, 140}},
};

int Brightness(uint32_t argb) {
  const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  return std::max({r, g, b});
}

// The same frames of the four players' versions: image[p] frames
// first[p] .. first[p] + count - 1. A pixel that differs between the
// versions is the player's colour.
struct Versions {
  int image[4];
  int first[4];
  int count;
};

void Recolour(const Versions& v, int preset, std::vector<uint32_t> out[4]) {
  const uint32_t* px[4];
  int w = 0, h = 0;
  for (int p = 0; p < 4; ++p) {
    px[p] = ImageLoadedPixels(v.image[p]);
    if (!px[p]) return;
    if (p == 0) {
      w = ImageWidth(v.image[p]);
      h = ImageHeight(v.image[p]);
    } else if (ImageWidth(v.image[p]) != w || ImageHeight(v.image[p]) != h) {
      return;  // not versions of one picture: left as they are
    }
  }
  const size_t frame = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (int p = 0; p < 4; ++p) {
    if (ImageFrames(v.image[p]) < v.first[p] + v.count) return;
    out[p].assign(px[p], px[p] + frame * static_cast<size_t>(ImageFrames(v.image[p])));
  }
  if (preset == PRESET_STANDARD) return;
  for (int f = 0; f < v.count; ++f) {
    const uint32_t* at[4];
    for (int p = 0; p < 4; ++p) at[p] = px[p] + frame * static_cast<size_t>(v.first[p] + f);
    auto own = [&](size_t i) {
      for (int q = 1; q < 4; ++q)
        if ((at[q][i] & 0xFFFFFFu) != (at[0][i] & 0xFFFFFFu)) return (at[0][i] >> 24) >= 128;
      return false;
    };
    // The brightest of each player's own pixels takes the colour itself.
    int peak[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < frame; ++i)
      if (own(i))
        for (int p = 0; p < 4; ++p) peak[p] = std::max(peak[p], Brightness(at[p][i]));
    for (size_t i = 0; i < frame; ++i) {
      if (!own(i)) continue;
      for (int p = 0; p < 4; ++p)
        out[p][frame * static_cast<size_t>(v.first[p] + f) + i] = RecolourPixel(at[p][i], peak[p], kColours[preset][p]);
    }
  }
}

}  // namespace

const char* PresetName(int preset) { return kNames[preset >= 0 && preset < PRESET_COUNT ? preset : 0]; }

int PresetFromName(const char* name) {
  for (int i = 0; i < PRESET_COUNT; ++i)
    if (name && !std::strcmp(name, kNames[i])) return i;
  return -1;
}

Rgb PresetColour(int preset, int player) {
  if (preset <= PRESET_STANDARD || preset >= PRESET_COUNT || player < 0 || player > 3) return {0, 0, 0};
  return kColours[preset][player];
}

uint32_t RecolourPixel(uint32_t argb, int peak, Rgb to) {
  const int v = Brightness(argb);
  peak = std::clamp(peak, 1, 255);
  auto channel = [v, peak](int c) {
    // Shades darken the colour; anything brighter than the peak goes
    // towards white.
    const int out = v <= peak ? c * v / peak : c + (255 - c) * (v - peak) / std::max(1, 255 - peak);
    return static_cast<uint32_t>(std::clamp(out, 0, 255));
  };
  return (argb & 0xFF000000u) | (channel(to.r) << 16) | (channel(to.g) << 8) | channel(to.b);
}

void ApplyColourPreset(int preset) {
  // The standard colours are the pictures as loaded: nothing to do until
  // another preset has been applied.
  static int applied = PRESET_STANDARD;
  if (preset == PRESET_STANDARD && applied == PRESET_STANDARD) return;
  applied = preset;
  if (!imgRings || !imgFace) return;
  std::vector<uint32_t> heroes[4], faces[4], rings[4];
  // The heroes: four pictures, frame for frame.
  Recolour({{imgPlayer[0], imgPlayer[1], imgPlayer[2], imgPlayer[3]}, {0, 0, 0, 0}, ImageFrames(imgPlayer[0])}, preset,
           heroes);
  for (int p = 0; p < 4; ++p)
    if (!heroes[p].empty()) RecolourImage(imgPlayer[p], heroes[p].data());
  // The faces, and the status display's ring badges: frame p is player p's.
  Recolour({{imgFace, imgFace, imgFace, imgFace}, {0, 1, 2, 3}, 1}, preset, faces);
  std::vector<uint32_t> badges[4];
  if (imgStatusRing) Recolour({{imgStatusRing, imgStatusRing, imgStatusRing, imgStatusRing}, {0, 1, 2, 3}, 1}, preset, badges);
  // The rings: frames 4p to 4p + 3 are player p's turning ring, and the
  // sparkles 16 + 4p on are theirs. One image holds them all, so the four
  // results are laid over each other, each player's frames from its own.
  Recolour({{imgRings, imgRings, imgRings, imgRings}, {0, 4, 8, 12}, 4}, preset, rings);
  std::vector<uint32_t> sparkles[4];
  Recolour({{imgRings, imgRings, imgRings, imgRings}, {16, 20, 24, 28}, 4}, preset, sparkles);
  // One picture holding the four: each player's frame from its own result.
  auto perPlayerFrames = [](int image, std::vector<uint32_t> (&from)[4]) {
    if (from[0].empty()) return;
    std::vector<uint32_t> all = from[0];
    const size_t frame = static_cast<size_t>(ImageWidth(image)) * static_cast<size_t>(ImageHeight(image));
    for (int p = 1; p < 4; ++p)
      std::copy(from[p].begin() + static_cast<std::ptrdiff_t>(frame * p),
                from[p].begin() + static_cast<std::ptrdiff_t>(frame * (p + 1)),
                all.begin() + static_cast<std::ptrdiff_t>(frame * p));
    RecolourImage(image, all.data());
  };
  perPlayerFrames(imgFace, faces);
  if (imgStatusRing) perPlayerFrames(imgStatusRing, badges);
  if (!rings[0].empty() && !sparkles[0].empty()) {
    std::vector<uint32_t> all = rings[0];
    const size_t frame = static_cast<size_t>(ImageWidth(imgRings)) * static_cast<size_t>(ImageHeight(imgRings));
    auto take = [&](const std::vector<uint32_t>& from, int firstFrame) {
      std::copy(from.begin() + static_cast<std::ptrdiff_t>(frame * firstFrame),
                from.begin() + static_cast<std::ptrdiff_t>(frame * (firstFrame + 4)),
                all.begin() + static_cast<std::ptrdiff_t>(frame * firstFrame));
    };
    for (int p = 0; p < 4; ++p) {
      take(rings[p], 4 * p);
      take(sparkles[p], 16 + 4 * p);
    }
    RecolourImage(imgRings, all.data());
  }
}

bool OwnerMarksShown(int marks, int preset) {
  return marks == MARKS_ON || (marks == MARKS_AUTO && preset != PRESET_STANDARD);
}
