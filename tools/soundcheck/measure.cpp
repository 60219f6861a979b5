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

// Whatever is in opposite phase left and right cancels here, so the figures built on this mix do
// not see it.
std::vector<float> Mid(const Stereo& s) {
  std::vector<float> m(s.size());
  for (size_t i = 0; i < s.size(); ++i) m[i] = 0.5f * (s.l[i] + s.r[i]);
  return m;
}

// The floor puts silence at -200 dB.
double Db(double power) { return 10.0 * std::log10(std::max(power, 1e-20)); }

}  // namespace

bool ReadWav(const std::string& path, Stereo& out) {
  std::ifstream f(path, std::ios::binary);
  char h[44];
  // Only the RIFF tag is tested. The samples must start at byte 44 and be interleaved 16-bit
  // stereo, since the format fields are not consulted.
  if (!f.read(h, 44) || std::string(h, 4) != "RIFF") return false;
  std::vector<int16_t> buf;
  int16_t v;
  while (f.read(reinterpret_cast<char*>(&v), 2)) buf.push_back(v);
  out.resize(0);
  out.l.reserve(buf.size() / 2);
  out.r.reserve(buf.size() / 2);
  // An odd sample left at the end has no partner and is dropped.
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
    // Chained streams can change channel count from link to link, so it is asked for with every
    // block.
    const int ch = ov_info(&vf, link)->channels;
    for (long i = 0; i < n; ++i) {
      out.l.push_back(pcm[0][i]);
      // A mono file is copied to both sides; channels beyond the second are ignored.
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
  // Three-second windows start every tenth of a second; audio shorter than one window yields none
  // and the range is 0.
  for (size_t at = 0; at + w <= k.size(); at += hop) st.push_back(Loudness(k, at, w));
  std::vector<double> gated;
  double power = 0;
  for (double v : st)
    if (v > -70.0) {
      gated.push_back(v);
      power += std::pow(10.0, v / 10.0);
    }
  if (gated.empty()) return 0.0;
  // The second gate lies 20 dB under the mean power of the windows that passed the first. The
  // loudest window is never below that mean, so kept cannot be empty when pct indexes it.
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
      // x is the distance from tap t to a point p/4 of a sample after sample i. With p = 2, taps
      // 11 and 12 lie at -0.5 and +0.5, on samples i and i + 1.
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
      // Phase 0 would only give back sample i, which the starting peak already covers.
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
  // Identical channels leave no side signal and give a very low figure; equal side and mid energy
  // gives 0 dB.
  return Db(d) - Db(m);
}

double BarRepetition(const Stereo& s, double barSeconds, int* barsOut, std::vector<std::pair<int, double>>* nearest) {
  // Each bar as 16 steps x 24 bands of level (dB); two bars are near-copies
  // when their cells differ by less than 4 dB on average (the same notes
  // under a new counter-line or a drum fill differ by more).
  const std::vector<float> mono = Mid(s);
  // Rounding absorbs a slightly long or short file: 80.3 s of 2 s bars is 40.15, so 40 bars.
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
        // Both edges round down, so even a narrow low band holds at least one bin; neighbouring
        // bands share their edge bin.
        for (size_t i = static_cast<size_t>(lo * kN / kRate); i <= static_cast<size_t>(hi * kN / kRate) && i < p.size(); ++i) e += p[i];
        feat[b][st * kBands + k] = Db(e);
        top = std::max(top, Db(e));
      }
    }
  // Cells more than 60 dB under the loudest are raised to that floor, or inaudible differences
  // between near-silent cells would make equal bars look unlike.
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
    // Both bars of a matching pair count, so a tune of bars A B A B scores 1.0, not 0.5.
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
    // Third-octave bands centred from 63 Hz up to 63 * 2^8 = 16128 Hz.
    const double c = 63.0 * std::pow(2.0, k / 3.0), lo = c / std::pow(2.0, 1.0 / 6), hi = c * std::pow(2.0, 1.0 / 6);
    double e = 0;
    for (size_t i = static_cast<size_t>(std::ceil(lo * kN / kRate)); i <= static_cast<size_t>(hi * kN / kRate) && i < avg.size(); ++i) e += avg[i];
    bands.push_back(Db(e / std::max(frames, 1)));
  }
  double mean = 0;
  for (double v : bands) mean += v;
  mean /= bands.size();
  // Removing the mean leaves only the shape, so the same tune played louder gives the same list.
  for (double& v : bands) v -= mean;
  return bands;
}

double SpectralDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  // Root mean square over the bands: with 25 bands, a single one 5 dB off gives sqrt(25 / 25) = 1
  // dB.
  return std::sqrt(sum / std::max<size_t>(a.size(), 1));
}

