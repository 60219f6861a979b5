// Checks the generated pictures against what the game's code relies on:
// sizes and frame grids, mask colours, the hero's foot row and centre
// column, the walkers' foot rows, the tile masks, the seamless sky.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kDir = std::string(VZ_GAME_DIR) + "/Data/Graphics/";

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool ok = false;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

Picture Load(const std::string& name) {
  Picture pic;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, (kDir + name).c_str())) return pic;
  img.format = PNG_FORMAT_RGB;
  pic.w = static_cast<int>(img.width);
  pic.h = static_cast<int>(img.height);
  pic.rgb.resize(PNG_IMAGE_SIZE(img));
  pic.ok = png_image_finish_read(&img, nullptr, pic.rgb.data(), 0, nullptr) != 0;
  return pic;
}

constexpr uint32_t kGreen = 0x00FF00, kBlue = 0x0000FF;

struct Strip {
  const char* file;
  int fw, fh, count;  // fw 0: a whole picture
  bool blue;
};

const Strip kStrips[] = {
    {"varko1.png", 45, 47, 66, false},     {"varko2.png", 45, 47, 66, false},   {"varko3.png", 45, 47, 66, false},
    {"varko4.png", 45, 47, 66, false},     {"enemy1.png", 40, 30, 8, false},    {"enemy2.png", 28, 36, 4, false},
    {"enemy3.png", 48, 32, 8, false},      {"enemy4.png", 40, 40, 8, false},    {"enemy5.png", 58, 32, 16, false},
    {"enemy6.png", 30, 32, 4, false},      {"enemy7.png", 35, 38, 10, false},   {"enemy8.png", 46, 35, 8, false},
    {"enemy9.png", 54, 22, 6, false},      {"morbaxship.png", 64, 56, 2, false}, {"morbax.png", 64, 22, 14, false},
    {"morbaxflame.png", 21, 11, 6, false}, {"morbaxspike.png", 0, 0, 1, false}, {"detect1x1.png", 0, 0, 1, false},
    {"numfont.png", 7, 11, 12, false},     {"face.png", 25, 20, 4, false},      {"pause.png", 142, 16, 2, false},
    {"fireball.png", 12, 12, 2, false},    {"explode.png", 38, 32, 5, false},   {"animals.png", 30, 30, 42, false},
    {"sky_tl.png", 0, 0, 1, false},        {"sky_tr.png", 0, 0, 1, false},      {"sky_bl.png", 0, 0, 1, false},
    {"sky_br.png", 0, 0, 1, false},        {"time.png", 0, 0, 1, false},        {"split.png", 0, 0, 1, false},
    {"split2.png", 0, 0, 1, false},        {"levelname.png", 166, 16, 7, false}, {"circle.png", 0, 0, 1, false},
    {"numfontbig.png", 15, 23, 10, false}, {"emeralds.png", 12, 12, 6, false},  {"bronnmere.png", 0, 0, 1, false},
    {"titlelogo.png", 0, 0, 1, false},     {"menufont.png", 20, 16, 31, false}, {"tileset.png", 32, 32, 140, true},
    {"tiledetect.png", 32, 32, 140, true}, {"rings.png", 16, 16, 36, true},     {"detectring.png", 0, 0, 1, true},
    // the zones' own panoramas, loaded after the table's pictures
    {"sky1_tl.png", 0, 0, 1, true}, {"sky1_tr.png", 0, 0, 1, true}, {"sky1_bl.png", 0, 0, 1, true}, {"sky1_br.png", 0, 0, 1, true},
    {"sky2_tl.png", 0, 0, 1, true}, {"sky2_tr.png", 0, 0, 1, true}, {"sky2_bl.png", 0, 0, 1, true}, {"sky2_br.png", 0, 0, 1, true},
    {"sky3_tl.png", 0, 0, 1, true}, {"sky3_tr.png", 0, 0, 1, true}, {"sky3_bl.png", 0, 0, 1, true}, {"sky3_br.png", 0, 0, 1, true},
    {"sky4_tl.png", 0, 0, 1, true}, {"sky4_tr.png", 0, 0, 1, true}, {"sky4_bl.png", 0, 0, 1, true}, {"sky4_br.png", 0, 0, 1, true},
    {"sky5_tl.png", 0, 0, 1, true}, {"sky5_tr.png", 0, 0, 1, true}, {"sky5_bl.png", 0, 0, 1, true}, {"sky5_br.png", 0, 0, 1, true},
};

