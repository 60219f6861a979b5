/*
 * Loads glyphs and colour ramps from text files and gathers finished pictures into the asset list
 * in Ctx. Colour lookups read the palette map there, and the Add methods append in call order. An
 * unreadable file or unknown palette name ends the program with status 1.
 */
#include "common.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art {

const Ramp& Ctx::P(const std::string& name) const {
  auto it = pal.find(name);
  if (it == pal.end()) {
    std::fprintf(stderr, "artgen: palette '%s' is missing\n", name.c_str());
    std::exit(1);
  }
  return it->second;
}
// A negative i counts from the end: in a ramp of 5, -1 gives entry 4. Anything outside -size to
// size - 1 is not checked.
RGB Ctx::C(const std::string& name, int i) const {
  const Ramp& r = P(name);
  if (i < 0) i += static_cast<int>(r.size());
  return r[static_cast<size_t>(i)];
}

// Needs at least one frame, since frame 0 sets the cell size; three 40-wide frames start at x 0,
// 40 and 80.
void Ctx::AddStrip(const std::string& file, const std::vector<Img>& frames, bool blue) {
  Asset a;
  a.file = file;
  a.fw = frames[0].w;
  a.fh = frames[0].h;
  a.count = static_cast<int>(frames.size());
  a.blueMask = blue;
  a.img = Img(a.fw * a.count, a.fh);
  for (int i = 0; i < a.count; ++i) a.img.Blit(frames[static_cast<size_t>(i)], i * a.fw, 0);
  assets.push_back(std::move(a));
}
void Ctx::AddPicture(const std::string& file, const Img& img, bool blue) {
  Asset a;
  a.file = file;
  a.img = img;
  a.fw = img.w;
  a.fh = img.h;
  a.blueMask = blue;
  assets.push_back(std::move(a));
}

Font LoadFont(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  Font f;
  std::string line, key;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '=') {
      key = line.substr(1);
      // A repeated key starts its glyph afresh.
      f[key] = {};
    } else if (!key.empty()) {
      f[key].push_back(line);
    }
  }
  return f;
}

std::map<std::string, Ramp> LoadPalettes(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "artgen: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::map<std::string, Ramp> p;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string name, tok;
    s >> name;
    Ramp r;
    while (s >> tok)
      if (tok[0] == '#') r.push_back(Hex(static_cast<uint32_t>(std::stoul(tok.substr(1), nullptr, 16))));
    // A name without colours is dropped, and a later line replaces an earlier one of the same
    // name.
    if (!name.empty() && !r.empty()) p[name] = r;
  }
  return p;
}

void GlyphMask(Mask& m, const Glyph& g, int x, int y, int sx, int sy) {
  for (size_t j = 0; j < g.size(); ++j)
    for (size_t i = 0; i < g[j].size(); ++i)
      if (g[j][i] == 'X')
        AddRect(m, x + static_cast<int>(i) * sx, y + static_cast<int>(j) * sy, sx, sy);
}
int GlyphWidth(const Glyph& g) {
  size_t w = 0;
  // Rows may differ in length, so the longest one counts.
  for (auto& r : g) w = std::max(w, r.size());
  return static_cast<int>(w);
}

}  // namespace art
