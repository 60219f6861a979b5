#include "levelmeasure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace levelsrc {
namespace {

int Mirrored(int tile) {
  switch (tile) {
    case 0: return 2;
    case 2: return 0;
    case 6: return 16;
    case 16: return 6;
    default: return tile;
  }
}

int Filled(const Level& lv) {
  return int(std::count_if(lv.cells.begin(), lv.cells.end(), [](int t) { return t >= 0; }));
}

constexpr double kMaxMirror = 0.60;
constexpr double kMaxClassMirror = 0.55;
constexpr double kMaxTwin = 0.60;
constexpr double kMaxOverlap = 0.50;
constexpr int kMinHazardsLate = 8;  // zones 3-5

int ClassAt(const Level& lv, int r, int c) {
  if (c < 0 || c >= kColumns) return -1;
  return CoarseClassOfTile(lv.cells[c + kColumns * r]);
}

// Whether the class of (r, c) is found at column c2 of row r or one to
// either side of it.
bool Partnered(const Level& lv, int r, int c, int c2) {
  const int k = ClassAt(lv, r, c);
  for (int d = -1; d <= 1; ++d)
    if (ClassAt(lv, r, c2 + d) == k) return true;
  return false;
}

std::string Percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f%%", 100.0 * share);
  return buf;
}

}  // namespace

TileTotals CountTiles(const std::vector<Level>& levels) {
  TileTotals totals{};
  for (const Level& lv : levels)
    for (int t : lv.cells) ++totals[size_t(t + 1)];
  return totals;
}

const TileTotals& TableTotals() {
  static const TileTotals totals = [] {
    TileTotals t{};
    t[0] = 38726;
    const int kinds[][2] = {{0, 808},  {1, 4510}, {2, 813},  {3, 125},  {5, 45},
                            {6, 100},  {8, 211},  {10, 254}, {11, 715}, {12, 66},
                            {13, 124}, {15, 38},  {16, 102}, {18, 211}};
    for (const auto& k : kinds) t[size_t(k[0] + 1)] = k[1];
    return t;
  }();
  return totals;
}

void CompareTotals(const TileTotals& have, Errors& errors) {
  const TileTotals& want = TableTotals();
  for (size_t i = 0; i < have.size(); ++i)
    if (have[i] != want[i])
      errors.push_back("levels:0: " + (i == 0 ? std::string("empty cells") : "tile " + std::to_string(i - 1)) +
                       ": the levels hold " + std::to_string(have[i]) + ", the table " +
                       std::to_string(want[i]));
}

double MirrorShare(const Level& lv) {
  int filled = 0, same = 0;
  for (int k = 0; k < kCells; ++k) {
    const int t = lv.cells[k];
    if (t < 0) continue;
    ++filled;
    const int c = k % kColumns, r = k / kColumns;
    if (lv.cells[(kColumns - 1 - c) + kColumns * r] == Mirrored(t)) ++same;
  }
  return filled ? double(same) / filled : 0.0;
}

double ClassMirrorShare(const Level& lv) {
  int filled = 0, same = 0;
  for (int r = 0; r < kRows - 1; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (ClassAt(lv, r, c) == CLASS_EMPTY) continue;
      ++filled;
      same += Partnered(lv, r, c, kColumns - 1 - c);
    }
  return filled ? double(same) / filled : 0.0;
}

double TwinShare(const Level& lv, int* shiftOut) {
  double most = 0.0;
  int at = 0;
  for (int shift = 10; shift <= 22; ++shift) {
    int counted = 0, same = 0;
    for (int r = 0; r < kRows - 1; ++r)
      for (int c = 0; c < kColumns; ++c) {
        if (ClassAt(lv, r, c) == CLASS_EMPTY) continue;
        // The cell's partner lies shift columns to the right if there is
        // room, else to the left.
        for (int partner : {c + shift, c - shift}) {
          if (partner < 0 || partner >= kColumns) continue;
          ++counted;
          same += Partnered(lv, r, c, partner);
        }
      }
    const double share = counted ? double(same) / counted : 0.0;
    if (share > most) {
      most = share;
      at = shift;
    }
  }
  if (shiftOut) *shiftOut = at;
  return most;
}