// Frame f of a strip cut left to right, then down.
struct Frame {
  const Picture* p;
  int x0, y0, w, h;
  uint32_t mask;
  bool Opaque(int x, int y) const { return p->At(x0 + x, y0 + y) != mask; }
  int LowestRow() const {
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x)
        if (Opaque(x, y)) return y;
    return -1;
  }
  bool ColumnHasInk(int x) const {
    for (int y = 0; y < h; ++y)
      if (Opaque(x, y)) return true;
    return false;
  }
  int RightmostColumn() const {
    for (int x = w - 1; x >= 0; --x)
      if (ColumnHasInk(x)) return x;
    return -1;
  }
  int OpaqueCount() const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += Opaque(x, y);
    return n;
  }
};

Frame FrameOf(const Picture& p, int fw, int fh, int f, bool blue) {
  int cols = p.w / fw;
  return {&p, (f % cols) * fw, (f / cols) * fh, fw, fh, blue ? kBlue : kGreen};
}

class Pictures : public ::testing::TestWithParam<Strip> {};

TEST_P(Pictures, ExistWithTheirFrameGridAndMaskColour) {
  const Strip& s = GetParam();
  Picture p = Load(s.file);
  ASSERT_TRUE(p.ok) << s.file;
  if (s.fw > 0) {
    EXPECT_EQ(p.w % s.fw, 0) << s.file;
    EXPECT_EQ(p.h % s.fh, 0) << s.file;
    EXPECT_EQ((p.w / s.fw) * (p.h / s.fh), s.count) << s.file;
  }
  // The other mask colour never appears: it would mean the picture was
  // keyed with the wrong one.
  uint32_t other = s.blue ? kGreen : kBlue;
  int others = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) others += p.At(x, y) == other;
  EXPECT_EQ(others, 0) << s.file;
  // Every frame that is drawn has something to show and to collide with
  // (the collision masks are never drawn, and kind 5's mask is empty).
  if (std::string(s.file) == "tiledetect.png") return;
  int fw = s.fw ? s.fw : p.w, fh = s.fh ? s.fh : p.h;
  for (int f = 0; f < s.count; ++f)
    EXPECT_GT(FrameOf(p, fw, fh, f, s.blue).OpaqueCount(), 0) << s.file << " frame " << f;
}

