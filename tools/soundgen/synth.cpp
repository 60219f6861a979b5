// The synthesizer: one voice per note, summed into a dry mix and an echo
// send, then the echo, then the file's edges (exact cut, loop wrap or the
// natural end of a one-shot).
#include "synth.h"

#include "fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace sg {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kControl = 16;  // samples between pitch and filter updates

// Sine by table: the synth needs millions of them and libm's is the
// bottleneck. Linear interpolation over 4096 points is accurate to -130 dB.
struct SineTable {
  float v[4097];
  SineTable() {
    for (int i = 0; i <= 4096; ++i) v[i] = static_cast<float>(std::sin(kTwoPi * i / 4096.0));
  }
};
const SineTable kSine;

inline double Sin01(double phase) {  // sin(2 pi phase)
  phase -= std::floor(phase);
  double x = phase * 4096.0;
  int i = static_cast<int>(x);
  double f = x - i;
  return kSine.v[i] + (kSine.v[i + 1] - kSine.v[i]) * f;
}

// Band-limited waves from tables: each shape is kept in half-octave levels,
// each holding only the harmonics that stay below the Nyquist frequency at
// the top of its range, so no partial ever folds back (aliasing stays under
// the 16-bit floor). Pulses are two saws apart by the duty cycle, so their
// width can move freely.
constexpr int kTable = 4096;
constexpr int kLevels = 26;           // half octaves from 16 Hz
constexpr double kLowest = 16.0;

struct WaveTable {
  std::vector<float> level[kLevels];  // kTable + 1 samples each (wrap point)
  const float* For(double freq) const {
    int lv = static_cast<int>(2.0 * std::log2(std::max(freq, kLowest) / kLowest));
    return level[std::clamp(lv, 0, kLevels - 1)].data();
  }
  static float Get(const float* t, double phase) {
    const double x = phase * kTable;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    return t[i] + (t[i + 1] - t[i]) * f;
  }
};

// shape(phase) sampled, then cut per level.
std::unique_ptr<WaveTable> BuildTable(double (*shape)(double, int), int bits) {
  std::vector<std::complex<double>> spec(kTable);
  for (int i = 0; i < kTable; ++i) spec[i] = shape((i + 0.5) / kTable, bits);
  sgfft::Fft(spec);
  auto t = std::make_unique<WaveTable>();
  for (int lv = 0; lv < kLevels; ++lv) {
    const double top = kLowest * std::pow(2.0, (lv + 1) / 2.0);  // highest note of the level
    const int keep = std::clamp(static_cast<int>(0.5 * kRate / top), 1, kTable / 2 - 1);
    std::vector<std::complex<double>> a(kTable, 0.0);
    for (int k = 1; k <= keep; ++k) {  // no DC
      a[k] = spec[k];
      a[kTable - k] = spec[kTable - k];
    }
    sgfft::Fft(a, true);
    t->level[lv].resize(kTable + 1);
    for (int i = 0; i < kTable; ++i) t->level[lv][i] = static_cast<float>(a[i].real() / kTable);
    t->level[lv][kTable] = t->level[lv][0];
  }
  return t;
}

double Quantise(double y, int bits) {
  if (bits <= 0) return y;
  const double q = std::ldexp(1.0, bits - 1);
  return std::round(y * q) / q;
}
double SawShape(double p, int bits) { return Quantise(2.0 * p - 1.0, bits); }
double TriShape(double p, int bits) { return Quantise(4.0 * std::fabs(p - 0.5) - 1.0, bits); }

const WaveTable& Table(Wave w, int bits) {
  static std::mutex m;
  static std::map<std::pair<int, int>, std::unique_ptr<WaveTable>> tables;
  std::lock_guard<std::mutex> l(m);
  auto& t = tables[{static_cast<int>(w), bits}];
  if (!t) t = BuildTable(w == Wave::Tri ? TriShape : SawShape, bits);
  return *t;
}

