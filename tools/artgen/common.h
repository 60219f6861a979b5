// Shared by every part of the generator: the art sources it reads and the
// list of pictures it produces.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

using Glyph = std::vector<std::string>;  // rows of '.' and 'X'
using Font = std::map<std::string, Glyph>;

struct Asset {
  std::string file;  // name inside Data/Graphics
  Img img;
  int fw = 0, fh = 0, count = 1;
  bool blueMask = false;  // the tile, mask and ring pictures
  bool sheet = true;
};

struct Ctx {
  std::string artDir;
  std::map<std::string, Ramp> pal;
  Font menuFont, digitFont;
  std::vector<Asset> assets;

  const Ramp& P(const std::string& name) const;
  RGB C(const std::string& name, int i) const;
  // One row of frames, left to right.
  void AddStrip(const std::string& file, const std::vector<Img>& frames, bool blue = false);
  void AddPicture(const std::string& file, const Img& img, bool blue = false);
};

Font LoadFont(const std::string& path);
std::map<std::string, Ramp> LoadPalettes(const std::string& path);
// A base glyph drawn at scale (sx, sy) into a mask at (x, y).
void GlyphMask(Mask& m, const Glyph& g, int x, int y, int sx, int sy);
int GlyphWidth(const Glyph& g);

void BuildHeroes(Ctx& c);
void BuildEnemies(Ctx& c);
void BuildBoss(Ctx& c);
void BuildItems(Ctx& c);
void BuildTiles(Ctx& c);
void BuildSkies(Ctx& c);
void BuildScreens(Ctx& c);
// After the skies, items and tiles: it draws with them.
void BuildFrames(Ctx& c);

// The hero drawn at any size (title logo, faces): frame f of player p,
// scaled by an integer factor.
// Zone dress (see dress.cpp): looks 0-5 the zones, 6 the final level. A
// dressed frame has exactly the opaque pixels of the frame it dresses.
constexpr int kDressZones = 7;
Img Dress(const Ctx& c, const Img& frame, int zone);
// Every frame in every look, look-major: frame f of look z is z * n + f.
std::vector<Img> DressAll(const Ctx& c, const std::vector<Img>& frames);

Img HeroFrame(const Ctx& c, int player, int frame, int scale = 1);
Img HeroFace(const Ctx& c, int player);

}  // namespace art
