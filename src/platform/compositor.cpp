// The software compositor: every drawing call lands in a 32-bit back buffer
// of the display size, so a frame is the same to the pixel on screen and in
// a headless run.
//
// Pixel rules, per colour channel, all values 0..255 and integer:
//   div255(v)  = v / 255 rounded to nearest (exact for 0..65025)
//   S          = div255(src * tint)         the tinted source channel
//   A          = div255(srcAlpha * alpha8)  alpha8 = round(SetAlpha * 255)
//   MASK   dst = S                          where srcAlpha >= 128; global alpha ignored
//   SOLID  dst = S                          every pixel of the frame rectangle
//   ALPHA  dst = div255(dst * (255 - A) + S * A)
//   LIGHT  dst = min(255, dst + div255(S * A))
//   SHADE  dst = div255(dst * (255 - A) + div255(dst * S) * A)
// Our images are 1-bit masked: in every mode but SOLID a source pixel with
// alpha below 128 is skipped. Rectangles use white as the source (so S is
// the tint) with alpha 255. The back buffer is always opaque (alpha 255).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/backend.h"
#include "platform/test_hooks.h"

namespace vzp {
namespace {

std::vector<uint32_t> gBack, gFront;
int gWidth = 0, gHeight = 0;
// Back buffer rows lie gStride pixels apart. Rows a multiple of 1 KB long
// (1024 pixels: 4 KB) would put every row of a tile in the same cache sets,
// which made the 1024 x 768 frame a third slower: such rows get one more
// cache line.
int gStride = 0;
int RowStride(int width) { return width % 256 == 0 && width > 0 ? width + 16 : width; }

int gViewX = 0, gViewY = 0, gViewW = 0, gViewH = 0;
// The clip rectangle: the viewport inside the display, kept up to date by
// whatever moves either (every draw reads it).
struct Clip {
  int x0, y0, x1, y1;
};
Clip gClip{0, 0, 0, 0};
void UpdateClip() {
  gClip = Clip{std::max(gViewX, 0), std::max(gViewY, 0),
               static_cast<int>(std::min<long>(long{gViewX} + gViewW, gWidth)),
               static_cast<int>(std::min<long>(long{gViewY} + gViewH, gHeight))};
}
int gOriginX = 0, gOriginY = 0;
int gBlend = BLEND_MASK;
int gTintR = 255, gTintG = 255, gTintB = 255;
bool gTinted = false;
int gAlpha8 = 255;
uint32_t gClear = 0xff000000u;

// The pixel kernels work on whole runs with plain integer arithmetic so that
// the compiler can put several pixels in one vector register.
#pragma GCC push_options
#pragma GCC optimize("O3")

// Every intermediate value fits in 16 bits (255 * 255 + 255 < 65536), so
// eight channels go through one 128-bit register.
using u16 = uint16_t;

// The tinted masked copy, the most common draw, also comes in an AVX2
// version picked at start-up where the processor has it.
#if defined(__x86_64__) && !defined(__clang__)
#define VZ_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VZ_WIDE_KERNEL
#endif

inline u16 Div255(u16 v) {
  const u16 w = static_cast<u16>(v + 128);
  return static_cast<u16>((w + (w >> 8)) >> 8);
}
inline u16 Mul(u16 a, u16 b) { return static_cast<u16>(a * b); }

// One blended channel; s is the tinted source, a the weight 0..255.
template <int Mode>
inline u16 Channel(u16 d, u16 s, u16 a) {
  if constexpr (Mode == BLEND_ALPHA) return Div255(static_cast<u16>(Mul(d, static_cast<u16>(255 - a)) + Mul(s, a)));
  if constexpr (Mode == BLEND_LIGHT) return std::min<u16>(255, static_cast<u16>(d + Div255(Mul(s, a))));
  if constexpr (Mode == BLEND_SHADE)
    return Div255(static_cast<u16>(Mul(d, static_cast<u16>(255 - a)) + Mul(Div255(Mul(d, s)), a)));
  return s;
}

struct Tint {
  u16 r, g, b;
};

inline u16 Ch(uint32_t p, int shift) { return static_cast<u16>((p >> shift) & 255); }
inline uint32_t Pack(u16 r, u16 g, u16 b) {
  return 0xff000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | uint32_t{b};
}

// n pixels of a masked run, tinted.
VZ_WIDE_KERNEL void TintRunPlain(uint32_t* __restrict d, const uint32_t* __restrict s, int n, Tint t) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i];
    d[i] = Pack(Div255(Mul(Ch(p, 16), t.r)), Div255(Mul(Ch(p, 8), t.g)), Div255(Mul(Ch(p, 0), t.b)));
  }
}

