// How hard a level plays, from the checker's search, and the rules the
// difficulty curve over the 61 levels must keep.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace difficulty {

// One player's figures on one level.
struct Figures {
  double hurtShare = 0;     // of the moves the search tried, the share that hurt or killed
  double riskyShare = 0;    // of the steps on the route, the share where one wrong input hurts
  double routeSeconds = 0;  // the route's length in play time
  double jumps = 0;         // jumps started along the route
};

// The four figures, in the order the composite weighs them.
std::array<double, 4> Values(const Figures& f);

// The figures of a level: the mean over its four players.
Figures Mean(const Figures* perPlayer, int players);

// One level of the curve.
struct Entry {
  int level = 0;
  Figures figures;
  double composite = 0;  // filled in by Score
};

// The composite of every entry: each of the four figures as a standard
// score over all entries (minus the mean, over the spread), the four
// averaged. Levels are only compared with each other, so the composite
// has no unit; 0 is the set's average.
void Score(std::vector<Entry>& entries);

// Spearman's rank correlation of two series (ties share their mean rank).
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

// The rules of the curve over scored entries holding levels 1-60 (levels
// 10 and 61, kept as the table has them, are left out of every rule):
// zone means rise by at least 0.2 a zone; within a zone, positions 1-9
// against the composite correlate by at least 0.5; a zone's first level
// scores below the previous zone's ninth; each zone's boss level (20, 30,
// 40, 50, 60) scores at or above its zone's mean. Returns one message per
// broken rule; report gets the zone figures.
std::vector<std::string> CheckCurve(const std::vector<Entry>& entries, std::string* report);

}  // namespace difficulty