// Topology-preserving state-variable filter (stable under fast sweeps).
struct Svf {
  double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 2;
  void Set(double hz, double res) {
    hz = std::clamp(hz, 10.0, 0.45 * kRate);
    double g = std::tan(std::numbers::pi * hz / kRate);
    k = 2.0 - 1.9 * std::clamp(res, 0.0, 1.0);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  double Low(double v0) {
    double v3 = v0 - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return v2;
  }
  double High(double v0) {
    double v3 = v0 - ic2, v1 = a1 * ic1 + a2 * v3, v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return v0 - k * v1 - v2;
  }
};

struct Osc {
  const WaveTable* wave = nullptr;  // pulse and saw: the saw; tri: the triangle
  const float* table = nullptr;
  double tableFreq = -1;
  double phase = 0, phase2 = 0;
  uint32_t lfsr = 1;
  double noiseAcc = 0, noiseOut = 1;

  double Wave(const Instrument& in, double freq, double duty, double index) {
    double dt = freq / kRate;
    double y = 0;
    if (wave && freq != tableFreq) {
      table = wave->For(freq);
      tableFreq = freq;
    }
    switch (in.wave) {
      case Wave::Pulse: {
        // saw(p - duty) - saw(p) is a pulse of that width, without DC.
        double p2 = phase - duty;
        if (p2 < 0) p2 += 1.0;
        y = WaveTable::Get(table, p2) - WaveTable::Get(table, phase);
        break;
      }
      case Wave::Tri:
        y = WaveTable::Get(table, phase);
        break;
      case Wave::Saw:
        y = WaveTable::Get(table, phase);
        break;
      case Wave::Sine:
        y = Sin01(phase);
        break;
      case Wave::FM:
        y = Sin01(phase + index * Sin01(phase2) / kTwoPi);
        phase2 += dt * in.ratio;
        phase2 -= std::floor(phase2);
        break;
      case Wave::Noise: {
        // A 15-bit shift register clocked at the note's rate, like the
        // noise channel of the old sound chips.
        noiseAcc += freq * in.nmul / kRate;
        int steps = 0;
        while (noiseAcc >= 1.0 && steps < 16) {
          noiseAcc -= 1.0;
          uint32_t bit = (lfsr ^ (lfsr >> (in.metal ? 6 : 1))) & 1u;
          lfsr = (lfsr >> 1) | (bit << 14);
          ++steps;
        }
        if (noiseAcc >= 1.0) noiseAcc -= std::floor(noiseAcc);
        y = (lfsr & 1u) ? 1.0 : -1.0;
        break;
      }
    }
    phase += dt;
    phase -= std::floor(phase);
    // Stepped (few-bit) waves are stepped in their tables; quantising here
    // would bring the aliasing back. FM and noise are not quantised.
    return y;
  }
};

struct Bus {
  std::vector<float>& dl;
  std::vector<float>& dr;
  std::vector<float>& el;
  std::vector<float>& er;
};

void RenderVoice(const Instrument& in, const std::vector<double>& notes, double arpStep, double startSec,
                 double holdSec, double vel, uint32_t seed, Bus& bus) {
  const long long start = std::llround(startSec * kRate);
  // A sound with no sustain (drums, bells, plucks) rings out its decay
  // however short the written note.
  if (in.s <= 0) holdSec = std::max(holdSec, in.a + in.d);
  if (in.maxLen > 0) holdSec = std::min(holdSec, in.maxLen);
  const double a = std::max(in.a, 0.0008), d = std::max(in.d, 0.001), r = std::max(in.r, 0.004);
  // Decay and release are given as the time to fall by 60 dB.
  const double kd = std::exp(-6.9078 / (d * kRate)), kr = std::exp(-6.9078 / (r * kRate));
  const double amp = in.vol * vel;
  auto side = [](double pan, double& l, double& r) {
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
    l = std::cos(angle) * std::numbers::sqrt2;
    r = std::sin(angle) * std::numbers::sqrt2;
  };
  // A spread instrument is two voices, detuned, one either side of its place:
  // the two sides differ all the time, which a pan alone cannot do.
  const bool spread = in.spread > 0;
  double gl, gr, gl2 = 0, gr2 = 0;
  side(spread ? in.pan - in.spread : in.pan, gl, gr);
  if (spread) side(in.pan + in.spread, gl2, gr2);
  const double detune = spread && in.detune == 0 ? 7.0 : in.detune;
  const double detuneRatio = std::pow(2.0, detune / 1200.0);

  Osc osc, osc2;
  osc.lfsr = osc2.lfsr = (seed % 32767u) + 1u;
  if (spread) osc2.lfsr = ((seed * 7u + 3u) % 32767u) + 1u;  // noise of its own on the other side
  if (in.wave == Wave::Pulse || in.wave == Wave::Saw) osc.wave = osc2.wave = &Table(Wave::Saw, in.wave == Wave::Saw ? in.bits : 0);
  if (in.wave == Wave::Tri) osc.wave = osc2.wave = &Table(Wave::Tri, in.bits);
  osc2.phase = 0.37;  // the detuned voice starts off-phase to avoid a doubled attack
  Svf lp, hp, lp2, hp2;
  if (in.lp > 0) lp.Set(in.lp, in.res), lp2.Set(in.lp, in.res);
  if (in.hp > 0) hp.Set(in.hp, 0), hp2.Set(in.hp, 0);

  double dec = 1.0, rel = 1.0, envHold = -1.0, freq = 440.0, index = in.index;
  double duty = in.duty, trem = 1.0;
  const size_t size = bus.dl.size();
  // A part heard a few milliseconds later on the right: wide, with no
  // beating between the sides (as a detuned pair would have).
  const long long lag = std::llround(std::clamp(in.haas, 0.0, 30.0) * kRate / 1000.0);
  for (long long n = 0;; ++n) {
    long long at = start + n;
    if (at >= static_cast<long long>(size)) break;
    double t = static_cast<double>(n) / kRate;
    if (n % kControl == 0) {
      double p = notes[0];
      if (notes.size() > 1 && arpStep > 0) p = notes[static_cast<size_t>(t / arpStep) % notes.size()];
      p += 12.0 * in.octave;
      if (in.pitch != 0) p += in.pitch * std::exp(-t / std::max(in.pitchTime, 1e-4));
      p += in.sweep * t;
      if (in.vib > 0) {
        double ramp = std::clamp((t - in.vibDelay) / 0.12, 0.0, 1.0);
        p += in.vib * ramp * Sin01(in.vibRate * t);
      }
      freq = std::min(440.0 * std::pow(2.0, (p - 69.0) / 12.0), 0.45 * kRate);
      if (in.lp > 0 && in.lpEnd >= 0) {
        lp.Set(in.lpEnd + (in.lp - in.lpEnd) * std::exp(-t / std::max(in.lpTime, 1e-4)), in.res);
        lp2.Set(in.lpEnd + (in.lp - in.lpEnd) * std::exp(-t / std::max(in.lpTime, 1e-4)), in.res);
      }
      if (in.indexEnd >= 0)
        index = in.indexEnd + (in.index - in.indexEnd) * std::exp(-t / std::max(in.indexTime, 1e-4));
      if (in.pwmDepth > 0) duty = std::clamp(in.duty + in.pwmDepth * Sin01(in.pwmRate * t), 0.02, 0.98);
      if (in.tremolo > 0) trem = 1.0 - in.tremolo * (0.5 + 0.5 * Sin01(in.tremRate * t));
    }
    // Envelope: linear attack, exponential decay to the sustain level,
    // exponential release from wherever the note was let go.
    double env;
    if (t < a) env = t / a;
    else {
      dec *= kd;
      env = in.s + (1.0 - in.s) * dec;
    }
    if (t >= holdSec) {
      if (envHold < 0) envHold = env;
      rel *= kr;
      env = envHold * rel;
      if (env < 1e-3) break;
    } else if (t >= a && in.s <= 0 && env < 1e-3) {
      break;
    }
    const double g = env * amp * trem;
    double yl, yr;
    if (spread) {
      // Each voice through its own filters, so the sides stay apart.
      double y1 = osc.Wave(in, freq, duty, index), y2 = osc2.Wave(in, freq * detuneRatio, duty, index);
      if (in.lp > 0) y1 = lp.Low(y1), y2 = lp2.Low(y2);
      if (in.hp > 0) y1 = hp.High(y1), y2 = hp2.High(y2);
      y1 *= 0.5 * g;
      y2 *= 0.5 * g;
      yl = y1 * gl + y2 * gl2;
      yr = y1 * gr + y2 * gr2;
    } else {
      double y = osc.Wave(in, freq, duty, index);
      if (detune != 0) y = 0.5 * (y + osc2.Wave(in, freq * detuneRatio, duty, index));
      if (in.lp > 0) y = lp.Low(y);
      if (in.hp > 0) y = hp.High(y);
      y *= g;
      yl = y * gl;
      yr = y * gr;
    }
    bus.dl[at] += static_cast<float>(yl);
    if (at + lag < static_cast<long long>(size)) bus.dr[at + lag] += static_cast<float>(yr);
    if (in.echo > 0) {
      bus.el[at] += static_cast<float>(yl * in.echo);
      bus.er[at] += static_cast<float>(yr * in.echo);
    }
  }
}

// Ping-pong echo with a darkening feedback path, added onto the dry mix.
void ApplyEcho(const Score& sc, Bus& bus) {
  if (sc.echoMix <= 0) return;
  const size_t size = bus.dl.size();
  const size_t delay = static_cast<size_t>(std::llround(sc.echoBeats * SecondsPerBeat(sc) * kRate));
  if (delay == 0 || delay >= size) return;
  std::vector<float> lineL(size, 0.0f), lineR(size, 0.0f);
  const double c = 1.0 - std::exp(-kTwoPi * sc.echoLp / kRate);
  double zl = 0, zr = 0;
  for (size_t i = 0; i < size; ++i) {
    double dl = i >= delay ? lineL[i - delay] : 0.0;
    double dr = i >= delay ? lineR[i - delay] : 0.0;
    zl += c * (dl - zl);
    zr += c * (dr - zr);
    lineL[i] = static_cast<float>(bus.el[i] + sc.echoFeedback * zr);
    lineR[i] = static_cast<float>(bus.er[i] + sc.echoFeedback * zl);
    bus.dl[i] += static_cast<float>(sc.echoMix * zl);
    bus.dr[i] += static_cast<float>(sc.echoMix * zr);
  }
}

// A small room: eight damped combs into four all-passes per side, the right
// side's delays a little longer so the two sides differ (width). The room
// hears everything above 200 Hz, so the bass stays dry and clear.
void ApplyRoom(const Score& sc, Bus& bus) {
  if (sc.roomMix <= 0) return;
  static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int passes[4] = {556, 441, 341, 225};
  const size_t size = bus.dl.size();
  const double feedback = 0.7 + 0.28 * std::clamp(sc.roomSize, 0.0, 1.0), damp = 0.3;
  std::vector<float> wet[2];
  for (int side = 0; side < 2; ++side) {
    const int spread = side ? 23 : 0;
    std::vector<std::vector<float>> cb(8), ap(4);
    std::vector<size_t> ci(8, 0), ai(4, 0);
    std::vector<double> store(8, 0.0);
    for (int k = 0; k < 8; ++k) cb[k].assign(combs[k] + spread, 0.0f);
    for (int k = 0; k < 4; ++k) ap[k].assign(passes[k] + spread, 0.0f);
    Svf hp;
    hp.Set(200.0, 0.0);
    std::vector<float>& out = wet[side];
    out.assign(size, 0.0f);
    for (size_t i = 0; i < size; ++i) {
      const double x = 0.015 * hp.High(double(bus.dl[i]) + bus.dr[i]);
      double y = 0;
      for (int k = 0; k < 8; ++k) {
        float& c = cb[k][ci[k]];
        y += c;
        store[k] = c * (1.0 - damp) + store[k] * damp;
        c = static_cast<float>(x + store[k] * feedback);
        if (++ci[k] == cb[k].size()) ci[k] = 0;
      }
      for (int k = 0; k < 4; ++k) {
        float& b = ap[k][ai[k]];
        const double o = b - y;
        b = static_cast<float>(y + b * 0.5);
        y = o;
        if (++ai[k] == ap[k].size()) ai[k] = 0;
      }
      out[i] = static_cast<float>(y);
    }
  }
  for (size_t i = 0; i < size; ++i) {
    bus.dl[i] += static_cast<float>(sc.roomMix * wet[0][i]);
    bus.dr[i] += static_cast<float>(sc.roomMix * wet[1][i]);
  }
}

void Biquad(Bus& bus, double b0, double b1, double b2, double a0, double a1, double a2) {
  for (std::vector<float>* ch : {&bus.dl, &bus.dr}) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : *ch) {
      const double x = v, y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      x2 = x1, x1 = x, y2 = y1, y1 = y;
      v = static_cast<float>(y);
    }
  }
}