#if defined(__x86_64__)
// The tint with one multiply a channel. For t >= 128, Div255(x * t) equals
// ((256 x + c) * m) >> 24 for every x with m = 257 t + 1 (65535 for 255)
// and a byte c found below; for t < 128 it is x - Div255(x * (255 - t))
// (x t / 255 = x - x (255 - t) / 255, and the rounding never ties). The
// 256 x + c is one byte interleave, so a channel costs one multiply where
// the plain x * t then / 255 takes two, and the multiplier is the busiest
// unit of the tinted copy.
struct OneMultiply {
  uint16_t m = 0;
  uint8_t c = 0;
};

bool OneMultiplyExact(int t, OneMultiply k) {
  for (int x = 0; x < 256; ++x)
    if (((uint32_t{256} * x + k.c) * k.m) >> 24 != Div255(Mul(static_cast<u16>(x), static_cast<u16>(t))))
      return false;
  return true;
}

// Index t - 128. A c that is exact for every x lies within a few steps of
// 2^23 / m for every t; the search checks each candidate against Div255
// (and the tests check every t with every x).
const std::array<OneMultiply, 128>& OneMultiplyTable() {
  static const std::array<OneMultiply, 128> table = [] {
    std::array<OneMultiply, 128> k{};
    for (int t = 128; t < 256; ++t) {
      OneMultiply& e = k[t - 128];
      e.m = static_cast<uint16_t>(std::min(257 * t + 1, 65535));
      const int guess = std::min(255, static_cast<int>(std::lround(8388608.0 / e.m)));
      for (int step = 0; step < 256; ++step) {
        const int c = guess + (step % 2 ? (step + 1) / 2 : -(step / 2));
        if (c < 0 || c > 255) continue;
        e.c = static_cast<uint8_t>(c);
        if (OneMultiplyExact(t, e)) break;
      }
    }
    return k;
  }();
  return table;
}

// A draw's tint as registers: the bytes c and the multipliers m by channel,
// and for the channels of t < 128 the source kept (keep) and the result
// subtracted (sign -1; +1 elsewhere). The alpha lane comes out 255 from a
// source alpha of 255 (for t >= 128 everywhere, m = 65535 and c = 255 give
// 255; otherwise 255 - 0), so images whose opaque pixels are all of alpha
// 255 need no alpha set afterwards (TINT_OPAQUE).
enum TintKind { TINT_HIGH, TINT_LOW, TINT_MIXED, TINT_OPAQUE = 4 };
struct TintRegs {
  __m256i c, m, keep, sign;
  int kind;
};

__attribute__((target("avx2"))) TintRegs MakeTintRegs(Tint t) {
  const auto& table = OneMultiplyTable();
  uint8_t c[4] = {0, 0, 0, 0}, keep[4] = {0, 0, 0, 0};
  uint16_t m[4] = {0, 0, 0, 0};
  int8_t sign[4] = {1, 1, 1, 1};
  const u16 byChannel[3] = {t.b, t.g, t.r};  // B, G, R, A in memory order
  int low = 0;
  for (int i = 0; i < 3; ++i) {
    const int v = byChannel[i];
    const OneMultiply& k = table[(v >= 128 ? v : 255 - v) - 128];
    c[i] = k.c;
    m[i] = k.m;
    if (v < 128) {
      keep[i] = 255;
      sign[i] = -1;
      ++low;
    }
  }
  TintRegs r;
  r.kind = low == 0 ? TINT_HIGH : low == 3 ? TINT_LOW : TINT_MIXED;
  if (r.kind == TINT_HIGH) {
    c[3] = 255;
    m[3] = 65535;
  } else if (r.kind == TINT_MIXED) {
    keep[3] = 255;
  }
  const auto bytes = [](const uint8_t* b) {
    return static_cast<int>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
  };
  const uint8_t signBytes[4] = {uint8_t(sign[0]), uint8_t(sign[1]), uint8_t(sign[2]), uint8_t(sign[3])};
  r.c = _mm256_set1_epi32(bytes(c));
  r.m = _mm256_set1_epi64x(static_cast<long long>(uint64_t{m[0]} | uint64_t{m[1]} << 16 | uint64_t{m[2]} << 32 |
                                                  uint64_t{m[3]} << 48));
  r.keep = _mm256_set1_epi32(bytes(keep));
  r.sign = _mm256_set1_epi32(bytes(signBytes));
  return r;
}

