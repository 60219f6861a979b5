// The settings file's lines: what is understood, what counts as damage, and
// that the written file reads back as the same settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/palette.h"
#include "game/settings.h"
#include "platform/platform.h"

namespace {

bool SameKeys(const KeySet& a, const KeySet& b) {
  return a.left == b.left && a.right == b.right && a.up == b.up && a.down == b.down && a.jump == b.jump &&
         a.jump2 == b.jump2;
}

bool Same(const Settings& a, const Settings& b) {
  return a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume && SameKeys(a.keys[0], b.keys[0]) &&
         SameKeys(a.keys[1], b.keys[1]) && a.fullScreen == b.fullScreen && a.calmFlashing == b.calmFlashing &&
         a.gameSpeed == b.gameSpeed && a.noDamage == b.noDamage && a.startLives == b.startLives &&
         a.colourPreset == b.colourPreset && a.ownerMarks == b.ownerMarks && a.sharpScaling == b.sharpScaling;
}

// Every line of a written file, parsed over `into`.
bool ParseAll(const char* text, Settings& into) {
  // Cuts the text at its newlines and parses the pieces in order, each changing `into` further. A
  // last line without a newline counts as well: in a text of 10 characters its end is 10, pos
  // becomes 11 and the loop stops.
  std::string all = text;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    char why[200];
    if (!ParseSettingLine(all.substr(pos, end - pos).c_str(), into, why, sizeof why)) {
      // Records the line and the reason; the false result then lets the caller stop the test.
      ADD_FAILURE() << why << " in: " << all.substr(pos, end - pos);
      return false;
    }
    pos = end + 1;
  }
  return true;
}

TEST(Settings, DefaultsAreTheGameAsItPlays) {
  const Settings d = DefaultSettings();
  EXPECT_EQ(d.musicVolume, 100);
  EXPECT_EQ(d.effectsVolume, 100);
  EXPECT_TRUE(SameKeys(d.keys[0], {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RCONTROL, VK_RSHIFT}));
  EXPECT_TRUE(SameKeys(d.keys[1], {'A', 'D', 'W', 'S', VK_SPACE, VK_LMENU}));
}

TEST(Settings, WrittenFileReadsBackTheSame) {
  Settings s = DefaultSettings();
  s.musicVolume = 0;
  s.effectsVolume = 70;
  s.keys[0] = {'J', 'L', 'I', 'K', VK_RMENU, 186};
  s.keys[1] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, '1'};
  s.fullScreen = FULL_SCREEN_OFF;
  s.sharpScaling = 1;
  s.calmFlashing = 1;
  s.colourPreset = PRESET_CONTRAST;
  s.ownerMarks = MARKS_OFF;
  s.gameSpeed = 60;
  s.noDamage = 1;
  s.startLives = 9;
  for (const Settings& want : {DefaultSettings(), s}) {
    char text[4096];
    const int n = FormatSettings(want, text, sizeof text);
    ASSERT_GT(n, 0);
    ASSERT_EQ(static_cast<size_t>(n), std::strlen(text));
    Settings got = DefaultSettings();
    got.musicVolume = 55;  // every value must come from the text
    got.keys[0].jump = 'Q';
    ASSERT_TRUE(ParseAll(text, got));
    EXPECT_TRUE(Same(got, want)) << text;
  }
}

TEST(Settings, LinesThatAreUnderstood) {
  struct Case {
    const char* line;
    int music, effects, keyALeft, keyBJump2;
  };
  // Each row checks all four fields, so a line that also changed another setting is caught. Key
  // names may be in lower case, as j for 'J', and a number stands for a key code, as 13 for
  // VK_RETURN.
  const Case cases[] = {
      {"", 100, 100, VK_LEFT, VK_LMENU},
      {"   # only a comment = 5", 100, 100, VK_LEFT, VK_LMENU},
      {"music-volume = 0", 0, 100, VK_LEFT, VK_LMENU},
      {"  effects-volume=35   # quieter", 100, 35, VK_LEFT, VK_LMENU},
      {"keys-a = j l i k rctrl rshift", 100, 100, 'J', VK_LMENU},
      {"keys-b = Left Right Up Down Space 13", 100, 100, VK_LEFT, VK_RETURN},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    char why[200] = "";
    EXPECT_TRUE(ParseSettingLine(c.line, s, why, sizeof why)) << c.line << ": " << why;
    EXPECT_EQ(s.musicVolume, c.music) << c.line;
    EXPECT_EQ(s.effectsVolume, c.effects) << c.line;
    EXPECT_EQ(s.keys[0].left, c.keyALeft) << c.line;
    EXPECT_EQ(s.keys[1].jump2, c.keyBJump2) << c.line;
  }
}

