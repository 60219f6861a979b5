// The level compiler's variety measures on small drawn layouts: mirrors by
// tile class (a cell off, the ground row left out), twinned halves, and the
// hazard floor of the late zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelmeasure.h"
#include "levelparse.h"

namespace {

// A level from up to 24 rows of the file alphabet, padded with air.
levelsrc::Level Drawn(int number, const std::vector<std::string>& rows) {
  levelsrc::Level lv;
  lv.number = number;
  lv.zone = number == 61 ? 5 : (number - 1) / 10;
  lv.path = "level" + std::to_string(number);
  lv.cells.fill(-1);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const int t = levelsrc::TileOfChar(rows[r][c]);
      lv.cells[c + levelsrc::kColumns * r] = t >= 0 ? t : -1;
    }
  return lv;
}

const std::string kAir(32, '.');

struct ShareCase {
  const char* what;
  std::vector<std::string> rows;
  double atLeast, atMost;
};

class ClassMirror : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ClassMirror, FindsMirrorsTheExactTestMisses) {
  const ShareCase& c = GetParam();
  const double share = levelsrc::ClassMirrorShare(Drawn(35, c.rows));
  EXPECT_GE(share, c.atLeast) << c.what;
  EXPECT_LE(share, c.atMost) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ClassMirror,
    ::testing::Values(
        // Left half mirrored on the right, every platform shifted one cell
        // and made of sinking floor: exact tiles do not match, classes do.
        ShareCase{"shifted mirror",
                  {kAir, "..[====].................[~~~~].", kAir, ".....[==].............[~~]......",
                   kAir, "..x.........................x..."},
                  0.99, 1.0},
        // Platforms on the left only.
        ShareCase{"one-sided", {kAir, "..[====]........................", kAir, ".....[==].......................",
                                kAir}, 0.0, 0.0},
        // A symmetric ground row counts for nothing.
        ShareCase{"ground row only",
                  {kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir,
                   kAir, kAir, kAir, kAir, kAir, kAir, kAir, "..[===]..................[===]..",
                   "[==============================]"},
                  1.0, 1.0},
        ShareCase{"ground row alone",
                  {kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir,
                   kAir, kAir, kAir, kAir, kAir, kAir, kAir, kAir, "[==============================]"},
                  0.0, 0.0}));

TEST(TwinShare, FindsAStructureRepeatedSideways) {
  // The same three ledges 14 columns further right, one a cell off.
  const levelsrc::Level twin = Drawn(
      40, {kAir, ".[==]..........[==]............", kAir, "...[=x=].........[=x=]..........", kAir,
           "..../............../............"});
  int shift = 0;
  EXPECT_GT(levelsrc::TwinShare(twin, &shift), 0.85);
  EXPECT_GE(shift, 13);
  EXPECT_LE(shift, 15);
  // Different shapes on the two sides repeat nothing.
  const levelsrc::Level apart = Drawn(
      40, {kAir, ".[==]............................", kAir, "..................|.............", kAir,
           ".........................x......"});
  EXPECT_EQ(levelsrc::TwinShare(apart), 0.0);
}

TEST(CheckVariety, FailsMirrorsTwinsAndThinLateLevelsButKeepsTheGivenLevels) {
  // An exact mirror, which also repeats itself 21 columns over.
  const std::vector<std::string> mirrored = {
      kAir, "..[====]................[====]..", kAir, ".....[==]..............[==].....", kAir,
      "..xxxx....................xxxx.."};
  struct Case {
    int number;
    std::vector<std::string> rows;
    std::vector<std::string> expect;  // substrings of the messages, in order
  };
  const Case cases[] = {
      {35, mirrored, {"mirror the other half", "find their class in the mirror cell", "recur 21 columns"}},
      {10, mirrored, {}},  // kept as the table has it
      {33, {kAir, "..[====]..........[=]...........", ".x..............................",
            "......................[=====]..."}, {"1 hazard cells, zones 3-5 need at least 8"}},
      {23, {kAir, "..[====]..........[=]...........", ".x..............................",
            "......................[=====]..."}, {}},  // zone 2: no hazard floor
  };
  for (const Case& c : cases) {
    levelsrc::Errors errors;
    levelsrc::CheckVariety({Drawn(c.number, c.rows)}, errors, nullptr);
    ASSERT_EQ(errors.size(), c.expect.size()) << "level " << c.number << ": " << (errors.empty() ? "" : errors[0]);
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_NE(errors[i].find(c.expect[i]), std::string::npos) << errors[i];
  }
}

}  // namespace
