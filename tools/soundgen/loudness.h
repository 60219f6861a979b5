// K-weighted loudness, as loudness meters measure it: shared by soundgen
// (which sets every level by it) and soundcheck (which checks them in play).
#pragma once

#include <cstddef>
#include <vector>

namespace loud {

constexpr int kRate = 44100;

// Both sides through the K-weighting filters.
void KWeight(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& kl,
             std::vector<float>& kr);
// LUFS, ungated, of K-weighted samples [from, from + count).
double Loudness(const std::vector<float>& kl, const std::vector<float>& kr, size_t from, size_t count);
// The loudest `window` samples (stepped by 10 ms) of [from, from + count).
double LoudestWindow(const std::vector<float>& kl, const std::vector<float>& kr, size_t from, size_t count,
                     size_t window);
// Integrated loudness of a whole piece: 400 ms blocks, gated at -70 LUFS
// and 10 LU under the ungated mean.
double Integrated(const std::vector<float>& kl, const std::vector<float>& kr);

}  // namespace loud