// Eight pixels tinted: the bytes interleaved with c into 256 x + c, one
// multiply (high half), >> 8, narrowed back; then x minus that for the
// channels of t < 128. Exactly Div255(x * t) a channel, alpha 255.
template <int Kind>
__attribute__((target("avx2"))) inline __m256i TintEight(__m256i p, const TintRegs& t) {
  const __m256i lo = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(t.c, p), t.m), 8);
  const __m256i hi = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(t.c, p), t.m), 8);
  __m256i d = _mm256_packus_epi16(lo, hi);
  if constexpr ((Kind & 3) == TINT_LOW) d = _mm256_sub_epi8(p, d);
  if constexpr ((Kind & 3) == TINT_MIXED) d = _mm256_add_epi8(_mm256_and_si256(p, t.keep), _mm256_sign_epi8(d, t.sign));
  if constexpr (Kind & TINT_OPAQUE) return d;
  return _mm256_or_si256(d, _mm256_set1_epi32(static_cast<int>(0xff000000u)));
}

template <int Kind>
__attribute__((target("avx2"))) inline void TintRunAvx2(uint32_t* __restrict d, const uint32_t* __restrict s,
                                                        int n, const TintRegs& tint) {
  // Pixels past the run are neither read nor written. The first and the
  // last whole register of the run overlap where the run is not a multiple
  // of eight (the same values are written twice): masked stores, the other
  // way, take most of a short run's time on some processors. Runs of 8-16
  // pixels, most of them, are just those two.
  if (n >= 8) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), TintEight<Kind>(first, tint));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), TintEight<Kind>(last, tint));
    if (__builtin_expect(n > 16, 0)) {
      for (int i = 8; i < n - 8; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), TintEight<Kind>(p, tint));
      }
    }
    return;
  }
  // Shorter runs: the first and the last four (or two, or one) pixels as
  // the two halves of one register.
  if (n >= 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 4));
    const __m256i r = TintEight<Kind>(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), tint);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), _mm256_extracti128_si256(r, 1));
  } else if (n >= 2) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 2));
    const __m256i r = TintEight<Kind>(_mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1), tint);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(r));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 2), _mm256_extracti128_si256(r, 1));
  } else if (n == 1) {
    const __m256i r = TintEight<Kind>(_mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(s[0]))), tint);
    d[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(r)));
  }
}

// The same run copied as it is (opaque pixels of alpha 255), or with the
// alpha of every pixel set to 255 (SetAlpha: opaque pixels of any alpha).
template <bool SetAlpha>
__attribute__((target("avx2"))) inline void CopyRunAvx2(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  const __m256i a8 = _mm256_set1_epi32(SetAlpha ? static_cast<int>(0xff000000u) : 0);
  const __m128i a4 = _mm256_castsi256_si128(a8);
  if (n >= 8) {
    const __m256i first = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), a8);
    const __m256i last = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8)), a8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), last);
    if (__builtin_expect(n > 16, 0)) {
      for (int i = 8; i < n - 8; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), a8));
    }
  } else if (n >= 4) {
    const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), a4);
    const __m128i y = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 4)), a4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), y);
  } else if (n >= 2) {
    const __m128i x = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), a4);
    const __m128i y = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + n - 2)), a4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), x);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 2), y);
  } else if (n == 1) {
    d[0] = s[0] | (SetAlpha ? 0xff000000u : 0u);
  }
}

// Where a masked draw's runs go: the runs [k0, k1) of a frame (all of them
// in the drawn rows), span k in frame row spanRow[k]; frame pixel (x, y) lands
// on back[at + y * stride + x] for x in [lo, hi). One flat loop over the
// runs, not rows then runs: a tile's row is one short run, and the nested
// loops' bookkeeping cost more than the pixels.
struct MaskedRuns {
  uint32_t* back;
  long at;
  int stride;
  const uint32_t* src;  // the frame's pixels
  int width;            // the frame's
  const Span* spans;
  const uint32_t* spanRow;
  uint32_t k0, k1;
  int lo, hi;
  bool solid;  // every row one run across the frame
  int y0, y1;  // the frame rows drawn
};

