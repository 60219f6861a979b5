// Pixel results of the compositor on tiny scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr uint32_t kDst = 0xff6496c8;  // 100, 150, 200

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets GoogleTest print the colour channels when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb At(int x, int y) {
  const uint32_t p = BackBufferPixels()[y * BackBufferStride() + x];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
}

// A fresh small display with neutral drawing state.
void Reset(int w, int h) {
  OpenDisplay(w, h, 0, 75);
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  SetOrigin(0, 0);
  SetViewport(0, 0, w, h);
}

void FillDisplay(uint32_t argb) {
  SetClearColour((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
  Clear();
}

// One opaque pixel (200, 100, 50) and one fully transparent (10, 20, 30).
int TwoPixelImage() {
  // The image is made on the first call and its handle reused by later tests, even after Reset
  // opens another display. Handle 0 means not made yet.
  static int image = 0;
  if (!image) {
    const uint32_t px[2] = {0xffc86432, 0x000a141e};
    image = CreateImage(2, 1, 2, 1, 1, px);
  }
  return image;
}

struct BlendCase {
  int mode;
  Rgb opaque;       // where the source is opaque
  Rgb transparent;  // where the source has alpha 0
};

// Tint (128, 255, 64) and alpha 0.5 over (100, 150, 200). The tinted source
// is (100, 100, 13) and the weight 128/255.
TEST(Compositor, EveryBlendModeWithTintAndAlpha) {
  // Worked for green, with tinted source 100, background 150 and weight 128: alpha gives (150 *
  // 127 + 100 * 128) / 255 = 125, light gives 150 + 50 = 200, and shade first multiplies 150 * 100
  // / 255 = 59, then mixes to 104. Mask and solid ignore the weight. Solid also writes the
  // transparent pixel, whose tinted colour is (5, 20, 8).
  const BlendCase cases[] = {
      {BLEND_MASK, {100, 100, 13}, {100, 150, 200}},
      {BLEND_SOLID, {100, 100, 13}, {5, 20, 8}},
      {BLEND_ALPHA, {100, 125, 106}, {100, 150, 200}},
      {BLEND_LIGHT, {150, 200, 207}, {100, 150, 200}},
      {BLEND_SHADE, {69, 104, 105}, {100, 150, 200}},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.mode);
    Reset(4, 1);
    FillDisplay(kDst);
    SetColour(128, 255, 64);
    SetAlpha(0.5f);
    SetBlend(c.mode);
    // Drawn at x = 1, so pixels 0 and 3 act as guards on either side of the two-pixel image.
    DrawFrame(TwoPixelImage(), 1, 0, 0);
    EXPECT_EQ(At(0, 0), (Rgb{100, 150, 200}));
    EXPECT_EQ(At(1, 0), c.opaque);
    EXPECT_EQ(At(2, 0), c.transparent);
    EXPECT_EQ(At(3, 0), (Rgb{100, 150, 200}));
  }
}

TEST(Compositor, FullAlphaAndWhiteTintAreExact) {
  // With tint 255 and weight 255 the scaling must give back the source exactly. A division by 256
  // would leave 200 as 199.
  for (int mode : {BLEND_MASK, BLEND_SOLID, BLEND_ALPHA}) {
    Reset(2, 1);
    FillDisplay(kDst);
    SetBlend(mode);
    DrawFrame(TwoPixelImage(), 0, 0, 0);
    EXPECT_EQ(At(0, 0), (Rgb{200, 100, 50})) << mode;
  }
  // Shade with white is the identity, light with black adds nothing.
  Reset(2, 1);
  FillDisplay(kDst);
  SetBlend(BLEND_SHADE);
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(At(0, 0), (Rgb{100, 150, 200}));
  SetBlend(BLEND_LIGHT);
  SetColour(0, 0, 0);
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(At(0, 0), (Rgb{100, 150, 200}));
}

TEST(Compositor, LightSaturates) {
  Reset(1, 1);
  SetClearColour(250, 10, 128);
  Clear();
  SetBlend(BLEND_LIGHT);
  SetColour(200, 200, 200);
  DrawRect(0, 0, 1, 1);
  // Red is 250 + 200 = 450 and blue 128 + 200 = 328, both held at 255 instead of wrapping. Green
  // stays in range at 210.
  EXPECT_EQ(At(0, 0), (Rgb{255, 210, 255}));
}

TEST(Compositor, MaskIgnoresAlphaButAlphaModeHonoursIt) {
  Reset(2, 1);
  FillDisplay(kDst);
  // Alpha 0 makes the difference between the modes total: mask still writes the full source
  // colour, alpha mode leaves the background as it was.
  SetAlpha(0.0f);
  SetBlend(BLEND_MASK);
  DrawFrame(TwoPixelImage(), 0, 0, 0);
  EXPECT_EQ(At(0, 0), (Rgb{200, 100, 50}));
  FillDisplay(kDst);
  SetBlend(BLEND_ALPHA);
  DrawFrame(TwoPixelImage(), 0, 0, 0);
  EXPECT_EQ(At(0, 0), (Rgb{100, 150, 200}));
}

TEST(Compositor, ColourAndAlphaAreClamped) {
  Reset(2, 1);
  FillDisplay(kDst);
  // Reset left the mask blend on, so the clamped colour lands unmixed: 300 becomes 255 and -5
  // becomes 0.
  SetColour(300, -5, 128);
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(At(0, 0), (Rgb{255, 0, 128}));
  SetBlend(BLEND_ALPHA);
  SetColour(10, 20, 30);
  SetAlpha(7.5f);
  DrawRect(1, 0, 1, 1);
  EXPECT_EQ(At(1, 0), (Rgb{10, 20, 30}));
  // A negative alpha counts as 0, so the white rectangle must leave the pixel from the previous
  // draw unchanged.
  SetAlpha(-2.0f);
  SetColour(255, 255, 255);
  DrawRect(1, 0, 1, 1);
  EXPECT_EQ(At(1, 0), (Rgb{10, 20, 30}));
}

TEST(Compositor, HalfAlphaRectangle) {
  Reset(1, 1);
  FillDisplay(kDst);
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.5f);
  SetColour(0, 0, 0);
  DrawRect(0, 0, 1, 1);
  // 128/255 black over (100, 150, 200).
  EXPECT_EQ(At(0, 0), (Rgb{50, 75, 100}));
}