INSTANTIATE_TEST_SUITE_P(ImageTable, Pictures, ::testing::ValuesIn(kStrips),
                         [](const ::testing::TestParamInfo<Strip>& i) {
                           std::string n = i.param.file;
                           n = n.substr(0, n.size() - 4);
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Pictures, WholePicturesHaveTheSizesTheScreensUse) {
  struct Size {
    const char* file;
    int minW, maxW, minH, maxH;
  };
  const Size sizes[] = {
      {"detect1x1.png", 1, 1, 1, 1},      {"sky_tl.png", 512, 512, 384, 384}, {"sky_tr.png", 512, 512, 384, 384},
      {"sky_bl.png", 512, 512, 384, 384}, {"sky_br.png", 512, 512, 384, 384}, {"titlelogo.png", 200, 616, 60, 260},
      {"bronnmere.png", 240, 240, 40, 300}, {"morbaxspike.png", 12, 12, 10, 60}, {"circle.png", 76, 92, 76, 92},
      {"time.png", 16, 40, 8, 14},        {"split.png", 640, 640, 1, 6},      {"split2.png", 1, 6, 480, 480},
      {"detectring.png", 8, 16, 8, 16},
  };
  for (const Size& s : sizes) {
    Picture p = Load(s.file);
    ASSERT_TRUE(p.ok) << s.file;
    EXPECT_GE(p.w, s.minW) << s.file;
    EXPECT_LE(p.w, s.maxW) << s.file;
    EXPECT_GE(p.h, s.minH) << s.file;
    EXPECT_LE(p.h, s.maxH) << s.file;
  }
  Picture probe = Load("detect1x1.png");
  ASSERT_TRUE(probe.ok);
  EXPECT_NE(probe.At(0, 0), kGreen);
}

// Standing, idle, looking, running, sprinting, pushing, rolling, skidding
// and teetering frames touch the ground at row 44 and cover column 22.
TEST(Hero, GroundFramesStandOnRow44AtColumn22) {
  for (int p = 1; p <= 4; ++p) {
    Picture pic = Load("varko" + std::to_string(p) + ".png");
    ASSERT_TRUE(pic.ok);
    for (int facing : {0, 33})
      for (int f = 0; f <= 30; ++f) {
        if (f == 26) continue;  // sprung: in the air
        Frame fr = FrameOf(pic, 45, 47, f + facing, false);
        EXPECT_EQ(fr.LowestRow(), 44) << "varko" << p << " frame " << f + facing;
        EXPECT_TRUE(fr.ColumnHasInk(22)) << "varko" << p << " frame " << f + facing;
      }
  }
}

// No pose is cut off by the sides of its 45-pixel frame.
TEST(Hero, NoPoseTouchesTheFrameSides) {
  for (int p = 1; p <= 4; ++p) {
    Picture pic = Load("varko" + std::to_string(p) + ".png");
    ASSERT_TRUE(pic.ok);
    for (int f = 0; f < 66; ++f) {
      Frame fr = FrameOf(pic, 45, 47, f, false);
      EXPECT_FALSE(fr.ColumnHasInk(0)) << "varko" << p << " frame " << f;
      EXPECT_FALSE(fr.ColumnHasInk(44)) << "varko" << p << " frame " << f;
    }
  }
}

// The rolled-up hero is ringed by a near-black outline with a light rim
// inside it, so a ball never melts into a background of its own colour.
TEST(Hero, BallsAreRingedDarkWithALightRimInside) {
  for (int p = 1; p <= 4; ++p) {
    Picture pic = Load("varko" + std::to_string(p) + ".png");
    ASSERT_TRUE(pic.ok);
    for (int f = 21; f <= 25; ++f) {
      Frame fr = FrameOf(pic, 45, 47, f, false);
      int edge = 0, darkEdge = 0, light = 0;
      for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 45; ++x) {
          if (!fr.Opaque(x, y)) continue;
          uint32_t c = pic.At(fr.x0 + x, fr.y0 + y);
          double luma = 0.3 * ((c >> 16) & 255) + 0.59 * ((c >> 8) & 255) + 0.11 * (c & 255);
          bool outer = !fr.Opaque(x - 1, y) || !fr.Opaque(x + 1, y) || !fr.Opaque(x, y - 1) || !fr.Opaque(x, y + 1);
          if (outer) {
            ++edge;
            darkEdge += luma < 40;
          } else if (luma > 110) {
            ++light;
          }
        }
      EXPECT_EQ(darkEdge, edge) << "varko" << p << " frame " << f;
      EXPECT_GT(light, 20) << "varko" << p << " frame " << f;
    }
  }
}

// Average colour of the opaque pixels of one frame (leaving out the
// near-black outline when asked).
void MeanColour(const Frame& f, double out[3], bool withoutOutline = false) {
  double s[3] = {0, 0, 0};
  int n = 0;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x)
      if (f.Opaque(x, y)) {
        uint32_t c = f.p->At(f.x0 + x, f.y0 + y);
        if (withoutOutline && 0.3 * ((c >> 16) & 255) + 0.59 * ((c >> 8) & 255) + 0.11 * (c & 255) < 40) continue;
        s[0] += (c >> 16) & 255;
        s[1] += (c >> 8) & 255;
        s[2] += c & 255;
        ++n;
      }
  for (int i = 0; i < 3; ++i) out[i] = n ? s[i] / n : 0;
}