// ALPHA over the opaque pixels of an image whose opaque pixels all have
// alpha 255: the weight is then the global alpha a for every one of them,
// dst = Div255(dst * (255 - a) + S * a) a channel (S the tinted source).
// wa holds a, wd 255 - a.
constexpr int COPY = -1;        // a Kind: the source as it is
constexpr int COPY_OPAQUE = -2; // a Kind: the source with its alpha set to 255
template <int Kind>
__attribute__((target("avx2"))) inline __m256i AlphaEight(__m256i p, __m256i q, const TintRegs& t, __m256i wa,
                                                          __m256i wd) {
  __m256i s = p;
  if constexpr (Kind != COPY) s = TintEight<Kind>(p, t);
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
  const __m256i lo = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), wd),
                                                       _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), wa)),
                                      half);
  const __m256i hi = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), wd),
                                                       _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), wa)),
                                      half);
  return _mm256_or_si256(_mm256_packus_epi16(_mm256_mulhi_epu16(lo, k257), _mm256_mulhi_epu16(hi, k257)),
                         _mm256_set1_epi32(static_cast<int>(0xff000000u)));
}

// The first and the last four (two) of n pixels as one register.
__attribute__((target("avx2"))) inline __m256i FirstAndLastFour(const uint32_t* x, int n) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + n - 4)), 1);
}
__attribute__((target("avx2"))) inline __m256i FirstAndLastTwo(const uint32_t* x, int n) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x))),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + n - 2)), 1);
}

// A blended run reads what it writes, so no pixel may be done twice from
// what was written the first time: the first and the last register are
// both worked out from the pixels as they were before either is stored.
template <int Kind>
__attribute__((target("avx2"))) inline void AlphaRunAvx2(uint32_t* __restrict d, const uint32_t* __restrict s, int n,
                                                         const TintRegs& t, __m256i wa, __m256i wd) {
  if (n >= 8) {
    const __m256i first = AlphaEight<Kind>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)), t, wa, wd);
    const __m256i last = AlphaEight<Kind>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8)), t, wa, wd);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), first);
    for (int i = 8; i < n - 8; i += 8) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), AlphaEight<Kind>(p, q, t, wa, wd));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), last);
  } else if (n >= 4) {
    const __m256i r = AlphaEight<Kind>(FirstAndLastFour(s, n), FirstAndLastFour(d, n), t, wa, wd);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), _mm256_extracti128_si256(r, 1));
  } else if (n >= 2) {
    const __m256i r = AlphaEight<Kind>(FirstAndLastTwo(s, n), FirstAndLastTwo(d, n), t, wa, wd);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(r));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 2), _mm256_extracti128_si256(r, 1));
  } else if (n == 1) {
    const __m256i r = AlphaEight<Kind>(_mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(s[0]))),
                                       _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(d[0]))), t, wa, wd);
    d[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(r)));
  }
}

// Every run of m, cut to [lo, hi) if Clip, given to run(dst, src, n).
template <bool Clip, class Run>
__attribute__((target("avx2"))) inline void ForEachRun(const MaskedRuns& m, Run run) {
  // All in locals: the stores through dst could otherwise be taken to
  // change them, and they would be read again for every run.
  uint32_t* const back = m.back;
  const uint32_t* const src = m.src;
  const Span* const spans = m.spans;
  const uint32_t* const spanRow = m.spanRow;
  const long at = m.at, stride = m.stride, width = m.width;
  const int lo = m.lo, hi = m.hi;
  const uint32_t k1 = m.k1;
  if (m.solid) {
    // Rows without their run lists: most tiles are solid squares, and their
    // short rows cost more in bookkeeping than in pixels.
    int a = 0, b = static_cast<int>(width);
    if constexpr (Clip) {
      a = std::max(a, lo);
      b = std::min(b, hi);
      if (a >= b) return;
    }
    uint32_t* d = back + (at + m.y0 * stride + a);
    const uint32_t* s = src + (m.y0 * width + a);
    if (!Clip && width == 32) {
      for (int y = m.y0; y < m.y1; ++y, d += stride, s += 32) run(d, s, 32);
    } else {
      for (int y = m.y0; y < m.y1; ++y, d += stride, s += width) run(d, s, b - a);
    }
    return;
  }
  for (uint32_t k = m.k0; k < k1; ++k) {
    const Span sp = spans[k];
    const long y = spanRow[k];
    int a = sp.x, b = sp.x + sp.len;
    if constexpr (Clip) {
      a = std::max(a, lo);
      b = std::min(b, hi);
      if (a >= b) continue;
    }
    run(back + (at + y * stride + a), src + (y * width + a), b - a);
  }
}

