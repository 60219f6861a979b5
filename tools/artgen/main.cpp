// artgen: draws every picture of the game from the sources in art/ and
// writes them as PNG files; with --sheets it writes contact sheets instead.
//   artgen ART_DIR OUT_DIR            the game's Data/Graphics pictures
//   artgen ART_DIR SHEET_DIR --sheets frame grids for review
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common.h"

using namespace art;

namespace {

// RGB PNG with fixed settings and no time chunk, so equal pixels give
// equal bytes.
bool WriteRgbPng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
  // Opening for writing creates no directories, so a missing output directory ends here with
  // false. rgb must hold w * h * 3 bytes, rows packed without padding.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point with a nonzero value, so a failure in any
  // png_ call below ends in this branch. It frees the structs and closes the file, but what was
  // already written stays on disk.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  // libpng chooses among these filters row by row; the average filter is left out. A change here
  // or in the compression level changes the bytes of the files even when the pixels are the same.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * w * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show up as a failing
  // fclose; that is why its result decides the return value.
  return std::fclose(f) == 0;
}

// Transparent pixels become the mask colour; an opaque pixel that happens
// to equal it is moved one step off so it stays opaque.
std::vector<uint8_t> ToMasked(const Img& img, bool blue) {
  std::vector<uint8_t> out(static_cast<size_t>(img.w) * img.h * 3);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      uint8_t* p = &out[(static_cast<size_t>(y) * img.w + x) * 3];
      // The mask is pure green, or pure blue when blue is set. The stored colour of a transparent
      // pixel is never read.
      if (!img.Opaque(x, y)) {
        p[0] = 0;
        p[1] = blue ? 0 : 255;
        p[2] = blue ? 255 : 0;
        continue;
      }
      RGB c = img.At(x, y);
      // Only the mask in use is avoided: with the green mask an opaque (0, 255, 0) becomes (0,
      // 254, 0), while pure blue passes unchanged.
      if (!blue && c.r == 0 && c.g == 255 && c.b == 0) c.g = 254;
      if (blue && c.r == 0 && c.g == 0 && c.b == 255) c.b = 254;
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
    }
  return out;
}

// Copies the stored colours without asking whether a pixel is opaque, unlike ToMasked. The contact
// sheets, scenes and screens go through here, so they carry no mask colour.
std::vector<uint8_t> ToRgb(const Img& img) {
  std::vector<uint8_t> out(static_cast<size_t>(img.w) * img.h * 3);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      RGB c = img.At(x, y);
      uint8_t* p = &out[(static_cast<size_t>(y) * img.w + x) * 3];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
    }
  return out;
}

// One frame scaled up over a checker that shows what is transparent.
void PutFrame(Img& sheet, const Img& src, int sx, int sy, int fw, int fh, int dx, int dy, int s) {
  // (sx, sy) is the frame's corner in src and (dx, dy) its corner on the sheet. The checker is
  // counted in source pixels from the frame corner, so its squares are 4 * s sheet pixels wide and
  // start afresh in each frame.
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) {
      bool op = src.Opaque(sx + x, sy + y);
      RGB c = op ? src.At(sx + x, sy + y) : ((((x / 4) + (y / 4)) & 1) ? RGB{96, 96, 112} : RGB{128, 128, 144});
      sheet.Rect(dx + x * s, dy + y * s, s, s, c);
    }
}

bool WriteSheet(const std::string& dir, const Asset& a) {
  int s = (a.fw <= 64 && a.fh <= 64) ? 4 : (a.fw <= 256 ? 2 : 1);
  int cols = a.count;
  int cellW = a.fw * s + 6, cellH = a.fh * s + 16;
  while (cols > 1 && cols * cellW > 1800) cols = (cols + 1) / 2;
  if (a.count == 42) cols = 21;  // animals: one facing per row
  if (a.count == 66) cols = 11;  // the hero: each facing fills three rows
  // zone dress: one look per row, the table's frames in order
  if (a.file.size() > 10 && a.file.compare(a.file.size() - 10, 10, "_zones.png") == 0) cols = a.count / kDressZones;
  int rows = (a.count + cols - 1) / cols;
  Img sheet(cols * cellW + 6, rows * cellH + 6);
  sheet.Fill({24, 24, 32});
  for (int i = 0; i < a.count; ++i) {
    int cx = 6 + (i % cols) * cellW, cy = 6 + (i / cols) * cellH;
    DrawTinyNumber(sheet, cx, cy, i, {255, 240, 120}, 2);
    PutFrame(sheet, a.img, i * a.fw, 0, a.fw, a.fh, cx, cy + 12, s);
    // grid marks at the frame border
    for (int x = -1; x <= a.fw * s; ++x) {
      sheet.Set(cx + x, cy + 11, {200, 60, 60});
      sheet.Set(cx + x, cy + 12 + a.fh * s, {200, 60, 60});
    }
    for (int y = -1; y <= a.fh * s; ++y) {
      sheet.Set(cx - 1, cy + 12 + y, {200, 60, 60});
      sheet.Set(cx + a.fw * s, cy + 12 + y, {200, 60, 60});
    }
  }
  std::string name = a.file.substr(0, a.file.size() - 4);
  return WriteRgbPng(dir + "/" + name + "_sheet.png", sheet.w, sheet.h, ToRgb(sheet));
}