double Dist(const double a[3], const double b[3]) {
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

// Each player's rings are closest in colour to that player's own hero, and
// the four heroes are told apart by colour.
TEST(Hero, RingColoursMatchTheFourHeroes) {
  Picture rings = Load("rings.png");
  ASSERT_TRUE(rings.ok);
  double hero[4][3], ring[4][3];
  for (int p = 0; p < 4; ++p) {
    Picture pic = Load("varko" + std::to_string(p + 1) + ".png");
    ASSERT_TRUE(pic.ok);
    MeanColour(FrameOf(pic, 45, 47, 21, false), hero[p], true);  // the ball is all shell
    MeanColour(FrameOf(rings, 16, 16, 4 * p, true), ring[p], true);
  }
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) {
      if (q == p) continue;
      EXPECT_LT(Dist(ring[p], hero[p]), Dist(ring[p], hero[q])) << "ring " << p << " vs hero " << q;
      EXPECT_GT(Dist(hero[p], hero[q]), 40.0 * 40.0) << "heroes " << p << " and " << q << " look alike";
    }
}

// Walkers stand with their foot row on the ground the probe tests: the
// lowest body row is the probe's dy, in every walking frame.
TEST(Enemies, WalkersFeetMeetTheGroundProbe) {
  struct Walker {
    const char* file;
    int fw, fh, count, footRow;
  };
  const Walker walkers[] = {{"enemy1.png", 40, 30, 8, 29}, {"enemy2.png", 28, 36, 4, 35}, {"enemy3.png", 48, 32, 8, 31},
                            {"enemy4.png", 40, 40, 8, 39}, {"enemy5.png", 58, 32, 16, 27}};
  for (const Walker& w : walkers) {
    Picture p = Load(w.file);
    ASSERT_TRUE(p.ok) << w.file;
    for (int f = 0; f < w.count; ++f) EXPECT_EQ(FrameOf(p, w.fw, w.fh, f, false).LowestRow(), w.footRow) << w.file << " " << f;
  }
  // running animals use the probe (15, 26)
  Picture a = Load("animals.png");
  ASSERT_TRUE(a.ok);
  for (int half : {0, 21})
    for (int s : {3, 6, 9, 12, 18})
      for (int k : {1, 2}) EXPECT_EQ(FrameOf(a, 30, 30, half + s + k, false).LowestRow(), 26) << "animal frame " << half + s + k;
}

// The menu font's glyphs fit inside their advances.
TEST(Text, MenuGlyphsFitTheirAdvance) {
  Picture p = Load("menufont.png");
  ASSERT_TRUE(p.ok);
  const int adv[31] = {16, 16, 16, 16, 15, 15, 16, 16, 8, 15, 16, 15, 20, 15, 16, 15,
                       16, 16, 14, 16, 16, 16, 20, 16, 16, 15, 15, 16, 16, 7, 7};
  for (int g = 0; g < 31; ++g) EXPECT_LT(FrameOf(p, 20, 16, g, false).RightmostColumn(), adv[g]) << "glyph " << g;
}

// Every zone name ends before the act circle: at rest the circle begins 132
// pixels right of the name strip's left edge.
TEST(Text, ZoneNamesEndWhereTheCircleBegins) {
  Picture p = Load("levelname.png");
  ASSERT_TRUE(p.ok);
  for (int z = 0; z < 7; ++z) {
    Frame f = FrameOf(p, 166, 16, z, false);
    EXPECT_GT(f.OpaqueCount(), 0) << "zone " << z;
    EXPECT_LT(f.RightmostColumn(), 132) << "zone " << z;
  }
}

// The collision masks are the table in art/tiles.md, in all seven sets.
bool ExpectedSolid(int kind, int x, int y) {
  switch (kind) {
    case 0: case 1: case 2: case 11: case 12: case 17: case 18: case 19: return y <= 15;
    case 3: case 7: case 8: case 9: return y >= 16;
    case 4: return y >= 24;
    case 5: return false;
    case 6: return x >= 31 - y;
    case 16: return x <= y;
    default: return true;
  }
}

TEST(Tiles, MasksMatchTheTileTable) {
  Picture m = Load("tiledetect.png");
  ASSERT_TRUE(m.ok);
  for (int set = 0; set < 7; ++set)
    for (int kind = 0; kind < 20; ++kind) {
      Frame f = FrameOf(m, 32, 32, kind + 20 * set, true);
      int wrong = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) wrong += f.Opaque(x, y) != ExpectedSolid(kind, x, y);
      EXPECT_EQ(wrong, 0) << "set " << set << " kind " << kind;
    }
}