template <bool Clip, int Kind>
__attribute__((target("avx2"))) void MaskedRunsAvx2(const MaskedRuns& m, const TintRegs& kept, int alpha) {
  const TintRegs tint = kept;  // in registers for the whole draw
  if (alpha < 0) {
    ForEachRun<Clip>(m, [&](uint32_t* d, const uint32_t* s, int n) __attribute__((target("avx2"))) {
      if constexpr (Kind == COPY || Kind == COPY_OPAQUE)
        CopyRunAvx2<Kind == COPY_OPAQUE>(d, s, n);
      else
        TintRunAvx2<Kind>(d, s, n, tint);
    });
  } else {
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(alpha)), wd = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    // (ALPHA draws only images whose opaque pixels are of alpha 255.)
    constexpr int kind = Kind == COPY_OPAQUE ? COPY : Kind;
    ForEachRun<Clip>(m, [&](uint32_t* d, const uint32_t* s, int n) __attribute__((target("avx2"))) {
      AlphaRunAvx2<kind>(d, s, n, tint, wa, wd);
    });
  }
}

// Draws come in long stretches of one tint (the fade): its registers are
// kept.
__attribute__((target("avx2"))) const TintRegs& KeptTintRegs(Tint t) {
  static Tint made{256, 256, 256};
  static TintRegs r;
  if (t.r != made.r || t.g != made.g || t.b != made.b) {
    r = MakeTintRegs(t);
    made = t;
  }
  return r;
}

// Calls f with the Kind of the tint r (a std::integral_constant), for an
// image whose opaque pixels are all of alpha 255 or not.
template <class F>
__attribute__((target("avx2"))) inline void WithTintKind(const TintRegs& r, bool opaque, F f) {
  switch (r.kind | (opaque ? TINT_OPAQUE : 0)) {
    case TINT_HIGH: return f(std::integral_constant<int, TINT_HIGH>{});
    case TINT_LOW: return f(std::integral_constant<int, TINT_LOW>{});
    case TINT_MIXED: return f(std::integral_constant<int, TINT_MIXED>{});
    case TINT_HIGH | TINT_OPAQUE: return f(std::integral_constant<int, TINT_HIGH | TINT_OPAQUE>{});
    case TINT_LOW | TINT_OPAQUE: return f(std::integral_constant<int, TINT_LOW | TINT_OPAQUE>{});
    default: return f(std::integral_constant<int, TINT_MIXED | TINT_OPAQUE>{});
  }
}

// The masked copy (alpha < 0) or ALPHA with weight alpha of m's runs;
// opaque: the image's opaque pixels are all of alpha 255.
template <bool Clip>
__attribute__((target("avx2"))) inline void MaskedRunsAvx2(const MaskedRuns& m, bool tinted, Tint t, int alpha,
                                                           bool opaque) {
  if (!tinted) return opaque ? MaskedRunsAvx2<Clip, COPY>(m, TintRegs{}, alpha)
                              : MaskedRunsAvx2<Clip, COPY_OPAQUE>(m, TintRegs{}, alpha);
  const TintRegs& r = KeptTintRegs(t);
  WithTintKind(r, opaque, [&](auto kind) __attribute__((target("avx2"))) {
    MaskedRunsAvx2<Clip, decltype(kind)::value>(m, r, alpha);
  });
}

// n pixels tinted as a masked draw would tint them.
__attribute__((target("avx2"))) void TintPixelsAvx2(uint32_t* d, const uint32_t* s, int n, Tint t, bool opaque) {
  const TintRegs& r = KeptTintRegs(t);
  WithTintKind(r, opaque, [&](auto kind) __attribute__((target("avx2"))) {
    TintRunAvx2<decltype(kind)::value>(d, s, n, r);
  });
}

// Small frames tinted once per tint: in a fade every tile of the level is
// tinted alike, from a few dozen frames, and tinting costs more than the
// copy. A frame of at most kCachedPixels is tinted whole into its slot
// (direct-mapped by image and frame) the first time it is drawn in a tint,
// and its runs are copied from there. The slots are made with the display,
// so drawing never allocates.
constexpr int kCachedPixels = 32 * 32;
constexpr int kCacheSlots = 512;
struct TintedSlot {
  uint32_t image = 0;  // Image::serial
  int frame = -1;
  uint32_t tint = 0;
};
std::vector<TintedSlot> gTintedSlots;
std::vector<uint32_t> gTintedPixels;  // kCacheSlots x kCachedPixels

// The frame's pixels as tinted by t, or nullptr when the frame is not cached.
__attribute__((target("avx2"))) const uint32_t* TintedFrame(const Image& im, int frame, const uint32_t* px, Tint t) {
  const int n = im.width * im.height;
  if (n > kCachedPixels || gTintedSlots.empty()) return nullptr;
  const size_t k = (size_t{im.serial} * 131u + static_cast<unsigned>(frame)) % kCacheSlots;
  TintedSlot& slot = gTintedSlots[k];
  uint32_t* out = gTintedPixels.data() + k * kCachedPixels;
  const uint32_t key = uint32_t{t.r} << 16 | uint32_t{t.g} << 8 | t.b;
  if (slot.image != im.serial || slot.frame != frame || slot.tint != key) {
    TintPixelsAvx2(out, px, n, t, im.opaqueIs255);
    slot = TintedSlot{im.serial, frame, key};
  }
  return out;
}