// Each tile set as a row of its 20 tiles over the row of their masks.
bool WriteTileSheet(const std::string& dir, const Asset& tiles, const Asset& masks) {
  // A cell is 68 pixels and a set takes 2 * 68 + 14 = 150 rows, which makes the sheet 1368 x 1068.
  const int s = 2, cell = 32 * s + 4;
  Img sheet(20 * cell + 8, 7 * (2 * cell + 14) + 18);
  sheet.Fill({24, 24, 32});
  for (int t = 0; t < 20; ++t) DrawTinyNumber(sheet, 8 + t * cell, 4, t, {255, 240, 120}, 2);
  for (int set = 0; set < 7; ++set) {
    int y0 = 18 + set * (2 * cell + 14);
    for (int t = 0; t < 20; ++t) {
      // Both strips hold the sets one after another, 20 tiles each: tile 5 of set 2 is frame 45,
      // at x = 1440.
      int f = t + 20 * set;
      PutFrame(sheet, tiles.img, f * 32, 0, 32, 32, 6 + t * cell, y0, s);
      PutFrame(sheet, masks.img, f * 32, 0, 32, 32, 6 + t * cell, y0 + cell, s);
    }
  }
  return WriteRgbPng(dir + "/tilesets_sheet.png", sheet.w, sheet.h, ToRgb(sheet));
}

// Exact match on the file name, or null. The pointer goes into the vector, so it holds only as
// long as the vector isn't changed.
const Asset* Find(const std::vector<Asset>& all, const std::string& file) {
  for (const Asset& a : all)
    if (a.file == file) return &a;
  return nullptr;
}

// Draws one frame at 1x. A name that isn't found is skipped silently, so a misspelt one shows only
// as a gap in the picture.
void Put(Img& dst, const std::vector<Asset>& all, const std::string& file, int frame, int x, int y) {
  const Asset* a = Find(all, file);
  if (!a) return;
  // Frames count left to right, then down. With 3 frames to a row, frame 4 is the second one in
  // the second row. The frame number isn't checked against the asset's count.
  int cols = a->img.w / a->fw;
  dst.Blit(a->img.Crop((frame % cols) * a->fw, (frame / cols) * a->fh, a->fw, a->fh), x, y);
}