// Slopes are drawn exactly on their masks, so what looks walkable is.
TEST(Tiles, SlopesDrawOnlyWhereTheyAreSolid) {
  Picture t = Load("tileset.png");
  ASSERT_TRUE(t.ok);
  for (int set = 0; set < 7; ++set)
    for (int kind : {6, 16}) {
      Frame f = FrameOf(t, 32, 32, kind + 20 * set, true);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          if (f.Opaque(x, y)) {
            ASSERT_TRUE(ExpectedSolid(kind, x, y)) << set << " " << kind << " " << x << "," << y;
          }
        }
      // the surface itself is drawn
      for (int x = 0; x < 32; ++x) EXPECT_TRUE(f.Opaque(x, kind == 6 ? 31 - x : x)) << set << " " << kind << " col " << x;
    }
}

// Ground has mass: the floor, the solid kinds, the pits and the sinking
// floor fill their whole cell in every set, so no level shows the sky
// through its ground; the ledge ends only round off their outer top corner.
TEST(Tiles, GroundFillsItsWholeCell) {
  Picture t = Load("tileset.png");
  ASSERT_TRUE(t.ok);
  for (int set = 0; set < 7; ++set) {
    for (int kind : {1, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
      Frame f = FrameOf(t, 32, 32, kind + 20 * set, true);
      EXPECT_EQ(f.OpaqueCount(), 32 * 32) << "set " << set << " kind " << kind;
    }
    for (int kind : {0, 2}) {
      Frame f = FrameOf(t, 32, 32, kind + 20 * set, true);
      int holes = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          int outer = kind == 0 ? x : 31 - x;
          if (!f.Opaque(x, y) && outer + y >= 3) ++holes;
        }
      EXPECT_EQ(holes, 0) << "set " << set << " kind " << kind;
    }
  }
}

double EdgeDifference(const Picture& a, int ax, const Picture& b, int bx) {
  double sum = 0;
  for (int y = 0; y < a.h; ++y) {
    uint32_t p = a.At(ax, y), q = b.At(bx, y);
    for (int s = 0; s < 24; s += 8) sum += std::abs(static_cast<int>((p >> s) & 255) - static_cast<int>((q >> s) & 255));
  }
  return sum / (a.h * 3.0);
}

double RowDifference(const Picture& a, int ay, const Picture& b, int by) {
  double sum = 0;
  for (int x = 0; x < a.w; ++x) {
    uint32_t p = a.At(x, ay), q = b.At(x, by);
    for (int s = 0; s < 24; s += 8) sum += std::abs(static_cast<int>((p >> s) & 255) - static_cast<int>((q >> s) & 255));
  }
  return sum / (a.w * 3.0);
}

// The quarters of every zone's panorama join into one picture that wraps
// at 1024: the seams differ no more than two neighbouring columns inside a
// quarter do.
std::string SkyFile(int zone, const char* quarter) {
  return (zone == 0 ? std::string("sky_") : "sky" + std::to_string(zone) + "_") + quarter + ".png";
}

TEST(Sky, EveryPanoramasQuartersJoinAndWrap) {
  for (int z = 0; z < 6; ++z) {
    Picture tl = Load(SkyFile(z, "tl")), tr = Load(SkyFile(z, "tr")), bl = Load(SkyFile(z, "bl")), br = Load(SkyFile(z, "br"));
    ASSERT_TRUE(tl.ok && tr.ok && bl.ok && br.ok) << "zone " << z;
    for (const Picture* q : {&tl, &tr, &bl, &br}) {
      EXPECT_EQ(q->w, 512) << "zone " << z;
      EXPECT_EQ(q->h, 384) << "zone " << z;
    }
    double inside = std::max(EdgeDifference(tl, 255, tl, 256), EdgeDifference(bl, 255, bl, 256));
    double limit = std::max(6.0, inside * 3);
    EXPECT_LT(EdgeDifference(tl, 511, tr, 0), limit) << "zone " << z;
    EXPECT_LT(EdgeDifference(tr, 511, tl, 0), limit) << "zone " << z << ": the wrap";
    EXPECT_LT(EdgeDifference(bl, 511, br, 0), limit) << "zone " << z;
    EXPECT_LT(EdgeDifference(br, 511, bl, 0), limit) << "zone " << z << ": the wrap";
    // across the middle row: compare with the neighbouring rows either side
    double rows = std::max({RowDifference(tl, 382, tl, 383), RowDifference(bl, 0, bl, 1), RowDifference(tr, 382, tr, 383),
                            RowDifference(br, 0, br, 1)});
    EXPECT_LT(RowDifference(tl, 383, bl, 0), std::max(6.0, rows * 2)) << "zone " << z;
    EXPECT_LT(RowDifference(tr, 383, br, 0), std::max(6.0, rows * 2)) << "zone " << z;
  }
}