// Peaking bands (the usual biquads) over the whole mix: each zone's own
// colour, as a room or a material colours what sounds in it.
void ApplyEq(const Score& sc, Bus& bus) {
  for (const Score::Peak& p : sc.eq) {
    if (p.hz <= 0 || p.db == 0 || p.q <= 0) continue;
    const double A = std::pow(10.0, p.db / 40.0), w = 2.0 * std::numbers::pi * p.hz / kRate;
    const double alpha = std::sin(w) / (2.0 * p.q), cw = std::cos(w);
    Biquad(bus, 1 + alpha * A, -2 * cw, 1 - alpha * A, 1 + alpha / A, -2 * cw, 1 - alpha / A);
  }
}

// A high shelf (the usual biquad) over the whole mix.
void ApplyShelf(const Score& sc, Bus& bus) {
  if (sc.shelfHz <= 0 || sc.shelfDb == 0) return;
  const double A = std::pow(10.0, sc.shelfDb / 40.0), w = 2.0 * std::numbers::pi * sc.shelfHz / kRate;
  const double cw = std::cos(w), alpha = std::sin(w) / 2.0 * std::sqrt(2.0), sa = 2.0 * std::sqrt(A) * alpha;
  const double b0 = A * ((A + 1) + (A - 1) * cw + sa), b1 = -2 * A * ((A - 1) + (A + 1) * cw),
               b2 = A * ((A + 1) + (A - 1) * cw - sa), a0 = (A + 1) - (A - 1) * cw + sa,
               a1 = 2 * ((A - 1) - (A + 1) * cw), a2 = (A + 1) - (A - 1) * cw - sa;
  Biquad(bus, b0, b1, b2, a0, a1, a2);
}