// The scene as text: '.' black, 'r' red clear colour, 'W' white, 'g' green.
std::string Picture() {
  std::string s;
  for (int y = 0; y < DisplayHeight(); ++y) {
    for (int x = 0; x < DisplayWidth(); ++x) {
      const Rgb c = At(x, y);
      // Only exact matches get a letter. Any blended or unexpected colour shows as '?', which no
      // expected picture contains.
      if (c == Rgb{0, 0, 0}) s += '.';
      else if (c == Rgb{255, 0, 0}) s += 'r';
      else if (c == Rgb{255, 255, 255}) s += 'W';
      else if (c == Rgb{0, 255, 0}) s += 'g';
      else s += '?';
    }
    s += '\n';
  }
  return s;
}

TEST(Compositor, ViewportClipsAndOriginOffsets) {
  Reset(8, 6);
  // The viewport is given in display coordinates and covers columns 2..5 and rows 1..3. The origin
  // shifts only what is drawn, not this rectangle.
  SetViewport(2, 1, 4, 3);
  SetOrigin(1, 1);
  SetClearColour(255, 0, 0);
  Clear();  // the viewport only, whatever the origin
  EXPECT_EQ(Picture(),
            "........\n"
            "..rrrr..\n"
            "..rrrr..\n"
            "..rrrr..\n"
            "........\n"
            "........\n");
  // A 3 x 3 white square with a transparent centre, drawn at 0, -1 plus
  // the origin: it covers 1..3 x 0..2 and only its lower right part is in
  // the viewport.
  const uint32_t W = 0xffffffff, T = 0x00000000;
  const uint32_t ring[9] = {W, W, W, W, T, W, W, W, W};
  const int image = CreateImage(3, 3, 3, 3, 1, ring);
  // Display pixel (2, 1) falls on the transparent centre and stays red; the three other visible
  // pixels turn white.
  DrawFrame(image, 0, -1, 0);
  EXPECT_EQ(Picture(),
            "........\n"
            "..rWrr..\n"
            "..WWrr..\n"
            "..rrrr..\n"
            "........\n"
            "........\n");
  // A rectangle running past the viewport's bottom-right corner.
  SetColour(0, 255, 0);
  // With the origin added it starts at (4, 2), and the viewport cuts the 10 x 10 size down to 2 x
  // 2.
  DrawRect(3, 1, 10, 10);
  EXPECT_EQ(Picture(),
            "........\n"
            "..rWrr..\n"
            "..WWgg..\n"
            "..rrgg..\n"
            "........\n"
            "........\n");
  // Entirely outside: nothing changes.
  DrawFrame(image, 20, 0, 0);
  DrawRect(-10, -10, 5, 5);
  EXPECT_EQ(Picture().find('?'), std::string::npos);
  EXPECT_EQ(At(7, 5), (Rgb{0, 0, 0}));
}

