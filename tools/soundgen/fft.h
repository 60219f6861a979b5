// An in-place radix-2 FFT (size a power of two), for the wave tables and
// for soundcheck's spectra. The inverse is unscaled.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace sgfft {

inline void Fft(std::vector<std::complex<double>>& a, bool inverse = false) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = (inverse ? 2.0 : -2.0) * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> w(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1.0);
      for (size_t k = 0; k < len / 2; ++k) {
        auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// Fft for many transforms of one size (soundcheck's spectra): the swaps and
// the twiddle factors are worked out once, the factors by the same running
// product Fft takes, so the results are the same to the bit.
class FftPlan {
 public:
  explicit FftPlan(size_t n) : n_(n) {
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) swaps_.emplace_back(i, j);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
      const double ang = -2.0 * std::numbers::pi / static_cast<double>(len);
      const std::complex<double> w(std::cos(ang), std::sin(ang));
      std::complex<double> wk(1.0);
      for (size_t k = 0; k < len / 2; ++k) {
        twiddles_.push_back(wk);
        wk *= w;
      }
    }
  }

  // On the real and imaginary parts (a complex is two doubles), as complex
  // arithmetic does it for finite values, without its temporaries.
  void Forward(std::vector<std::complex<double>>& a) const {
    std::complex<double>* z = a.data();
    for (const auto& [i, j] : swaps_) std::swap(z[i], z[j]);
    double* x = reinterpret_cast<double*>(z);
    const double* tw = reinterpret_cast<const double*>(twiddles_.data());
    for (size_t len = 2; len <= n_; len <<= 1) {
      const size_t half = len / 2;
      for (size_t i = 0; i < n_; i += len)
        for (size_t k = 0; k < half; ++k) {
          double* p = x + 2 * (i + k);
          double* q = p + 2 * half;
          const double tr = tw[2 * k], ti = tw[2 * k + 1];
          const double vr = q[0] * tr - q[1] * ti, vi = q[0] * ti + q[1] * tr;
          const double ur = p[0], ui = p[1];
          p[0] = ur + vr;
          p[1] = ui + vi;
          q[0] = ur - vr;
          q[1] = ui - vi;
        }
      tw += 2 * half;
    }
  }

 private:
  size_t n_;
  std::vector<std::pair<size_t, size_t>> swaps_;
  std::vector<std::complex<double>> twiddles_;
};

}  // namespace sgfft