// A mock-up of a level corner in each tile set with the sprites on it, to
// judge how the pieces look together at 1x (and 2x).
bool WriteScenes(const std::string& dir, const std::vector<Asset>& all) {
  // kinds 0-9 as digits, 10-19 as a-j
  const char* kMap[15] = {
      "....................", "....................", "....................", "....................",
      "....................", "....................", "..............hij...", "....................",
      ".........bbc........", "....................", "..01112...0112......", "...5.5.....5.5......",
      "...5.5...........012", "...535..6....g.f6aaa", "1111d111a7889a11aaaa",
  };
  int failures = 0;
  for (int set = 0; set < 7; ++set) {
    Img scene(640, 480);
    // sky: the bottom of the zone's panorama, as a camera at the floor sees it
    const std::string sky = set == 0 || set == 6 ? "sky" : "sky" + std::to_string(set);
    for (int q = 0; q < 2; ++q) {
      Put(scene, all, sky + "_tl.png", 0, q * 1024 - 200, -288);
      Put(scene, all, sky + "_tr.png", 0, q * 1024 - 200 + 512, -288);
      Put(scene, all, sky + "_bl.png", 0, q * 1024 - 200, 96);
      Put(scene, all, sky + "_br.png", 0, q * 1024 - 200 + 512, 96);
    }
    for (int r = 0; r < 15; ++r)
      for (int col = 0; col < 20; ++col)
        if (kMap[r][col] != '.') {
          char ch = kMap[r][col];
          int kind = ch <= '9' ? ch - '0' : ch - 'a' + 10;
          Put(scene, all, "tileset.png", kind + 20 * set, col * 32, r * 32);
        }
    for (int i = 0; i < 5; ++i) Put(scene, all, "rings.png", (i % 4) * 4 + i % 4, 80 + i * 24, 290);
    for (int i = 0; i < 4; ++i) Put(scene, all, "rings.png", 4 * i + (i + set) % 4, 300 + i * 32, 220);
    Put(scene, all, "varko1.png", 33, 20, 448 - 45);
    Put(scene, all, "varko2.png", 40 + set % 6, 440, 448 - 45);
    Put(scene, all, "varko3.png", 21 + set % 5, 150, 320 - 45);
    Put(scene, all, "varko4.png", 29 + set % 2, 160 + 12, 448 - 45);
    Put(scene, all, "enemy1.png", set % 4, 500, 448 - 30);
    Put(scene, all, "enemy3.png", 4 + set % 3, 576 - 48, 384 - 32 + 0);
    Put(scene, all, "enemy8.png", 2 + set % 2, 360, 60);
    Put(scene, all, "enemy7.png", 4, 590, 0);
    Put(scene, all, "enemy9.png", set % 3, 40, 120);
    Put(scene, all, "animals.png", 3 * (set % 7) + 1, 250, 448 - 30 + 3);
    Put(scene, all, "explode.png", set % 5, 380, 130);
    if (set == 0 || set == 5) {
      // the boss in his zone's trim, whole in the meadow, badly hurt in the
      // volcano (cracks, smoke), his shadow on the ledge below
      Put(scene, all, "morbaxshadow.png", 2, 220, 256 - 5);
      Put(scene, all, "morbaxspike.png", 0, 220 + 22, 20 + 55);
      Put(scene, all, "morbaxship_zones.png", 2 * set, 220, 20);
      if (set == 5) Put(scene, all, "morbaxcracks.png", 2, 220, 20);
      Put(scene, all, "morbaxflame.png", set % 3, 220 + 56, 20 + 32);
      for (int k = 0; k < 3; ++k) Put(scene, all, "morbaxsmoke.png", 4 + k, 220 + 64 + 8 * k, 20 + 28 - 2 * k);
      Put(scene, all, "morbax.png", set == 0 ? 5 : 3, 220, 20);
      if (set == 5)
        for (int k = 0; k < 4; ++k) Put(scene, all, "morbaxsmoke.png", k, 220 + 10 + 12 * k, 20 + 20 - 9 * k);
    }
    // status display
    Put(scene, all, "face.png", 0, 4, 4);
    Put(scene, all, "numfont.png", 10, 30, 13);
    Put(scene, all, "numfont.png", 3, 38, 13);
    Put(scene, all, "rings.png", 0, 18, 27);
    Put(scene, all, "numfont.png", 4, 38, 30);
    Put(scene, all, "numfont.png", 2, 46, 30);
    Put(scene, all, "time.png", 0, 281, 13);
    Put(scene, all, "numfont.png", 0, 321, 13);
    Put(scene, all, "numfont.png", 1, 329, 13);
    Put(scene, all, "numfont.png", 11, 337, 13);
    Put(scene, all, "numfont.png", 2, 345, 13);
    Put(scene, all, "numfont.png", 7, 353, 13);
    if (set < 6) {
      Put(scene, all, "circle.png", 0, 358, 168);
      const int corr[6] = {-7, -35, 0, -15, -8, 0};
      Put(scene, all, "levelname.png", set, 226 + corr[set], 180);
      Put(scene, all, "numfontbig.png", set + 1, 358 + 34, 198);
    }
    std::string name = dir + "/scene" + std::to_string(set) + ".png";
    if (!WriteRgbPng(name, scene.w, scene.h, ToRgb(scene))) ++failures;
  }
  return failures == 0;
}

// The menu font laid out with the game's advance table.
void MenuText(Img& dst, const std::vector<Asset>& all, const std::string& text, int x, int y) {
  static const int adv[31] = {16, 16, 16, 16, 15, 15, 16, 16, 8, 15, 16, 15, 20, 15, 16, 15,
                              16, 16, 14, 16, 16, 16, 20, 16, 16, 15, 15, 16, 16, 7, 7};
  int p = 0;
  // An x of -1 asks for centring, reckoned at 15 pixels a character whatever the real advances
  // are. "PRESS JUMP" gives p = 245, and as the -1 is still added the first glyph lands at 244.
  if (x == -1) p = (640 - 15 * static_cast<int>(text.size())) / 2;
  for (char ch : text) {
    if (ch == ' ') {
      p += 16;
      continue;
    }
    // Glyphs follow the character codes from 'A' (0) to '_' (30), so '[' picks frame 26 and '^'
    // frame 29. Anything else, lower case included, is dropped without moving the pen.
    int g = ch - 65;
    if (g < 0 || g > 30) continue;
    Put(dst, all, "menufont.png", g, x + p, y);
    p += adv[g];
  }
}