const bool gHaveAvx2 = [] {
  __builtin_cpu_init();  // may run before the library's own set-up
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// n pixels of a frame under Mode; ga is the global alpha 0..255.
template <int Mode>
VZ_WIDE_KERNEL void BlendRun(uint32_t* __restrict d, const uint32_t* __restrict s, int n, Tint t, u16 ga) {
  for (int i = 0; i < n; ++i) {
    const uint32_t p = s[i], q = d[i];
    const u16 sa = Ch(p, 24);
    const u16 a = Div255(Mul(sa, ga));
    const u16 sr = Div255(Mul(Ch(p, 16), t.r)), sg = Div255(Mul(Ch(p, 8), t.g)), sb = Div255(Mul(Ch(p, 0), t.b));
    const uint32_t out = Pack(Channel<Mode>(Ch(q, 16), sr, a), Channel<Mode>(Ch(q, 8), sg, a), Channel<Mode>(Ch(q, 0), sb, a));
    // Our images are 1-bit masked: only SOLID draws the see-through pixels.
    d[i] = Mode == BLEND_SOLID || sa >= 128 ? out : q;
  }
}

// n pixels under Mode with a constant source colour of alpha 255.
template <int Mode>
void BlendFill(uint32_t* __restrict d, int n, Tint t, u16 a) {
  for (int i = 0; i < n; ++i) {
    const uint32_t q = d[i];
    d[i] = Pack(Channel<Mode>(Ch(q, 16), t.r, a), Channel<Mode>(Ch(q, 8), t.g, a), Channel<Mode>(Ch(q, 0), t.b, a));
  }
}

#pragma GCC pop_options

Tint CurrentTint() { return {static_cast<u16>(gTintR), static_cast<u16>(gTintG), static_cast<u16>(gTintB)}; }

const Clip& CurrentClip() { return gClip; }

// Draws the clipped part of a frame under the blend mode `Mode`. The draws
// are out of line so that DrawFrame stays small for the many draws that
// fall outside the view.
template <int Mode>
__attribute__((noinline)) void BlendFrame(const Image& im, int frame, int dx, int dy, const Clip& c) {
  const int w = im.width;
  const uint32_t* px = im.pixels.data() + static_cast<size_t>(frame) * w * im.height;
  const int cx0 = std::max(c.x0, dx), cx1 = std::min(c.x1, dx + w);
  const int cy0 = std::max(c.y0, dy), cy1 = std::min(c.y1, dy + im.height);
  const Tint t = CurrentTint();
  for (int y = cy0; y < cy1; ++y) {
    const uint32_t* src = px + static_cast<size_t>(y - dy) * w + (cx0 - dx);
    uint32_t* dst = gBack.data() + static_cast<size_t>(y) * gStride + cx0;
    BlendRun<Mode>(dst, src, cx1 - cx0, t, static_cast<u16>(gAlpha8));
  }
}

// MASK: copies the opaque runs of each row, tinted through the tables when
// the colour is not white.
#if defined(__x86_64__)
// The opaque runs of a frame's visible rows with AVX2: the masked copy
// (alpha < 0) or ALPHA of weight alpha.
__attribute__((target("avx2"), noinline)) void FrameRunsAvx2(const Image& im, int frame, int dx, int dy, const Clip& c, int alpha) {
  const int w = im.width, h = im.height;
  const int cy0 = std::max(c.y0, dy), cy1 = std::min(c.y1, dy + h);
  if (cy0 >= cy1) return;
  const uint32_t* rows = im.rowSpan.data() + static_cast<size_t>(frame) * (h + 1);
  const uint32_t* px = im.pixels.data() + static_cast<size_t>(frame) * w * h;
  const Tint t = CurrentTint();
  bool tinted = gTinted, opaque = im.opaqueIs255;
  if (tinted && alpha < 0) {
    if (const uint32_t* done = TintedFrame(im, frame, px, t)) {
      px = done;  // tinted already, of alpha 255
      tinted = false;
      opaque = true;
    }
  }
  const MaskedRuns m{gBack.data(), long{dy} * gStride + dx, gStride, px,
                     w, im.spans.data(), im.spanRow.data(), rows[cy0 - dy], rows[cy1 - dy], c.x0 - dx, c.x1 - dx,
                     im.solid[static_cast<size_t>(frame)] != 0, cy0 - dy, cy1 - dy};
  // Most draws lie inside the view: their runs need no cutting.
  const bool clip = m.lo > 0 || m.hi < w;
  if (clip)
    MaskedRunsAvx2<true>(m, tinted, t, alpha, opaque);
  else
    MaskedRunsAvx2<false>(m, tinted, t, alpha, opaque);
}
#endif

__attribute__((noinline)) void MaskFrame(const Image& im, int frame, int dx, int dy, const Clip& c) {
  const int w = im.width, h = im.height;
  const uint32_t* px = im.pixels.data() + static_cast<size_t>(frame) * w * h;
  const uint32_t* rows = im.rowSpan.data() + static_cast<size_t>(frame) * (h + 1);
  const int lo = c.x0 - dx, hi = c.x1 - dx;  // visible frame columns [lo, hi)
  const int cy0 = std::max(c.y0, dy), cy1 = std::min(c.y1, dy + h);
  const Span* spans = im.spans.data();
  const bool tinted = gTinted, plain = im.opaqueIs255;
  const Tint t = CurrentTint();
#if defined(__x86_64__)
  if (gHaveAvx2) return FrameRunsAvx2(im, frame, dx, dy, c, -1);
#endif
  for (int y = cy0; y < cy1; ++y) {
    const int fy = y - dy;
    const uint32_t* src = px + static_cast<size_t>(fy) * w;
    uint32_t* dst = gBack.data() + static_cast<size_t>(y) * gStride;
    for (uint32_t k = rows[fy]; k < rows[fy + 1]; ++k) {
      const int a = std::max<int>(spans[k].x, lo);
      const int b = std::min<int>(spans[k].x + spans[k].len, hi);
      if (a >= b) continue;
      if (tinted) {
        TintRunPlain(dst + (dx + a), src + a, b - a, t);
      } else if (plain) {
        std::memcpy(dst + (dx + a), src + a, static_cast<size_t>(b - a) * 4);
      } else {
        for (int x = a; x < b; ++x) dst[dx + x] = src[x] | 0xff000000u;
      }
    }
  }
}

template <int Mode>
void BlendRect(const Clip& c) {
  const Tint t = CurrentTint();
  const uint32_t s = Pack(t.r, t.g, t.b);
  for (int y = c.y0; y < c.y1; ++y) {
    uint32_t* dst = gBack.data() + static_cast<size_t>(y) * gStride;
    if constexpr (Mode == BLEND_MASK || Mode == BLEND_SOLID) {
      std::fill(dst + c.x0, dst + c.x1, s);
    } else {
      BlendFill<Mode>(dst + c.x0, c.x1 - c.x0, t, static_cast<u16>(gAlpha8));
    }
  }
}

}  // namespace