double EnergyBetweenDb(const Stereo& s, double lo, double hi) {
  const std::vector<float> mono = Mid(s);
  constexpr size_t kN = 4096;
  double band = 0, all = 0;
  // The last partial block is included, zero-padded, so that sounds shorter than a block still
  // register.
  for (size_t at = 0; at < mono.size(); at += kN) {
    const std::vector<double> p = Power(mono, at, kN);
    // Bin 0 is skipped to keep a constant offset out of the total.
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
    // k is the nearest harmonic. For a 1000 Hz note, a component at 2400 Hz gets k = 2, lies 400
    // Hz away and counts as foreign; anything under half the note has k = 0 and counts too.
    const double f = i * binHz, k = std::round(f / freq);
    if (k >= 1 && std::fabs(f - k * freq) <= 6 * binHz) continue;  // a harmonic and its window
    // Doubling and dividing by the window sum makes a full-scale sine centred on a bin read 0
    // dBFS.
    worst = std::max(worst, 20.0 * std::log10(std::max(2.0 * std::abs(a[i]) / wsum, 1e-15)));
  }
  return worst;
}

double EnergyAboveDb(const Stereo& s, double hz) {
  const std::vector<float> mono = Mid(s);
  constexpr size_t kN = 4096;
  double above = 0, all = 0;
  // Unlike EnergyBetweenDb, only whole blocks are used; audio shorter than one gives 0 dB, both
  // sums being empty.
  for (size_t at = 0; at + kN <= mono.size(); at += kN) {
    const std::vector<double> p = Power(mono, at, kN);
    for (size_t i = 1; i < p.size(); ++i) {
      all += p[i];
      if (i * double(kRate) / kN >= hz) above += p[i];
    }
  }
  return Db(above) - Db(all);
}

namespace {

// Power spectrum summed over both sides and over the whole signal.
std::vector<double> LongPower(const Stereo& s, size_t n) {
  std::vector<double> sum(n / 2, 0.0);
  for (const std::vector<float>* side : {&s.l, &s.r})
    for (size_t at = 0; at + n <= side->size(); at += n) {
      const std::vector<double> p = Power(*side, at, n);
      for (size_t i = 0; i < p.size(); ++i) sum[i] += p[i];
    }
  return sum;
}

// Solves a x = b for a d x d matrix by Gauss-Jordan elimination with
// partial pivoting; a is overwritten. Returns the inverse in `inv`.
bool Invert(std::vector<double> a, int d, std::vector<double>& inv) {
  inv.assign(static_cast<size_t>(d * d), 0.0);
  for (int i = 0; i < d; ++i) inv[i * d + i] = 1.0;
  for (int c = 0; c < d; ++c) {
    int piv = c;
    for (int r = c + 1; r < d; ++r)
      if (std::fabs(a[r * d + c]) > std::fabs(a[piv * d + c])) piv = r;
    if (std::fabs(a[piv * d + c]) < 1e-12) return false;
    for (int k = 0; k < d; ++k) {
      std::swap(a[c * d + k], a[piv * d + k]);
      std::swap(inv[c * d + k], inv[piv * d + k]);
    }
    const double p = a[c * d + c];
    for (int k = 0; k < d; ++k) {
      a[c * d + k] /= p;
      inv[c * d + k] /= p;
    }
    for (int r = 0; r < d; ++r) {
      if (r == c) continue;
      const double f = a[r * d + c];
      if (f == 0.0) continue;
      for (int k = 0; k < d; ++k) {
        a[r * d + k] -= f * a[c * d + k];
        inv[r * d + k] -= f * inv[c * d + k];
      }
    }
  }
  return true;
}

}  // namespace

std::vector<double> SpectrumAt(const std::vector<float>& x, size_t at, size_t n) {
  std::vector<double> p = Power(x, at, n);
  const double full = (n / 4.0) * (n / 4.0);  // a full-scale sine's peak bin under the Hann window
  for (double& v : p) v = Db(v / full);
  return p;
}

double StereoEnergyBetweenDb(const Stereo& s, double lo, double hi) {
  constexpr size_t kN = 4096;
  const std::vector<double> p = LongPower(s, kN);
  double band = 0, all = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    const double f = i * double(kRate) / kN;
    all += p[i];
    if (f >= lo && f < hi) band += p[i];
  }
  return Db(band) - Db(all);
}

double SpectralCentroidHz(const Stereo& s) {
  constexpr size_t kN = 4096;
  const std::vector<double> p = LongPower(s, kN);
  double w = 0, all = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    w += p[i] * i * double(kRate) / kN;
    all += p[i];
  }
  return all > 0 ? w / all : 0.0;
}

double Correlation(const Stereo& s) {
  double lr = 0, ll = 0, rr = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    lr += double(s.l[i]) * s.r[i];
    ll += double(s.l[i]) * s.l[i];
    rr += double(s.r[i]) * s.r[i];
  }
  return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