// Mean colour and mean brightness (0-255) of a whole panorama, or of the
// ground tiles (kinds 0-2 and 10) of one set.
void PanoramaMean(int zone, double out[3]) {
  double s[3] = {0, 0, 0};
  for (const char* q : {"tl", "tr", "bl", "br"}) {
    Picture p = Load(SkyFile(zone, q));
    double m[3];
    MeanColour(FrameOf(p, p.w, p.h, 0, zone != 0), m);
    for (int i = 0; i < 3; ++i) s[i] += m[i] / 4;
  }
  for (int i = 0; i < 3; ++i) out[i] = s[i];
}
double Luma(const double c[3]) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }
// Mean colourfulness of a panorama's pixels: max - min of each pixel's
// components, 0-255.
double Chroma(int zone) {
  double sum = 0;
  int n = 0;
  for (const char* q : {"tl", "tr", "bl", "br"}) {
    Picture p = Load(SkyFile(zone, q));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        uint32_t c = p.At(x, y);
        int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        sum += std::max({r, g, b}) - std::min({r, g, b});
        ++n;
      }
  }
  return n ? sum / n : 0;
}

// Six places to tell apart: no two panoramas have nearly the same colour;
// the interiors (foundry, caves, volcano) are dark, and darker than the
// ground in front of them.
TEST(Sky, SixDistinctPlacesWithDarkInteriors) {
  Picture tiles = Load("tileset.png");
  ASSERT_TRUE(tiles.ok);
  double mean[6][3];
  for (int z = 0; z < 6; ++z) PanoramaMean(z, mean[z]);
  for (int a = 0; a < 6; ++a)
    for (int b = a + 1; b < 6; ++b) EXPECT_GT(Dist(mean[a], mean[b]), 30.0 * 30.0) << "zones " << a << " and " << b;
  const double outdoors = std::min({Chroma(0), Chroma(1), Chroma(2)});
  for (int z = 3; z < 6; ++z) {
    double ground[3] = {0, 0, 0};
    for (int kind : {0, 1, 2, 10}) {
      double m[3];
      MeanColour(FrameOf(tiles, 32, 32, kind + 20 * z, true), m);
      for (int i = 0; i < 3; ++i) ground[i] += m[i] / 4;
    }
    EXPECT_LT(Luma(mean[z]), 60.0) << "zone " << z;
    EXPECT_LT(Luma(mean[z]) * 1.4, Luma(ground)) << "zone " << z << ": the ground must stand out";
    EXPECT_LT(Chroma(z), outdoors * 0.6) << "zone " << z << " is not muted against the outdoor zones";
  }
}

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Running the generator again gives the same bytes for every file.
TEST(Generator, IsDeterministic) {
  std::string out = std::string(VZ_BINARY_DIR) + "/artgen_again";
  std::string cmd = "mkdir -p '" + out + "' && '" + std::string(VZ_BINARY_DIR) + "/tools/artgen/artgen' '" +
                    std::string(VZ_SOURCE_DIR) + "/art' '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const Strip& s : kStrips) {
    std::vector<char> a = Bytes(kDir + s.file), b = Bytes(out + "/" + s.file);
    EXPECT_FALSE(a.empty()) << s.file;
    EXPECT_TRUE(a == b) << s.file << " differs between runs";
  }
  // The generator leaves other files of the folder alone and never writes
  // the unlock marker.
  std::ifstream marker(out + "/1024.txt");
  EXPECT_FALSE(marker.good());
}

}  // namespace

