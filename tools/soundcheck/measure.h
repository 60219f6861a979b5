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
// One side's spectrum (dB, Hann window of n samples from `at`, full scale
// sine at 0 dB).
std::vector<double> SpectrumAt(const std::vector<float>& x, size_t at, size_t n);
// Third-octave band levels, 63 Hz to 16 kHz, relative to their mean (dB).
std::vector<double> Spectrum(const Stereo& s);
double SpectralDistance(const std::vector<double>& a, const std::vector<double>& b);
// Energy above `hz` against the whole, dB.
double EnergyAboveDb(const Stereo& s, double hz);
// Energy between `lo` and `hi` against the whole, dB.
double EnergyBetweenDb(const Stereo& s, double lo, double hi);
// Both sides' energy between `lo` and `hi` against their whole, dB.
double StereoEnergyBetweenDb(const Stereo& s, double lo, double hi);
// The power-weighted mean frequency of both sides' spectrum, Hz.
double SpectralCentroidHz(const Stereo& s);
// Pearson correlation of the left and right sides.
double Correlation(const Stereo& s);
// Share of 10 ms windows at least `db` under the mean of the 500 ms around
// them (silence around them, under -70 dBFS, does not count); a loop wraps.
double HoleShare(const Stereo& s, double db, bool wrap);
// A Gaussian (mean, covariance) of a tune's mel-cepstral coefficients
// c1..c13 over 23 ms frames, and the symmetric Kullback-Leibler
// divergence between two of them.
struct Timbre {
  std::vector<double> mean, cov;  // cov: d x d, row by row
};
Timbre TimbreOf(const Stereo& s);
double TimbreDistance(const Timbre& a, const Timbre& b);
// Gated integrated loudness (LUFS) of K-weighted samples.
double Integrated(const Stereo& k);
// The longest run of samples on one side within 1 LSB of the file's peak,
// and how many samples lie there.
void CeilingRuns(const Stereo& s, int& longest, long& count);

// The loudest component of one steady note's left side that is not one of
// its harmonics (dBFS): what a wave folds back above the Nyquist frequency.
double AliasDb(const std::vector<float>& x, double freq);

}  // namespace sc
