// The rules of the difficulty curve, on made-up composites: a set that keeps
// them passes, and each way of breaking one is named.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "difficulty.h"

namespace {

// Composites of levels 1-60 (10 left out): each zone a quarter above the
// last, rising 0.05 a position, so that a zone opens below the last one's
// ninth; each boss 0.05 above its zone's ninth.
std::map<int, double> GoodCurve() {
  std::map<int, double> c;
  for (int z = 0; z < 6; ++z)
    for (int i = 1; i <= 10; ++i) {
      const int n = 10 * z + i;
      if (n == 10) continue;
      c[n] = 0.25 * z + 0.05 * i;
    }
  return c;
}

std::vector<difficulty::Entry> Entries(const std::map<int, double>& c) {
  std::vector<difficulty::Entry> out;
  for (const auto& [n, v] : c) {
    difficulty::Entry e;
    e.level = n;
    e.composite = v;
    out.push_back(e);
  }
  return out;
}

TEST(Curve, AGoodCurvePasses) {
  std::string report;
  EXPECT_TRUE(difficulty::CheckCurve(Entries(GoodCurve()), &report).empty()) << report;
  EXPECT_NE(report.find("zone 5: mean"), std::string::npos);
}

struct Broken {
  const char* what;
  void (*change)(std::map<int, double>&);
  const char* message;  // part of the one message expected
};

class CurveBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(CurveBroken, IsNamed) {
  std::map<int, double> c = GoodCurve();
  GetParam().change(c);
  const std::vector<std::string> broken = difficulty::CheckCurve(Entries(c), nullptr);
  ASSERT_EQ(broken.size(), 1u) << GetParam().what << ": " << (broken.empty() ? "" : broken[0]);
  EXPECT_NE(broken[0].find(GetParam().message), std::string::npos) << broken[0];
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CurveBroken,
    ::testing::Values(
        // Zone 3 only 0.15 above zone 2.
        Broken{"plateau", [](std::map<int, double>& c) { for (int n = 31; n <= 40; ++n) c[n] -= 0.1; },
               "is not 0.20 above zone 2"},
        // Zone 2's middle played backwards, its first and ninth in place.
        Broken{"reversed middle",
               [](std::map<int, double>& c) {
                 std::map<int, double> was = c;
                 for (int i = 2; i <= 8; ++i) c[20 + i] = was[30 - i];
               },
               "levels 21-29 correlate 0.07"},
        // Zone 4 opens harder than zone 3 ends.
        Broken{"hard opening", [](std::map<int, double>& c) { c[41] = c[39] + 0.01; }, "level 41"},
        // The zone 5 boss below its zone's mean.
        Broken{"weak boss", [](std::map<int, double>& c) { c[60] = 1.4; }, "boss level 60"},
        // A level the checker did not check.
        Broken{"missing level", [](std::map<int, double>& c) { c.erase(33); }, "level 33 was not checked"}));

TEST(RankCorrelation, OrderNotSize) {
  struct Case {
    std::vector<double> a, b;
    double want;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {10, 20, 300, 4000}, 1.0},
      {{1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},
      {{1, 2, 3, 4, 5}, {1, 2, 5, 4, 3}, 0.6},
      {{1, 2, 3}, {5, 5, 5}, 0.0},  // no order at all
  };
  for (const Case& c : cases) EXPECT_NEAR(difficulty::RankCorrelation(c.a, c.b), c.want, 1e-9);
}

TEST(Score, EachFigureWeighsAlikeAndTheSetAveragesZero) {
  std::vector<difficulty::Entry> e(3);
  // Level 1 is easiest on every figure, level 3 hardest on every figure;
  // level 2 is hardest on hurt alone and easiest on the rest.
  const double hurt[] = {0.0, 0.02, 0.01}, risky[] = {0.0, 0.0, 0.02}, route[] = {10, 10, 20},
               jumps[] = {5, 5, 15};
  for (int i = 0; i < 3; ++i) {
    e[size_t(i)].level = i + 1;
    e[size_t(i)].figures = {hurt[i], risky[i], route[i], jumps[i]};
  }
  difficulty::Score(e);
  EXPECT_NEAR(e[0].composite + e[1].composite + e[2].composite, 0.0, 1e-9);
  EXPECT_LT(e[0].composite, e[1].composite);
  EXPECT_LT(e[1].composite, e[2].composite);
}

}  // namespace