void AllocateFrameBuffers(int width, int height) {
  gWidth = std::max(width, 0);
  gHeight = std::max(height, 0);
  gStride = RowStride(gWidth);
#if defined(__x86_64__)
  if (gTintedSlots.empty()) {
    gTintedSlots.resize(kCacheSlots);
    gTintedPixels.resize(static_cast<size_t>(kCacheSlots) * kCachedPixels);
  }
#endif
  gBack.assign(static_cast<size_t>(gStride) * gHeight, 0xff000000u);
  gFront.assign(static_cast<size_t>(gWidth) * gHeight, 0xff000000u);
  gViewX = gViewY = 0;
  gViewW = gWidth;
  gViewH = gHeight;
  UpdateClip();
  gOriginX = gOriginY = 0;
}

// The front buffer's rows are packed (the window and the screenshots take
// it as it is).
void FlipFrameBuffers() {
  if (gStride == gWidth) {
    std::copy(gBack.begin(), gBack.end(), gFront.begin());
    return;
  }
  for (int y = 0; y < gHeight; ++y)
    std::copy_n(gBack.data() + static_cast<size_t>(y) * gStride, gWidth, gFront.data() + static_cast<size_t>(y) * gWidth);
}

}  // namespace vzp

using namespace vzp;

int DisplayWidth() { return gWidth; }
int DisplayHeight() { return gHeight; }
const uint32_t* FramePixels() { return gFront.empty() ? nullptr : gFront.data(); }
const uint32_t* BackBufferPixels() { return gBack.empty() ? nullptr : gBack.data(); }
int BackBufferStride() { return gStride; }

namespace {
bool gOutputMuted = false;
}  // namespace

void SetOutputMuted(bool muted) { gOutputMuted = muted; }
bool OutputMuted() { return gOutputMuted; }

