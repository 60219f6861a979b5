// The measures soundcheck reports: K-weighted loudness, true peak, loudness
// range, stereo width, bar repetition and the long-term spectrum.
#pragma once

#include <string>
#include <vector>

namespace sc {

constexpr int kRate = 44100;

struct Stereo {
  std::vector<float> l, r;  // -1..1
  size_t size() const { return l.size(); }
  void resize(size_t n) { l.resize(n, 0.0f), r.resize(n, 0.0f); }
};

// Whole files; false when the file cannot be read.
bool ReadWav(const std::string& path, Stereo& out);
bool DecodeOgg(const std::string& path, Stereo& out);

// The signal through the K-weighting filters of loudness metering.
Stereo KWeight(const Stereo& in);

// Loudness (LUFS, ungated) of K-weighted samples [from, from + count).
double Loudness(const Stereo& k, size_t from, size_t count);
// The loudest `window` samples, stepped by 10 ms.
double LoudestWindow(const Stereo& k, size_t from, size_t count, size_t window);
// Loudness range (LU): the 10th to 95th percentile of 3 s loudness, gated.
double LoudnessRange(const Stereo& k);
// Highest sample and highest value between samples (4x oversampled), dBFS.
double SamplePeakDb(const Stereo& s);
double TruePeakDb(const Stereo& s);
// Side over mid energy, dB.
double SideOverMidDb(const Stereo& s);
// Share of bars that have a near-copy elsewhere in the tune (bars counted
// into *bars).
double BarRepetition(const Stereo& s, double barSeconds, int* bars = nullptr,
                     std::vector<std::pair<int, double>>* nearest = nullptr);
// Third-octave band levels, 63 Hz to 16 kHz, relative to their mean (dB).
std::vector<double> Spectrum(const Stereo& s);
double SpectralDistance(const std::vector<double>& a, const std::vector<double>& b);
// Energy above `hz` against the whole, dB.
double EnergyAboveDb(const Stereo& s, double hz);
// Energy between `lo` and `hi` against the whole, dB.
double EnergyBetweenDb(const Stereo& s, double lo, double hi);
// The loudest component of one steady note's left side that is not one of
// its harmonics (dBFS): what a wave folds back above the Nyquist frequency.
double AliasDb(const std::vector<float>& x, double freq);

}  // namespace sc