// The zone dress of the enemies and the boss's zone trims change colours
// only: every look's frame has exactly the opaque pixels of the table's
// frame it dresses, so what a player touches never depends on the zone.
// The ship's flash and cracks lie inside the ship's own pixels.
TEST(Dress, KeepsExactlyTheOpaquePixelsOfTheTablesFrames) {
  struct Dressed {
    const char* table;
    const char* dress;
    int fw, fh, count, looks;
    bool exact;  // false: the dress may only cover part of each frame
  };
  const Dressed cases[] = {
      {"enemy1.png", "enemy1_zones.png", 40, 30, 8, 7, true},    {"enemy2.png", "enemy2_zones.png", 28, 36, 4, 7, true},
      {"enemy3.png", "enemy3_zones.png", 48, 32, 8, 7, true},    {"enemy4.png", "enemy4_zones.png", 40, 40, 8, 7, true},
      {"enemy5.png", "enemy5_zones.png", 58, 32, 16, 7, true},   {"enemy6.png", "enemy6_zones.png", 30, 32, 4, 7, true},
      {"enemy7.png", "enemy7_zones.png", 35, 38, 10, 7, true},   {"enemy8.png", "enemy8_zones.png", 46, 35, 8, 7, true},
      {"enemy9.png", "enemy9_zones.png", 54, 22, 6, 7, true},    {"morbaxship.png", "morbaxship_zones.png", 64, 56, 2, 7, true},
      {"morbaxship.png", "morbaxflash.png", 64, 56, 2, 1, true}, {"morbaxship.png", "morbaxcracks.png", 64, 56, 2, 3, false},
  };
  for (const Dressed& d : cases) {
    Picture table = Load(d.table), dress = Load(d.dress);
    ASSERT_TRUE(table.ok && dress.ok) << d.dress;
    ASSERT_EQ(dress.w * dress.h, table.w * table.h * d.looks) << d.dress;
    for (int look = 0; look < d.looks; ++look)
      for (int f = 0; f < d.count; ++f) {
        // the cracks run facing-major: three steps of each facing
        const int df = d.exact ? look * d.count + f : f * d.looks + look;
        Frame t = FrameOf(table, d.fw, d.fh, f, false), o = FrameOf(dress, d.fw, d.fh, df, false);
        int wrong = 0, shown = 0;
        for (int y = 0; y < d.fh; ++y)
          for (int x = 0; x < d.fw; ++x) {
            shown += o.Opaque(x, y);
            wrong += d.exact ? o.Opaque(x, y) != t.Opaque(x, y) : (o.Opaque(x, y) && !t.Opaque(x, y));
          }
        EXPECT_EQ(wrong, 0) << d.dress << " look " << look << " frame " << f;
        EXPECT_GT(shown, 0) << d.dress << " look " << look << " frame " << f;
      }
  }
}

// The tiles' dress draws a solid tile only where the table's tile is
// drawn, and keeps every walkable top whole: what looks walkable is.
TEST(Dress, TilesDressOnlyWhereTheTableDraws) {
  Picture t = Load("tileset.png"), d = Load("tiledress.png");
  ASSERT_TRUE(t.ok && d.ok);
  // dress frame -> the kind it stands for
  const int kinds[18] = {1, 1, 1, 1, 1, 1, 1, 1, 10, 10, 10, 10, 0, 0, 2, 2, 6, 16};
  for (int set = 0; set < 7; ++set)
    for (int k = 0; k < 18; ++k) {
      Frame tf = FrameOf(t, 32, 32, kinds[k] + 20 * set, true), df = FrameOf(d, 32, 32, k + 18 * set, true);
      int outside = 0, topHoles = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          outside += df.Opaque(x, y) && !tf.Opaque(x, y);
          // the mask's solid rows of the flat kinds (0-15) stay drawn, but
          // for the rounded outer top corner of the ends
          const int outer = kinds[k] == 0 ? x : (kinds[k] == 2 ? 31 - x : 99);
          if (kinds[k] <= 2 && y <= 15 && outer + y >= 3) topHoles += !df.Opaque(x, y);
        }
      EXPECT_EQ(outside, 0) << "set " << set << " dress " << k;
      EXPECT_EQ(topHoles, 0) << "set " << set << " dress " << k;
    }
}
