/*
 * Filters both sides into K-weighted copies and turns mean squares of those copies into LUFS.
 * KWeight has to run first: the measuring functions take its output and do no filtering
 * themselves. Loudness measures one stretch, LoudestWindow keeps the highest of many such
 * stretches, and Integrated averages gated 400 ms blocks, falling back on Loudness when none
 * passes. Left and right energies are added, not averaged, so one signal on both sides reads about
 * 3 dB above the same signal on one.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace loud {
namespace {

struct Biquad {
  double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
  // z1 and z2 carry the past from call to call, so samples must come in order, one side per
  // filter.
  double Run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K filter, designed for our rate from their analog
// prototypes: a high shelf of +4 dB above about 1.7 kHz, a high-pass at 38 Hz.
void KStages(Biquad& shelf, Biquad& hp) {
  const double pi = std::numbers::pi;
  {
    const double g = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
    const double k = std::tan(pi * f0 / kRate), vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
  {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(pi * f0 / kRate), a0 = 1.0 + k / q + k * k;
    hp = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  }
}

// The floor keeps log10 finite; digital silence reads about -200.7.
double Lufs(double meanSquare) { return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20)); }

}  // namespace

void KWeight(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& kl,
             std::vector<float>& kr) {
  for (int c = 0; c < 2; ++c) {
    Biquad shelf, hp;
    KStages(shelf, hp);
    const std::vector<float>& x = c ? r : l;
    std::vector<float>& y = c ? kr : kl;
    y.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = static_cast<float>(hp.Run(shelf.Run(x[i])));
  }
}

double Loudness(const std::vector<float>& kl, const std::vector<float>& kr, size_t from, size_t count) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < from + count && i < kl.size(); ++i, ++n) sum += double(kl[i]) * kl[i] + double(kr[i]) * kr[i];
  return n ? Lufs(sum / n) : -200.0;
}

double LoudestWindow(const std::vector<float>& kl, const std::vector<float>& kr, size_t from, size_t count,
                     size_t window) {
  double best = -200.0;
  // Only the start has to lie inside the range; a window may reach past its end. It shrinks near
  // the end of the signal, so a sound shorter than the window still gets a reading.
  for (size_t at = from; at < from + count && at < kl.size(); at += kRate / 100)
    best = std::max(best, Loudness(kl, kr, at, std::min(window, kl.size() - at)));
  return best;
}

double Integrated(const std::vector<float>& kl, const std::vector<float>& kr) {
  const size_t block = kRate * 4 / 10, hop = block / 4;
  std::vector<double> ms;
  for (size_t at = 0; at + block <= kl.size(); at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += double(kl[i]) * kl[i] + double(kr[i]) * kr[i];
    if (Lufs(sum / block) > -70.0) ms.push_back(sum / block);
  }
  if (ms.empty()) return Loudness(kl, kr, 0, kl.size());
  double mean = 0;
  for (double v : ms) mean += v;
  // The relative gate comes from the blocks that passed -70, so long silences do not pull it down.
  const double gate = Lufs(mean / ms.size()) - 10.0;
  double kept = 0;
  size_t n = 0;
  for (double v : ms)
    if (Lufs(v) > gate) kept += v, ++n;
  return Lufs(kept / std::max<size_t>(n, 1));
}

}  // namespace loud
