#include "measure.h"

#include "fft.h"
#include "loudness.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>

namespace sc {
namespace {

// The Hann window and the transform of `n` samples, made once per size:
// the spectra take thousands of windows of the same few sizes.
struct Window {
  std::vector<double> hann;
  std::unique_ptr<sgfft::FftPlan> fft;
};
const Window& WindowOf(size_t n) {
  static std::map<size_t, Window> windows;
  Window& w = windows[n];
  if (!w.fft) {
    w.hann.resize(n);
    for (size_t i = 0; i < n; ++i) w.hann[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
    w.fft = std::make_unique<sgfft::FftPlan>(n);
  }
  return w;
}

// Power spectrum of `n` mono samples from `at` (Hann window).
std::vector<double> Power(const std::vector<float>& mono, size_t at, size_t n) {
  const Window& w = WindowOf(n);
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) a[i] = at + i < mono.size() ? mono[at + i] * w.hann[i] : 0.0;
  w.fft->Forward(a);
  std::vector<double> p(n / 2);
  for (size_t i = 0; i < n / 2; ++i) p[i] = std::norm(a[i]);
  return p;
}

std::vector<float> Mid(const Stereo& s) {
  std::vector<float> m(s.size());
  for (size_t i = 0; i < s.size(); ++i) m[i] = 0.5f * (s.l[i] + s.r[i]);
  return m;
}

double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

}  // namespace

bool ReadWav(const std::string& path, Stereo& out) {
  std::ifstream f(path, std::ios::binary);
  char h[44];
  if (!f.read(h, 44) || std::string(h, 4) != "RIFF") return false;
  std::vector<int16_t> buf;
  int16_t v;
  while (f.read(reinterpret_cast<char*>(&v), 2)) buf.push_back(v);
  out.resize(0);
  out.l.reserve(buf.size() / 2);
  out.r.reserve(buf.size() / 2);
  for (size_t i = 0; i + 1 < buf.size(); i += 2) {
    out.l.push_back(buf[i] / 32768.0f);
    out.r.push_back(buf[i + 1] / 32768.0f);
  }
  return true;
}

bool DecodeOgg(const std::string& path, Stereo& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  out.resize(0);
  for (;;) {
    float** pcm;
    int link;
    long n = ov_read_float(&vf, &pcm, 4096, &link);
    if (n <= 0) break;
    const int ch = ov_info(&vf, link)->channels;
    for (long i = 0; i < n; ++i) {
      out.l.push_back(pcm[0][i]);
      out.r.push_back(pcm[ch > 1 ? 1 : 0][i]);
    }
  }
  ov_clear(&vf);
  return true;
}

Stereo KWeight(const Stereo& in) {
  Stereo out;
  loud::KWeight(in.l, in.r, out.l, out.r);
  return out;
}

double Loudness(const Stereo& k, size_t from, size_t count) { return loud::Loudness(k.l, k.r, from, count); }

double LoudestWindow(const Stereo& k, size_t from, size_t count, size_t window) {
  return loud::LoudestWindow(k.l, k.r, from, count, window);
}

double LoudnessRange(const Stereo& k) {
  const size_t w = 3 * kRate, hop = kRate / 10;
  std::vector<double> st;
  for (size_t at = 0; at + w <= k.size(); at += hop) st.push_back(Loudness(k, at, w));
  std::vector<double> gated;
  double power = 0;
  for (double v : st)
    if (v > -70.0) {
      gated.push_back(v);
      power += std::pow(10.0, v / 10.0);
    }
  if (gated.empty()) return 0.0;
  const double rel = 10.0 * std::log10(power / gated.size()) - 20.0;
  std::vector<double> kept;
  for (double v : gated)
    if (v > rel) kept.push_back(v);
  std::sort(kept.begin(), kept.end());
  auto pct = [&](double q) { return kept[static_cast<size_t>(std::lround(q * (kept.size() - 1)))]; };
  return pct(0.95) - pct(0.10);
}

double SamplePeakDb(const Stereo& s) {
  float peak = 0;
  for (size_t i = 0; i < s.size(); ++i) peak = std::max({peak, std::fabs(s.l[i]), std::fabs(s.r[i])});
  return 20.0 * std::log10(std::max(peak, 1e-9f));
}

double TruePeakDb(const Stereo& s) {
  // 4x oversampling with a windowed sinc of 12 zero crossings each side; only
  // near loud samples, where a peak between samples could matter.
  constexpr int kZeros = 12, kPhases = 4;
  double taps[kPhases][2 * kZeros];
  for (int p = 0; p < kPhases; ++p)
    for (int t = 0; t < 2 * kZeros; ++t) {
      const double x = (t - kZeros + 1) - static_cast<double>(p) / kPhases;
      const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * x / kZeros) + 0.08 * std::cos(2 * std::numbers::pi * x / kZeros);
      taps[p][t] = sinc * w;
    }
  double peak = std::pow(10.0, SamplePeakDb(s) / 20.0);
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& x = c ? s.r : s.l;
    for (size_t i = kZeros; i + kZeros < x.size(); ++i) {
      if (std::max(std::fabs(x[i]), std::fabs(x[i + 1])) < 0.3f) continue;
      for (int p = 1; p < kPhases; ++p) {
        double y = 0;
        for (int t = 0; t < 2 * kZeros; ++t) y += taps[p][t] * x[i - kZeros + 1 + t];
        peak = std::max(peak, std::fabs(y));
      }
    }
  }
  return 20.0 * std::log10(std::max(peak, 1e-9));
}

