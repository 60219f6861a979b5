// Turns note events into stereo samples.
#pragma once

#include <vector>

#include "score.h"

namespace sg {

struct Audio {
  std::vector<float> l, r;
  size_t size() const { return l.size(); }
};

// The rendered file: `main` holds exactly the samples of the file. For a
// loop, `post` holds the samples that follow its end when it repeats (its own
// start), so that the encoder sees the real continuation there.
// `over` holds what rang on past the end as rendered: an intro's own tails
// beyond its cut, or what a loop wrapped back onto its start.
struct Rendered {
  Audio main, post, over;
};

Rendered RenderScore(const Score& score, const Render& render);

}  // namespace sg