TEST(Settings, TheOptionsAndAssistsLines) {
  struct Case {
    const char* line;
    int fullScreen, calm, speed, noDamage, lives;
  };
  const Case cases[] = {
      {"full-screen = on", FULL_SCREEN_ON, 0, 100, 0, 3},
      {"full-screen = off", FULL_SCREEN_OFF, 0, 100, 0, 3},
      {"calm-flashing = on", FULL_SCREEN_ASK, 1, 100, 0, 3},
      {"game-speed = 50", FULL_SCREEN_ASK, 0, 50, 0, 3},
      {"game-speed = 90", FULL_SCREEN_ASK, 0, 90, 0, 3},
      {"no-damage = on", FULL_SCREEN_ASK, 0, 100, 1, 3},
      {"lives = 9", FULL_SCREEN_ASK, 0, 100, 0, 9},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    char why[200] = "";
    EXPECT_TRUE(ParseSettingLine(c.line, s, why, sizeof why)) << c.line << ": " << why;
    EXPECT_EQ(s.fullScreen, c.fullScreen) << c.line;
    EXPECT_EQ(s.calmFlashing, c.calm) << c.line;
    EXPECT_EQ(s.gameSpeed, c.speed) << c.line;
    EXPECT_EQ(s.noDamage, c.noDamage) << c.line;
    EXPECT_EQ(s.startLives, c.lives) << c.line;
  }
}

TEST(Settings, TheColoursAndMarksLines) {
  struct Case {
    const char* line;
    int preset, marks;
  };
  const Case cases[] = {
      {"colours = okabe-ito", PRESET_OKABE_ITO, MARKS_AUTO}, {"colours = contrast", PRESET_CONTRAST, MARKS_AUTO},
      {"colours = standard", PRESET_STANDARD, MARKS_AUTO},   {"owner-marks = on", PRESET_STANDARD, MARKS_ON},
      {"owner-marks = off", PRESET_STANDARD, MARKS_OFF},
  };
  Settings sharp = DefaultSettings();
  char why[200] = "";
  EXPECT_TRUE(ParseSettingLine("scaling = sharp", sharp, why, sizeof why)) << why;
  EXPECT_EQ(sharp.sharpScaling, 1);
  EXPECT_TRUE(ParseSettingLine("scaling = smooth", sharp, why, sizeof why)) << why;
  EXPECT_EQ(sharp.sharpScaling, 0);
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.colourPreset = PRESET_CONTRAST;  // each line must set what it names, and only that
    s.ownerMarks = MARKS_AUTO;
    const bool colours = std::strncmp(c.line, "colours", 7) == 0;
    char why[200] = "";
    EXPECT_TRUE(ParseSettingLine(c.line, s, why, sizeof why)) << c.line << ": " << why;
    EXPECT_EQ(s.colourPreset, colours ? c.preset : PRESET_CONTRAST) << c.line;
    EXPECT_EQ(s.ownerMarks, c.marks) << c.line;
  }
}

TEST(Settings, DamagedLinesAreRefusedAndChangeNothing) {
  const char* const bad[] = {
      "music-volume = 101",
      "music-volume = -1",
      "effects-volume = loud",
      "effects-volume =",
      "music-volume 50",
      "colour = blue",
      "keys-a = Left Right Up Down RCtrl",
      "keys-a = Left Right Up Down RCtrl RShift Space",
      "keys-b = A D W S Space Nokey",
      "keys-b = A D W S Space Escape",  // the game's own keys stay its own
      "keys-a = Left Right Up Down P RShift",
      "keys-a = Left Right Up Down F1 RShift",
      "keys-a = Left Right Up Down F6 RShift",
      "keys-a = Left Right Up Down F2 RShift",  // F2 opens the options
      "full-screen = yes",
      "calm-flashing = 1",
      "game-speed = 55",  // steps of ten only
      "game-speed = 40",
      "game-speed = 110",
      "no-damage = maybe",
      "lives = 2",
      "lives = 10",
      "colours = rainbow",
      "scaling = crisp",
      "owner-marks = yes",
  };
  for (const char* line : bad) {
    Settings s = DefaultSettings();
    char why[200] = "";
    EXPECT_FALSE(ParseSettingLine(line, s, why, sizeof why)) << line;
    EXPECT_NE(why[0], 0) << line;
    EXPECT_TRUE(Same(s, DefaultSettings())) << line;
  }
}

}  // namespace