TEST(Compositor, PresentCopiesAndKeepsTheBackBuffer) {
  Reset(2, 1);
  SetClearColour(255, 0, 0);
  Clear();
  Present();
  EXPECT_EQ(FramePixels()[0], 0xffff0000u);
  EXPECT_EQ(BackBufferPixels()[0], 0xffff0000u);
  SetColour(0, 0, 255);
  DrawRect(0, 0, 1, 1);
  EXPECT_EQ(FramePixels()[0], 0xffff0000u);  // until the next Present
  Present();
  EXPECT_EQ(FramePixels()[0], 0xff0000ffu);
  // Only pixel 0 was redrawn after the first Present, so red here shows that the back buffer kept
  // its contents.
  EXPECT_EQ(FramePixels()[1], 0xffff0000u);
}

TEST(Compositor, BadHandlesAndFramesDrawNothing) {
  Reset(2, 1);
  FillDisplay(kDst);
  DrawFrame(0, 0, 0, 0);
  DrawFrame(9999, 0, 0, 0);
  // The image has a single frame, so index 1 is the first one past the end.
  DrawFrame(TwoPixelImage(), 0, 0, 1);
  DrawFrame(TwoPixelImage(), 0, 0, -1);
  EXPECT_EQ(At(0, 0), (Rgb{100, 150, 200}));
}

// A large, tinted, clipped draw against a per-pixel reading of the rules.
TEST(Compositor, TintedMaskMatchesPerPixelRule) {
  Reset(64, 48);
  FillDisplay(kDst);
  std::vector<uint32_t> px(40 * 30);
  // Multiplying the index scatters the bits, so the alpha bytes fall on both sides of 128 and the
  // pattern is the same on each run.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>((i * 2654435761u) ^ (i << 7));
  const int image = CreateImage(40, 30, 40, 30, 1, px.data());
  SetColour(77, 190, 255);
  SetViewport(5, 3, 50, 40);
  // The image would reach column 69 and row 49, but the viewport ends at column 54 and row 42, so
  // clipping is needed on the right and at the bottom.
  DrawFrame(image, 30, 20, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgb want{100, 150, 200};
      const bool inView = x >= 5 && x < 55 && y >= 3 && y < 43;
      const bool inImage = x >= 30 && x < 70 && y >= 20 && y < 50;
      if (inView && inImage) {
        const uint32_t s = px[(y - 20) * 40 + (x - 30)];
        // Mask mode is all or nothing: a source alpha of 128 or more replaces the pixel, anything
        // lower keeps the background.
        if ((s >> 24) >= 128)
          want = {static_cast<int>(((s >> 16) & 255) * 77 / 255.0 + 0.5),
                  static_cast<int>(((s >> 8) & 255) * 190 / 255.0 + 0.5), static_cast<int>(s & 255)};
      }
      ASSERT_EQ(At(x, y), want) << x << "," << y;
    }
}

}  // namespace