// Wider: the difference of the two sides turned up above 250 Hz, so the
// stereo image opens while the bass and kick stay in the middle.
void ApplyWidth(const Score& sc, Bus& bus) {
  if (sc.width == 1.0) return;
  Svf hp;
  hp.Set(250.0, 0.0);
  for (size_t i = 0; i < bus.dl.size(); ++i) {
    const double mid = 0.5 * (double(bus.dl[i]) + bus.dr[i]), side = 0.5 * (double(bus.dl[i]) - bus.dr[i]);
    const double s2 = side + (sc.width - 1.0) * hp.High(side);
    bus.dl[i] = static_cast<float>(mid + s2);
    bus.dr[i] = static_cast<float>(mid - s2);
  }
}

void Fade(Audio& a, size_t from, size_t count, bool in) {
  for (size_t k = 0; k < count && from + k < a.size(); ++k) {
    double x = (static_cast<double>(k) + 0.5) / static_cast<double>(count);
    float g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (in ? x : 1.0 - x)));
    a.l[from + k] *= g;
    a.r[from + k] *= g;
  }
}

}  // namespace

Rendered RenderScore(const Score& sc, const Render& rd) {
  const double spb = SecondsPerBeat(sc);
  size_t mainLen = 0;
  double endSec = 0;
  for (const Event& e : rd.events) endSec = std::max(endSec, (e.beat + e.beats) * spb);
  switch (rd.kind) {
    case RenderKind::Exact: mainLen = static_cast<size_t>(std::llround(rd.ms * (kRate / 1000.0))); break;
    case RenderKind::Loop: mainLen = static_cast<size_t>(std::llround(rd.beats * spb * kRate)); break;
    default: mainLen = static_cast<size_t>(std::llround(std::max(endSec, rd.beats * spb) * kRate)); break;
  }
  const size_t tail = static_cast<size_t>(sc.tail * kRate);
  const size_t size = mainLen + tail;
  std::vector<float> dl(size, 0.0f), dr(size, 0.0f), el(size, 0.0f), er(size, 0.0f);
  Bus bus{dl, dr, el, er};

  uint32_t seed = 0x9E3779B9u;
  std::vector<Event> events;
  for (const Event& e : rd.events) {
    events.push_back(e);
    for (int l = sc.insts[e.inst].layer; l >= 0; l = sc.insts[l].layer) {
      Event x = e;
      x.inst = l;
      if (sc.insts[l].note >= 0) x.notes = {sc.insts[l].note};
      events.push_back(x);
      if (events.size() > rd.events.size() * 8) break;  // a layer loop in the score
    }
  }
  for (const Event& e : events) {
    const Instrument& in = sc.insts[e.inst];
    seed = seed * 1664525u + 1013904223u;
    double start = e.beat * spb, hold = e.beats * spb * in.gate;
    if (in.note >= 0) {  // drums sound at their own pitch whatever was written
      RenderVoice(in, {in.note}, 0.0, start, hold, e.vel, seed >> 8, bus);
      continue;
    }
    if (in.arp > 0 || e.notes.size() == 1) {
      RenderVoice(in, e.notes, in.arp > 0 ? (4.0 / in.arp) * spb : 0.0, start, hold, e.vel, seed >> 8, bus);
    } else {
      for (double n : e.notes) {
        seed = seed * 1664525u + 1013904223u;
        RenderVoice(in, {n}, 0.0, start, hold, e.vel, seed >> 8, bus);
      }
    }
  }
  ApplyEcho(sc, bus);
  ApplyRoom(sc, bus);
  ApplyShelf(sc, bus);
  ApplyEq(sc, bus);
  ApplyWidth(sc, bus);

  Rendered out;
  Audio& m = out.main;
  out.over.l.assign(dl.begin() + std::min(size, mainLen), dl.begin() + std::min(size, mainLen + 64));
  out.over.r.assign(dr.begin() + std::min(size, mainLen), dr.begin() + std::min(size, mainLen + 64));
  switch (rd.kind) {
    case RenderKind::Exact: {
      // Cut to the exact length; the score's processing then runs its end
      // into the loop that follows it.
      m.l.assign(dl.begin(), dl.begin() + mainLen);
      m.r.assign(dr.begin(), dr.begin() + mainLen);
      break;
    }
    case RenderKind::Loop: {
      // What rings on past the end belongs to the start of the next pass.
      m.l.assign(dl.begin(), dl.begin() + mainLen);
      m.r.assign(dr.begin(), dr.begin() + mainLen);
      for (size_t i = mainLen; i < size; ++i) {
        m.l[(i - mainLen) % mainLen] += dl[i];
        m.r[(i - mainLen) % mainLen] += dr[i];
      }
      const size_t edge = std::min<size_t>(8192, mainLen);
      out.post.l.assign(m.l.begin(), m.l.begin() + edge);
      out.post.r.assign(m.r.begin(), m.r.begin() + edge);
      break;
    }
    default: {
      // A one-shot ends where its sound has died away.
      float peak = 0;
      for (size_t i = 0; i < size; ++i) peak = std::max({peak, std::fabs(dl[i]), std::fabs(dr[i])});
      size_t end = size;
      const float floor = peak * 2e-3f;  // -54 dB: below this a tail is only a hiss
      const size_t least = rd.kind == RenderKind::Sfx ? 0 : mainLen / 2;
      while (end > least && std::fabs(dl[end - 1]) < floor && std::fabs(dr[end - 1]) < floor) --end;
      end = std::min(size, end + 64);
      m.l.assign(dl.begin(), dl.begin() + end);
      m.r.assign(dr.begin(), dr.begin() + end);
      Fade(m, 0, std::min<size_t>(end, 44), true);
      size_t fade = std::min<size_t>(end, rd.kind == RenderKind::Sfx ? 441 : tail / 2);
      Fade(m, end - fade, fade, false);
      break;
    }
  }
  return out;
}

}  // namespace sg