void DrawFrame(int image, int x, int y, int frame) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("DrawFrame %s %d %d %d", ImageLogName(image), x, y, frame);
  const Image* im = GetImage(image);
  if (!im || frame < 0 || frame >= im->frames) return;
  const long lx = long{x} + gOriginX, ly = long{y} + gOriginY;
  const Clip& c = gClip;
  // Whole draws outside the clip cost nothing (and past here every
  // coordinate is close to the display).
  if (lx >= c.x1 || ly >= c.y1 || lx + im->width <= c.x0 || ly + im->height <= c.y0) return;
  const int dx = static_cast<int>(lx), dy = static_cast<int>(ly);
  switch (gBlend) {
    case BLEND_SOLID: BlendFrame<BLEND_SOLID>(*im, frame, dx, dy, c); break;
    case BLEND_ALPHA:
#if defined(__x86_64__)
      // Images whose opaque pixels are all of alpha 255 blend by the global
      // alpha alone, over their runs.
      if (im->opaqueIs255 && gHaveAvx2) {
        FrameRunsAvx2(*im, frame, dx, dy, c, gAlpha8);
        break;
      }
#endif
      BlendFrame<BLEND_ALPHA>(*im, frame, dx, dy, c);
      break;
    case BLEND_LIGHT: BlendFrame<BLEND_LIGHT>(*im, frame, dx, dy, c); break;
    case BLEND_SHADE: BlendFrame<BLEND_SHADE>(*im, frame, dx, dy, c); break;
    default: MaskFrame(*im, frame, dx, dy, c); break;
  }
}

void DrawRect(int x, int y, int w, int h) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("DrawRect %d %d %d %d", x, y, w, h);
  if (w <= 0 || h <= 0) return;
  Clip c = CurrentClip();
  const long rx = long{x} + gOriginX, ry = long{y} + gOriginY;
  const long x0 = std::max<long>(c.x0, rx), y0 = std::max<long>(c.y0, ry);
  const long x1 = std::min<long>(c.x1, rx + w), y1 = std::min<long>(c.y1, ry + h);
  if (x0 >= x1 || y0 >= y1) return;  // inside the display from here on
  c = Clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  switch (gBlend) {
    case BLEND_SOLID: BlendRect<BLEND_SOLID>(c); break;
    case BLEND_ALPHA: BlendRect<BLEND_ALPHA>(c); break;
    case BLEND_LIGHT: BlendRect<BLEND_LIGHT>(c); break;
    case BLEND_SHADE: BlendRect<BLEND_SHADE>(c); break;
    default: BlendRect<BLEND_MASK>(c); break;
  }
}

void SetColour(int r, int g, int b) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetColour %d %d %d", r, g, b);
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  if (r == gTintR && g == gTintG && b == gTintB) return;
  gTintR = r;
  gTintG = g;
  gTintB = b;
  gTinted = r != 255 || g != 255 || b != 255;
}

void SetAlpha(float alpha) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetAlpha %g", static_cast<double>(alpha));
  if (!(alpha > 0.0f)) alpha = 0.0f;  // NaN counts as 0
  if (alpha > 1.0f) alpha = 1.0f;
  gAlpha8 = static_cast<int>(std::lround(alpha * 255.0f));
}

void SetBlend(int mode) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetBlend %d", mode);
  // An unknown mode draws as MASK, the plainest one.
  gBlend = mode >= BLEND_MASK && mode <= BLEND_SHADE ? mode : BLEND_MASK;
}

void SetViewport(int x, int y, int w, int h) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetViewport %d %d %d %d", x, y, w, h);
  gViewX = x;
  gViewY = y;
  gViewW = std::max(w, 0);
  gViewH = std::max(h, 0);
  UpdateClip();
}

void SetOrigin(int x, int y) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetOrigin %d %d", x, y);
  gOriginX = x;
  gOriginY = y;
}

void SetClearColour(int r, int g, int b) {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("SetClearColour %d %d %d", r, g, b);
  gClear = 0xff000000u | static_cast<uint32_t>(std::clamp(r, 0, 255) << 16 | std::clamp(g, 0, 255) << 8 |
                                               std::clamp(b, 0, 255));
}

void Clear() {
  if (gOutputMuted) return;
  if (DrawLogActive()) DrawLog("Clear");
  const Clip c = CurrentClip();
  for (int y = c.y0; y < c.y1; ++y) {
    uint32_t* row = gBack.data() + static_cast<size_t>(y) * gStride;
    std::fill(row + c.x0, row + c.x1, gClear);
  }
}
