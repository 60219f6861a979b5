/*
 * Checks which glyph frames DrawMenuText draws and where. Each test goes through Glyphs, which
 * runs the call inside a Capture and parses the logged DrawFrame lines back into positions and
 * frames, so no pixels are read. The expected numbers pin the advance of each character, frames
 * counted from 'A', and centring when x is -1.
 */
#include <map>

#include "render/render.h"
#include "render_fixture.h"

namespace {

using rtest::Capture;
using Lines = std::vector<std::string>;

class MenuText : public rtest::RenderTest {};

struct Glyph {
  int x, y, frame;
  bool operator==(const Glyph& o) const { return x == o.x && y == o.y && frame == o.frame; }
};

std::vector<Glyph> Glyphs(const char* text, int x, int y) {
  std::vector<Glyph> out;
  for (const std::string& l : Capture([&] { DrawMenuText(text, x, y); })) {
    Glyph g;
    // Only a line that yields all three numbers becomes a glyph; anything else the call logs fails
    // the test without stopping it.
    if (std::sscanf(l.c_str(), "DrawFrame imgMenuFont %d %d %d", &g.x, &g.y, &g.frame) == 3)
      out.push_back(g);
    else
      ADD_FAILURE() << "unexpected call " << l;
  }
  return out;
}

std::vector<int> Xs(const std::vector<Glyph>& glyphs) {
  std::vector<int> xs;
  for (const Glyph& g : glyphs) xs.push_back(g.x);
  return xs;
}

TEST_F(MenuText, TryAgainAdvances) {
  // T is frame 84 - 65 = 19 and moves x on by 16 to 269. The space draws nothing but still moves x
  // from 301 to 317, so nine characters give eight glyphs.
  const auto g = Glyphs("TRY AGAIN", 253, 220);
  EXPECT_EQ(g, (std::vector<Glyph>{{253, 220, 19}, {269, 220, 17}, {285, 220, 24}, {317, 220, 0}, {333, 220, 6},
                                   {349, 220, 0}, {365, 220, 8}, {373, 220, 13}}));
}

TEST_F(MenuText, EveryGlyphsAdvance) {
  std::map<char, int> advance;
  for (char c : std::string("ABCDGHKOQRTUVXY")) advance[c] = 16;
  for (char c : std::string("EFJLNPZ")) advance[c] = 15;
  for (char c : std::string("MW")) advance[c] = 20;
  advance['I'] = 8;
  advance['S'] = 14;
  advance['['] = 15;
  advance['\\'] = 16;
  advance[']'] = 16;
  advance['^'] = 7;
  advance['_'] = 7;
  advance[' '] = 16;
  ASSERT_EQ(advance.size(), 32u);
  for (const auto& [c, width] : advance) {
    // The A behind the character is a probe: its x minus 100 is the advance. A space draws no
    // glyph, so front() is then the A itself and the frame check is skipped.
    const char text[3] = {c, 'A', 0};
    const auto g = Glyphs(text, 100, 0);
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g.back().x, 100 + width) << "after '" << c << "'";
    if (c != ' ') {
      EXPECT_EQ(g.front().frame, c - 65) << c;
    }
  }
  // I is narrow: "FII" is 31 pixels wide.
  EXPECT_EQ(Xs(Glyphs("FIIA", 0, 0)), (std::vector<int>{0, 15, 23, 31}));
}

TEST_F(MenuText, SubstituteGlyphsShowDigitsAndParentheses) {
  const auto g = Glyphs("[\\]^_", 10, 5);
  EXPECT_EQ(g, (std::vector<Glyph>{{10, 5, 26}, {25, 5, 27}, {41, 5, 28}, {57, 5, 29}, {64, 5, 30}}));
}

TEST_F(MenuText, CharactersWithoutGlyphsAreSkipped) {
  EXPECT_EQ(Xs(Glyphs("A10B", 0, 0)), (std::vector<int>{0, 16}));
  EXPECT_EQ(Xs(Glyphs("Ab-c.B", 0, 0)), (std::vector<int>{0, 16}));
  EXPECT_TRUE(Glyphs("10", 0, 0).empty());
  EXPECT_TRUE(Glyphs("", 0, 0).empty());
  EXPECT_TRUE(Capture([] { DrawMenuText(nullptr, 0, 0); }).empty());
}

TEST_F(MenuText, CentringCountsFifteenPixelsPerCharacter) {
  EXPECT_EQ(Glyphs("ABCDEFGHIJ", -1, 0).front().x, 244);  // (640 - 150) / 2 - 1
  EXPECT_EQ(Glyphs("ABCDEFGHIJK", -1, 0).front().x, 236);  // 237.5 rounds toward zero
  EXPECT_EQ(Glyphs("A1", -1, 0).front().x, 304);           // skipped characters still count
  EXPECT_EQ(Glyphs("IIII", -1, 0).back().x, 289 + 24);     // widths are the real ones
  // Centring follows gs.screenWidth, not the open display: (1024 - 150) / 2 - 1 = 436.
  gs.screenWidth = 1024;
  EXPECT_EQ(Glyphs("ABCDEFGHIJ", -1, 9).front().x, 436);
  EXPECT_EQ(Glyphs("ABCDEFGHIJ", -1, 9).front().y, 9);
}

}  // namespace