namespace {

// The documented rules in floating point, rounded to nearest.
int R(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Computes the expected colour one channel at a time. The tint is applied and rounded first, then
// the mode combines the result with the background. Rounding at each stage is part of the rule, so
// merging two steps into one could shift a channel by one.
Rgb Reference(int mode, uint32_t dst, uint32_t src, int tr, int tg, int tb, int alpha8) {
  const int d[3] = {int((dst >> 16) & 255), int((dst >> 8) & 255), int(dst & 255)};
  const int sv[3] = {int((src >> 16) & 255), int((src >> 8) & 255), int(src & 255)};
  const int t[3] = {tr, tg, tb};
  const int sa = int(src >> 24);
  // Source alpha and drawing alpha multiply into a single weight: 200 with 128 gives 100.
  const int a = R(sa * alpha8 / 255.0);
  int out[3];
  for (int c = 0; c < 3; ++c) {
    const int s = R(sv[c] * t[c] / 255.0);
    switch (mode) {
      case BLEND_ALPHA: out[c] = R((d[c] * (255 - a) + s * a) / 255.0); break;
      case BLEND_LIGHT: out[c] = std::min(255, d[c] + R(s * a / 255.0)); break;
      case BLEND_SHADE: out[c] = R((d[c] * (255 - a) + R(d[c] * s / 255.0) * a) / 255.0); break;
      default: out[c] = s; break;
    }
    // This threshold tests the source's own alpha, not the combined weight. It holds in alpha,
    // light and shade too, so a source alpha of 127 draws nothing there even at full drawing
    // alpha.
    if (mode != BLEND_SOLID && sa < 128) out[c] = d[c];
  }
  return {out[0], out[1], out[2]};
}

// Wide draws over a noisy background, every mode, against the reference.
TEST(Compositor, EveryModeMatchesTheRulesOnWideDraws) {
  constexpr int W = 37, H = 9;
  std::vector<uint32_t> px(W * H), back(64 * 16);
  uint32_t seed = 12345;
  // A fixed start value and unsigned arithmetic, which wraps by definition, give the same noise on
  // each run, so a failure can be repeated.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (uint32_t& p : px) p = next();
  for (uint32_t& p : back) p = next() | 0xff000000u;
  const int image = CreateImage(W, H, W, H, 1, px.data());
  const int tints[][3] = {{255, 255, 255}, {128, 255, 64}, {0, 77, 254}, {3, 200, 129}};
  const float alphas[] = {1.0f, 0.5f, 0.2f, 0.0f};
  // The loop counts through the mode constants, so they must stay consecutive from BLEND_MASK to
  // BLEND_SHADE.
  for (int mode = BLEND_MASK; mode <= BLEND_SHADE; ++mode)
    for (const auto& t : tints)
      for (float alpha : alphas) {
        Reset(64, 16);
        // The noise is written straight into the buffer to keep drawing code out of the setup. The
        // pointer is fetched after Reset, which opens the display again, and the 64 x 16 size must
        // match that of back.
        uint32_t* b = const_cast<uint32_t*>(BackBufferPixels());
        std::copy(back.begin(), back.end(), b);
        SetColour(t[0], t[1], t[2]);
        SetAlpha(alpha);
        SetBlend(mode);
        DrawFrame(image, 13, 4, 0);
        // Alpha 0.5 is 127.5, which rounds up to 128; 0.2 gives 51.
        const int alpha8 = R(alpha * 255.0);
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 64; ++x) {
            const uint32_t d = back[y * 64 + x];
            Rgb want{int((d >> 16) & 255), int((d >> 8) & 255), int(d & 255)};
            if (x >= 13 && x < 13 + W && y >= 4 && y < 4 + H)
              want = Reference(mode, d, px[(y - 4) * W + (x - 13)], t[0], t[1], t[2], alpha8);
            ASSERT_EQ(At(x, y), want) << "mode " << mode << " tint " << t[0] << "," << t[1] << "," << t[2]
                                      << " alpha " << alpha << " at " << x << "," << y;
          }
      }
}

}  // namespace