double SideOverMidDb(const Stereo& s) {
  double m = 0, d = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double a = 0.5 * (s.l[i] + s.r[i]), b = 0.5 * (s.l[i] - s.r[i]);
    m += a * a;
    d += b * b;
  }
  return Db(d) - Db(m);
}

double BarRepetition(const Stereo& s, double barSeconds, int* barsOut, std::vector<std::pair<int, double>>* nearest) {
  // Each bar as 16 steps x 24 bands of level (dB); two bars are near-copies
  // when their cells differ by less than 4 dB on average (the same notes
  // under a new counter-line or a drum fill differ by more).
  const std::vector<float> mono = Mid(s);
  const int bars = static_cast<int>(std::lround(s.size() / (barSeconds * kRate)));
  if (barsOut) *barsOut = bars;
  if (bars < 2) return 0.0;
  constexpr int kSteps = 16, kBands = 24;
  constexpr double kNear = 4.0;
  constexpr size_t kN = 2048;
  std::vector<std::vector<double>> feat(bars, std::vector<double>(kSteps * kBands));
  double top = -200;
  for (int b = 0; b < bars; ++b)
    for (int st = 0; st < kSteps; ++st) {
      const size_t at = static_cast<size_t>((b + st / double(kSteps)) * barSeconds * kRate);
      const std::vector<double> p = Power(mono, at, kN);
      for (int k = 0; k < kBands; ++k) {
        const double lo = 80.0 * std::pow(150.0, double(k) / kBands), hi = 80.0 * std::pow(150.0, double(k + 1) / kBands);
        double e = 0;
        for (size_t i = static_cast<size_t>(lo * kN / kRate); i <= static_cast<size_t>(hi * kN / kRate) && i < p.size(); ++i) e += p[i];
        feat[b][st * kBands + k] = Db(e);
        top = std::max(top, Db(e));
      }
    }
  for (auto& f : feat)
    for (double& v : f) v = std::max(v, top - 60.0);
  int copied = 0;
  for (int a = 0; a < bars; ++a) {
    double best = 1e9;
    int who = -1;
    for (int b = 0; b < bars; ++b) {
      if (a == b) continue;
      double d = 0;
      for (size_t i = 0; i < feat[a].size(); ++i) d += std::fabs(feat[a][i] - feat[b][i]);
      if (d / feat[a].size() < best) best = d / feat[a].size(), who = b;
    }
    if (nearest) nearest->emplace_back(who, best);
    copied += best < kNear;
  }

  return double(copied) / bars;
}

std::vector<double> Spectrum(const Stereo& s) {
  const std::vector<float> mono = Mid(s);
  constexpr size_t kN = 8192;
  std::vector<double> avg(kN / 2, 0.0);
  int frames = 0;
  for (size_t at = 0; at + kN <= mono.size(); at += kN / 2, ++frames) {
    const std::vector<double> p = Power(mono, at, kN);
    for (size_t i = 0; i < p.size(); ++i) avg[i] += p[i];
  }
  std::vector<double> bands;
  for (int k = 0; k < 25; ++k) {
    const double c = 63.0 * std::pow(2.0, k / 3.0), lo = c / std::pow(2.0, 1.0 / 6), hi = c * std::pow(2.0, 1.0 / 6);
    double e = 0;
    for (size_t i = static_cast<size_t>(std::ceil(lo * kN / kRate)); i <= static_cast<size_t>(hi * kN / kRate) && i < avg.size(); ++i) e += avg[i];
    bands.push_back(Db(e / std::max(frames, 1)));
  }
  double mean = 0;
  for (double v : bands) mean += v;
  mean /= bands.size();
  for (double& v : bands) v -= mean;
  return bands;
}

double SpectralDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / std::max<size_t>(a.size(), 1));
}

double EnergyBetweenDb(const Stereo& s, double lo, double hi) {
  const std::vector<float> mono = Mid(s);
  constexpr size_t kN = 4096;
  double band = 0, all = 0;
  for (size_t at = 0; at < mono.size(); at += kN) {
    const std::vector<double> p = Power(mono, at, kN);
    for (size_t i = 1; i < p.size(); ++i) {
      const double f = i * double(kRate) / kN;
      all += p[i];
      if (f >= lo && f < hi) band += p[i];
    }
  }
  return Db(band) - Db(all);
}

double AliasDb(const std::vector<float>& x, double freq) {
  constexpr size_t kN = 32768;
  std::vector<std::complex<double>> a(kN);
  double wsum = 0;
  for (size_t i = 0; i < kN; ++i) {
    const double t = 2.0 * std::numbers::pi * i / (kN - 1);
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    wsum += w;
    a[i] = i < x.size() ? x[i] * w : 0.0;
  }
  sgfft::Fft(a);
  const double binHz = double(kRate) / kN;
  double worst = -300.0;
  for (size_t i = static_cast<size_t>(30.0 / binHz); i < kN / 2; ++i) {
    const double f = i * binHz, k = std::round(f / freq);
    if (k >= 1 && std::fabs(f - k * freq) <= 6 * binHz) continue;  // a harmonic and its window
    worst = std::max(worst, 20.0 * std::log10(std::max(2.0 * std::abs(a[i]) / wsum, 1e-15)));
  }
  return worst;
}

double EnergyAboveDb(const Stereo& s, double hz) {
  const std::vector<float> mono = Mid(s);
  constexpr size_t kN = 4096;
  double above = 0, all = 0;
  for (size_t at = 0; at + kN <= mono.size(); at += kN) {
    const std::vector<double> p = Power(mono, at, kN);
    for (size_t i = 1; i < p.size(); ++i) {
      all += p[i];
      if (i * double(kRate) / kN >= hz) above += p[i];
    }
  }
  return Db(above) - Db(all);
}

}  // namespace sc
