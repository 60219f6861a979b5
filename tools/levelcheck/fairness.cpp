/*
 * Rebuilds a level's rings from the game's slot arrays, measures each owner's route and compares
 * dearest with cheapest in whole numbers, so rounding cannot tip the verdict.
 */
#include "fairness.h"

#include <algorithm>
#include <cstdio>

#include "levelmeasure.h"

bool ReportRingEffort(int levelNumber, const int32_t* ringX, const int32_t* ringY,
                      const int32_t* ringOwner, int slots, std::string& report) {
  levelsrc::Level lv;
  lv.number = levelNumber;
  // Undoes Ring::x() and y(): x 104 gives column 3, y 76 gives row 2. Slots with a negative owner
  // are skipped.
  for (int i = 0; i < slots; ++i)
    if (ringOwner[i] >= 0) lv.rings.push_back({(ringX[i] - 8) / 32, (ringY[i] - 12) / 32, ringOwner[i]});
  // Without rings the level passes and report stays untouched.
  if (lv.rings.empty()) return true;
  long effort[4], least = -1, most = 0;
  for (int o = 0; o < 4; ++o) {
    effort[o] = levelsrc::RouteEffort(lv, 4 * o);
    least = least < 0 ? effort[o] : std::min(least, effort[o]);
    most = std::max(most, effort[o]);
  }
  // Four times the most against five times the least: within 1.25.
  const bool fair = 4 * most <= 5 * least;
  char line[160];
  // A least of 0 prints 0.00 instead of dividing by zero.
  std::snprintf(line, sizeof line, "  effort (ring network px): %ld %ld %ld %ld, most %.2f x the least%s\n",
                effort[0], effort[1], effort[2], effort[3], least > 0 ? double(most) / double(least) : 0.0,
                fair ? "" : " (more than 1.25: unfair)");
  report += line;
  return fair;
}