int HazardCells(const Level& lv) {
  return int(std::count_if(lv.cells.begin(), lv.cells.end(), [](int t) { return t >= 0 && IsHazardTile(t); }));
}

double OverlapShare(const Level& a, const Level& b) {
  int shared = 0;
  for (int k = 0; k < kCells; ++k)
    if (a.cells[k] >= 0 && a.cells[k] == b.cells[k]) ++shared;
  const int smaller = std::min(Filled(a), Filled(b));
  return smaller ? double(shared) / smaller : 0.0;
}

void CheckVariety(const std::vector<Level>& levels, Errors& errors, std::string* report) {
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& lv = levels[i];
    const double mirror = MirrorShare(lv);
    double most = 0.0;
    int with = 0;
    for (size_t j = 0; j < levels.size(); ++j) {
      if (j == i) continue;
      const double share = OverlapShare(lv, levels[j]);
      if (share > most) {
        most = share;
        with = levels[j].number;
      }
      if (j > i && share > kMaxOverlap)
        errors.push_back(lv.path + ":0: shares " + Percent(share) + " of its cells with level " +
                         std::to_string(levels[j].number) + " (at most " + Percent(kMaxOverlap) + ")");
    }
    const bool given = lv.number == 10 || lv.number == 61;  // kept as the table has them
    const double classMirror = ClassMirrorShare(lv);
    int shift = 0;
    const double twin = TwinShare(lv, &shift);
    const int hazards = HazardCells(lv);
    if (!given && mirror > kMaxMirror)
      errors.push_back(lv.path + ":0: " + Percent(mirror) + " of its cells mirror the other half (at most " +
                       Percent(kMaxMirror) + ")");
    if (!given && classMirror > kMaxClassMirror)
      errors.push_back(lv.path + ":0: " + Percent(classMirror) +
                       " of its cells (ground row left out) find their class in the mirror cell or one beside it (at most " +
                       Percent(kMaxClassMirror) + ")");
    if (!given && twin > kMaxTwin)
      errors.push_back(lv.path + ":0: " + Percent(twin) + " of its cells recur " + std::to_string(shift) +
                       " columns to the side (at most " + Percent(kMaxTwin) + ")");
    if (lv.number > 30 && lv.number != 61 && hazards < kMinHazardsLate)
      errors.push_back(lv.path + ":0: " + std::to_string(hazards) + " hazard cells, zones 3-5 need at least " +
                       std::to_string(kMinHazardsLate));
    if (report) {
      char line[200];
      std::snprintf(line, sizeof line,
                    "level %2d  cells %3d  hazards %2d  mirror %4s  by class %4s  twin %4s (shift %2d)  most shared %4s (level %d)\n",
                    lv.number, Filled(lv), hazards, Percent(mirror).c_str(), Percent(classMirror).c_str(),
                    Percent(twin).c_str(), shift, Percent(most).c_str(), with);
      *report += line;
    }
  }
}

long RouteEffort(const Level& lv, int owner) {
  std::vector<std::pair<int, int>> pts;  // the start, then the ring centres
  const int startFeet = lv.number == 61 ? 671 : 735;
  pts.push_back({400 + 60 * (owner / 4) + 22, startFeet - 23});
  for (const Ring& r : lv.rings)
    if (r.owner == owner) pts.push_back({r.x() + 8, r.y() + 8});
  if (pts.size() == 1) return 0;
  // Prim's spanning tree; distances in half pixels.
  const long kFar = 1L << 40;
  std::vector<long> dist(pts.size(), kFar);
  std::vector<bool> joined(pts.size(), false);
  dist[0] = 0;
  long total = 0;
  for (size_t step = 0; step < pts.size(); ++step) {
    size_t next = 0;
    long best = kFar + 1;
    for (size_t k = 0; k < pts.size(); ++k)
      if (!joined[k] && dist[k] < best) {
        best = dist[k];
        next = k;
      }
    joined[next] = true;
    total += best;
    for (size_t k = 0; k < pts.size(); ++k) {
      if (joined[k]) continue;
      const long d = 2 * std::labs(long(pts[k].first - pts[next].first)) +
                     3 * std::labs(long(pts[k].second - pts[next].second));
      dist[k] = std::min(dist[k], d);
    }
  }
  return total / 2;
}

}  // namespace levelsrc