double HoleShare(const Stereo& s, double db, bool wrap) {
  const size_t w = kRate / 100;
  const size_t windows = s.size() / w;
  if (windows < 51) return 0.0;
  std::vector<double> e(windows);
  for (size_t k = 0; k < windows; ++k) {
    double sum = 0;
    for (size_t i = k * w; i < (k + 1) * w; ++i) sum += double(s.l[i]) * s.l[i] + double(s.r[i]) * s.r[i];
    e[k] = sum / (2 * w);
  }
  size_t holes = 0, counted = 0;
  for (size_t k = 0; k < windows; ++k) {
    // The 500 ms around it (a loop wraps: its join counts like any other
    // point; a one-shot has nothing before its start or after its end).
    double around = 0;
    int n = 0;
    for (int j = -25; j <= 25; ++j) {
      const long at = static_cast<long>(k) + j;
      if (!wrap && (at < 0 || at >= static_cast<long>(windows))) continue;
      around += e[static_cast<size_t>((at + static_cast<long>(windows)) % static_cast<long>(windows))];
      ++n;
    }
    around /= n;
    if (Db(around) < -70.0) continue;
    ++counted;
    holes += Db(e[k]) < Db(around) - db;
  }
  return counted ? double(holes) / counted : 0.0;
}

Timbre TimbreOf(const Stereo& s) {
  constexpr size_t kN = 1024, kHop = 512;
  constexpr int kMel = 40, kCeps = 13;
  const std::vector<float> mono = Mid(s);
  // Triangular mel filters from 30 Hz to 16 kHz.
  auto mel = [](double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); };
  auto hz = [](double m) { return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0); };
  std::vector<double> edges(kMel + 2);
  for (int k = 0; k < kMel + 2; ++k) edges[k] = hz(mel(30.0) + (mel(16000.0) - mel(30.0)) * k / (kMel + 1));
  std::vector<std::vector<double>> frames;
  for (size_t at = 0; at + kN <= mono.size(); at += kHop) {
    const std::vector<double> p = Power(mono, at, kN);
    double total = 0;
    for (double v : p) total += v;
    if (total < 1e-9) continue;  // silence says nothing of the timbre
    std::vector<double> m(kMel, 0.0);
    for (size_t i = 1; i < p.size(); ++i) {
      const double f = i * double(kRate) / kN;
      for (int k = 0; k < kMel; ++k) {
        if (f <= edges[k] || f >= edges[k + 2]) continue;
        const double wgt = f < edges[k + 1] ? (f - edges[k]) / (edges[k + 1] - edges[k]) : (edges[k + 2] - f) / (edges[k + 2] - edges[k + 1]);
        m[k] += wgt * p[i];
      }
    }
    std::vector<double> c(kCeps);
    for (int q = 1; q <= kCeps; ++q) {
      double v = 0;
      for (int k = 0; k < kMel; ++k) v += std::log(m[k] + 1e-10) * std::cos(std::numbers::pi * q * (k + 0.5) / kMel);
      c[q - 1] = v * std::sqrt(2.0 / kMel);
    }
    frames.push_back(std::move(c));
  }
  Timbre t;
  t.mean.assign(kCeps, 0.0);
  t.cov.assign(kCeps * kCeps, 0.0);
  if (frames.size() < 2) return t;
  for (const auto& f : frames)
    for (int i = 0; i < kCeps; ++i) t.mean[i] += f[i] / frames.size();
  for (const auto& f : frames)
    for (int i = 0; i < kCeps; ++i)
      for (int j = 0; j < kCeps; ++j) t.cov[i * kCeps + j] += (f[i] - t.mean[i]) * (f[j] - t.mean[j]) / (frames.size() - 1);
  return t;
}

double TimbreDistance(const Timbre& a, const Timbre& b) {
  const int d = static_cast<int>(a.mean.size());
  if (d == 0 || b.mean.size() != a.mean.size()) return 0.0;
  std::vector<double> ia, ib;
  if (!Invert(a.cov, d, ia) || !Invert(b.cov, d, ib)) return 0.0;
  // KL(a||b) + KL(b||a) = (tr(ib A) + tr(ia B) + dm' (ia + ib) dm) / 2 - d
  double tr = 0, quad = 0;
  for (int i = 0; i < d; ++i)
    for (int k = 0; k < d; ++k) tr += ib[i * d + k] * a.cov[k * d + i] + ia[i * d + k] * b.cov[k * d + i];
  for (int i = 0; i < d; ++i)
    for (int k = 0; k < d; ++k) quad += (a.mean[i] - b.mean[i]) * (ia[i * d + k] + ib[i * d + k]) * (a.mean[k] - b.mean[k]);
  return 0.5 * (tr + quad) - d;
}

double Integrated(const Stereo& k) { return loud::Integrated(k.l, k.r); }

void CeilingRuns(const Stereo& s, int& longest, long& count) {
  float peak = 0;
  for (size_t i = 0; i < s.size(); ++i) peak = std::max({peak, std::fabs(s.l[i]), std::fabs(s.r[i])});
  const float near = peak - 1.5f / 32768.0f;  // within 1 LSB (the file's steps are 1/32768)
  longest = 0;
  count = 0;
  if (peak <= 0) return;
  for (const std::vector<float>* side : {&s.l, &s.r}) {
    int run = 0;
    for (float v : *side) {
      run = std::fabs(v) >= near ? run + 1 : 0;
      count += run > 0;
      longest = std::max(longest, run);
    }
  }
}

}  // namespace sc