// Each zone's panorama whole, as the four quarters join.
bool WritePanoramas(const std::string& dir, const std::vector<Asset>& all) {
  int failures = 0;
  // Zone 0 uses the plain "sky" name and the others add their number. A failed write is counted
  // and the loop goes on.
  for (int z = 0; z < 6; ++z) {
    const std::string sky = z == 0 ? "sky" : "sky" + std::to_string(z);
    Img p(1024, 768);
    Put(p, all, sky + "_tl.png", 0, 0, 0);
    Put(p, all, sky + "_tr.png", 0, 512, 0);
    Put(p, all, sky + "_bl.png", 0, 0, 384);
    Put(p, all, sky + "_br.png", 0, 512, 384);
    if (!WriteRgbPng(dir + "/panorama" + std::to_string(z) + ".png", p.w, p.h, ToRgb(p))) ++failures;
  }
  return failures == 0;
}

bool WriteScreens(const std::string& dir, const std::vector<Asset>& all) {
  Img title(640, 480);
  title.Fill({0, 0, 0});
  Put(title, all, "titlelogo.png", 0, 12, 100);
  MenuText(title, all, "PRESS JUMP", -1, 370);
  MenuText(title, all, "VARKO ZEEL TEAM [\\[^", 136, 460);
  MenuText(title, all, "ONE", 59, 10);
  MenuText(title, all, "READY", 59 + 15, 28);
  MenuText(title, all, "TWO", 59 + 120, 10);
  MenuText(title, all, "WAITING", 59 + 127, 28);
  Img splash(640, 480);
  splash.Fill({0, 0, 0});
  Put(splash, all, "bronnmere.png", 0, 200, 177);
  MenuText(splash, all, "PREVIOUS GAME SAVE LOADED", -1, 300);
  Put(splash, all, "pause.png", 0, 249, 40);
  Put(splash, all, "pause.png", 1, 249, 70);
  // Starts at x = 284; steps of 14 leave 2 pixels between the 12 pixel gems.
  for (int i = 0; i < 6; ++i) Put(splash, all, "emeralds.png", i, 14 * i + (640 - 72) / 2, 420);
  bool ok = WriteRgbPng(dir + "/screen_title.png", 640, 480, ToRgb(title));
  // The write stands left of && ok so that the second screen is written even when the first one
  // failed.
  return WriteRgbPng(dir + "/screen_splash.png", 640, 480, ToRgb(splash)) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: artgen ART_DIR OUT_DIR [--sheets]\n");
    return 2;
  }
  bool sheets = argc > 3 && std::strcmp(argv[3], "--sheets") == 0;
  Ctx c;
  c.artDir = argv[1];
  c.pal = LoadPalettes(c.artDir + "/palettes.txt");
  c.menuFont = LoadFont(c.artDir + "/font_menu.txt");
  c.digitFont = LoadFont(c.artDir + "/font_digits.txt");
  BuildHeroes(c);
  BuildEnemies(c);
  BuildBoss(c);
  BuildItems(c);
  BuildTiles(c);
  gBand = 0.18;
  BuildSkies(c);
  BuildScreens(c);
  BuildFrames(c);
  std::string out = argv[2];
  int failures = 0;
  const Asset* tiles = nullptr;
  const Asset* masks = nullptr;
  for (const Asset& a : c.assets) {
    if (a.file == "tileset.png") tiles = &a;
    if (a.file == "tiledetect.png") masks = &a;
    bool ok = sheets ? (a.sheet ? WriteSheet(out, a) : true)
                     : WriteRgbPng(out + "/" + a.file, a.img.w, a.img.h, ToMasked(a.img, a.blueMask));
    if (!ok) {
      std::fprintf(stderr, "artgen: could not write %s\n", a.file.c_str());
      ++failures;
    }
  }
  if (sheets && tiles && masks && !WriteTileSheet(out, *tiles, *masks)) ++failures;
  if (sheets && !WriteScenes(out, c.assets)) ++failures;
  if (sheets && !WriteScreens(out, c.assets)) ++failures;
  if (sheets && !WritePanoramas(out, c.assets)) ++failures;
  return failures ? 1 : 0;
}
