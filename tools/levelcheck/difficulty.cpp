#include "difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace difficulty {
namespace {

constexpr double kZoneRise = 0.2;
constexpr double kWithinZone = 0.5;
constexpr int kZones = 6;

// Levels the curve leaves out: the table's own first boss level and the
// final level are kept as they are.
bool Kept(int level) { return level == 10 || level == 61; }

std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  for (size_t i = 0; i < v.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> rank(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) rank[order[k]] = 0.5 * double(i + j);
    i = j + 1;
  }
  return rank;
}

std::string Fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

std::array<double, 4> Values(const Figures& f) {
  return {f.hurtShare, f.riskyShare, f.routeSeconds, f.jumps};
}

Figures Mean(const Figures* perPlayer, int players) {
  Figures m;
  for (int p = 0; p < players; ++p) {
    m.hurtShare += perPlayer[p].hurtShare / players;
    m.riskyShare += perPlayer[p].riskyShare / players;
    m.routeSeconds += perPlayer[p].routeSeconds / players;
    m.jumps += perPlayer[p].jumps / players;
  }
  return m;
}

void Score(std::vector<Entry>& entries) {
  for (Entry& e : entries) e.composite = 0;
  if (entries.empty()) return;
  const double n = double(entries.size());
  for (size_t k = 0; k < 4; ++k) {
    double mean = 0, var = 0;
    for (const Entry& e : entries) mean += Values(e.figures)[k] / n;
    for (const Entry& e : entries) var += std::pow(Values(e.figures)[k] - mean, 2) / n;
    const double spread = std::sqrt(var);
    for (Entry& e : entries)
      if (spread > 0) e.composite += (Values(e.figures)[k] - mean) / spread / 4;
  }
}

double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size() || a.size() < 2) return 0;
  const std::vector<double> ra = Ranks(a), rb = Ranks(b);
  const double n = double(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += ra[i] / n, mb += rb[i] / n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

std::vector<std::string> CheckCurve(const std::vector<Entry>& entries, std::string* report) {
  std::vector<std::string> broken;
  std::map<int, double> score;
  for (const Entry& e : entries) score[e.level] = e.composite;
  for (int n = 1; n <= 60; ++n)
    if (!Kept(n) && !score.count(n)) {
      broken.push_back("the curve needs every level 1-60; level " + std::to_string(n) + " was not checked");
      return broken;
    }
  double previousMean = 0;
  for (int z = 0; z < kZones; ++z) {
    double sum = 0;
    int count = 0;
    std::vector<double> position, composite;
    for (int i = 1; i <= 10; ++i) {
      const int n = 10 * z + i;
      if (Kept(n)) continue;
      sum += score[n];
      ++count;
      if (i <= 9) {
        position.push_back(i);
        composite.push_back(score[n]);
      }
    }
    const double mean = sum / count, rho = RankCorrelation(position, composite);
    if (report)
      *report += "zone " + std::to_string(z) + ": mean " + Fixed(mean) + ", rank correlation of levels " +
                 std::to_string(10 * z + 1) + "-" + std::to_string(10 * z + 9) + " " + Fixed(rho) +
                 (z > 0 ? ", boss level " + std::to_string(10 * z + 10) + " " + Fixed(score[10 * z + 10]) : "") +
                 "\n";
    if (z > 0 && mean < previousMean + kZoneRise - 1e-9)
      broken.push_back("zone " + std::to_string(z) + "'s mean " + Fixed(mean) + " is not " + Fixed(kZoneRise) +
                       " above zone " + std::to_string(z - 1) + "'s " + Fixed(previousMean));
    if (rho < kWithinZone)
      broken.push_back("zone " + std::to_string(z) + ": levels " + std::to_string(10 * z + 1) + "-" +
                       std::to_string(10 * z + 9) + " correlate " + Fixed(rho) + " with their position (at least " +
                       Fixed(kWithinZone) + ")");
    if (z > 0 && score[10 * z + 1] >= score[10 * z - 1])
      broken.push_back("level " + std::to_string(10 * z + 1) + " (" + Fixed(score[10 * z + 1]) +
                       ") is not easier than level " + std::to_string(10 * z - 1) + " (" +
                       Fixed(score[10 * z - 1]) + ")");
    if (z > 0 && score[10 * z + 10] < mean - 1e-9)
      broken.push_back("boss level " + std::to_string(10 * z + 10) + " (" + Fixed(score[10 * z + 10]) +
                       ") is below its zone's mean " + Fixed(mean));
    previousMean = mean;
  }
  return broken;
}

}  // namespace difficulty