namespace {

TEST(Compositor, FarAwayPositionsDrawNothing) {
  Reset(4, 4);
  SetClearColour(0, 0, 0);
  Clear();
  const uint32_t white = 0xffffffffu;
  const int dot = CreateImage(1, 1, 1, 1, 1, &white);
  // Origin plus position goes beyond the int range here. In 32 bits, x would wrap to -2 and y
  // comes to -1, so the huge rectangle below would then cover the whole display instead of lying
  // far to the right.
  SetOrigin(2147483647, -2147483647 - 1);
  DrawFrame(dot, 2147483647, 2147483647, 0);
  DrawRect(2147483647, 2147483647, 2147483647, 2147483647);
  SetOrigin(-2147483647 - 1, 2147483647);
  DrawFrame(dot, -2147483647 - 1, 0, 0);
  DrawRect(-2147483647 - 1, 0, 2147483647, 2147483647);
  SetOrigin(0, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BackBufferPixels()[i], 0xff000000u) << i;
  // An ordinary draw into the last pixel, index 3 * 4 + 3 = 15, shows that the dot is visible and
  // the black result above was not caused by a bad image.
  DrawFrame(dot, 3, 3, 0);
  EXPECT_EQ(BackBufferPixels()[15], 0xffffffffu);
}

// Displays whose rows are 4 KB long keep their back buffer rows further
// apart; what is shown is the same picture, packed, whatever the width:
// a solid square, one with a see-through pixel and a rectangle, drawn across
// the right edge and clipped there, every pixel checked.
TEST(Compositor, WideDisplaysShowThePictureDrawn) {
  constexpr int kH = 40;
  std::vector<uint32_t> px(32 * 32);
  uint32_t seed = 21;
  for (uint32_t& p : px) p = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
  std::vector<uint32_t> holed = px;
  holed[5 * 32 + 7] = 0x00123456u;
  const int solid = CreateImage(32, 32, 32, 32, 1, px.data());
  const int withHole = CreateImage(32, 32, 32, 32, 1, holed.data());
  for (const int w : {1000, 1024, 1280, 2048}) {
    Reset(w, kH);
    FillDisplay(0xff102030u);
    DrawFrame(solid, 3, 2, 0);
    DrawFrame(withHole, w - 20, 5, 0);
    SetColour(40, 50, 60);
    DrawRect(w - 10, kH - 4, 30, 9);
    SetColour(255, 255, 255);
    Present();
    ASSERT_GE(BackBufferStride(), w);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t want = 0xff102030u;
        if (x >= 3 && x < 35 && y >= 2 && y < 34) want = px[(y - 2) * 32 + x - 3];
        if (x >= w - 20 && y >= 5 && y < 37 && !(x == w - 20 + 7 && y == 10)) want = px[(y - 5) * 32 + x - (w - 20)];
        if (x >= w - 10 && y >= kH - 4) want = 0xff28323cu;
        ASSERT_EQ(FramePixels()[y * w + x], want) << "width " << w << ", pixel " << x << "," << y;
        ASSERT_EQ(BackBufferPixels()[y * BackBufferStride() + x], want) << "width " << w << ", pixel " << x << "," << y;
      }
  }
}

}  // namespace
