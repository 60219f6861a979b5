// Loading pictures: mask colour, frame order, and handle 0 for bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Each test writes small PNGs into its own temporary directory, loads them as strips or single
// pictures, and checks the handle, the sizes and the pixels. Pixels are read back by drawing into
// the back buffer, and opacity is probed with PixelOverlap. The mask colour and the display are
// shared by the whole program, so the mask colour must be set before a load, TearDown puts it back
// to black, and tests that resize the display reopen it at 640 x 480.
class Images : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/vz-images-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SetMaskColour(0, 0, 0);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

uint32_t Pixel(int image, int frame, int x, int y) {
  // Reads a frame back by drawing it, SOLID, onto a cleared display.
  OpenDisplay(ImageWidth(image), ImageHeight(image), 0, 75);
  SetColour(255, 255, 255);
  SetBlend(BLEND_SOLID);
  DrawFrame(image, 0, 0, frame);
  SetBlend(BLEND_MASK);
  return BackBufferPixels()[y * BackBufferStride() + x];
}

TEST_F(Images, StripFramesRunLeftToRightThenDown) {
  // A 6 x 4 picture of six 2 x 2 frames in two rows, frame n filled with
  // red = 10 * n, and one green (mask) pixel in frame 4.
  std::vector<uint32_t> pic(6 * 4);
  // For x = 4, y = 3 the frame is 1 * 3 + 2 = 5, so red is 50.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) pic[y * 6 + x] = 0xff000000u | uint32_t(10 * ((y / 2) * 3 + x / 2)) << 16;
  pic[2 * 6 + 2] = 0xff00ff00u;
  const std::string p = Path("strip.png");
  ASSERT_TRUE(WritePng(p.c_str(), pic.data(), 6, 4));

  SetMaskColour(0, 255, 0);
  // Starting at frame 1 skips the first, so loaded frame f is picture frame f + 1 and its red is
  // 10 * (f + 1).
  const int image = LoadStrip(p.c_str(), 2, 2, 1, 5);
  ASSERT_NE(image, 0);
  EXPECT_EQ(ImageWidth(image), 2);
  EXPECT_EQ(ImageHeight(image), 2);
  EXPECT_EQ(ImageFrames(image), 5);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(Pixel(image, f, 1, 1), 0xff000000u | uint32_t(10 * (f + 1)) << 16) << f;

  // The mask-coloured pixel (top-left of frame 4, our frame 3) is see-through.
  const int dot = [] {
    const uint32_t px = 0xffffffffu;
    return CreateImage(1, 1, 1, 1, 1, &px);
  }();
  // The one-pixel dot tests a single position: clear at (0, 0), opaque beside it, and opaque at
  // the same place in the frame before.
  EXPECT_FALSE(PixelOverlap(image, 0, 0, 3, dot, 0, 0, 0));
  EXPECT_TRUE(PixelOverlap(image, 0, 0, 3, dot, 1, 0, 0));
  EXPECT_TRUE(PixelOverlap(image, 0, 0, 2, dot, 0, 0, 0));
  OpenDisplay(2, 1, 0, 75);
  SetClearColour(1, 2, 3);
  Clear();
  DrawFrame(image, 0, 0, 3);
  EXPECT_EQ(BackBufferPixels()[0], 0xff010203u);
  // 0x28 is 40, the red of picture frame 4.
  EXPECT_EQ(BackBufferPixels()[1], 0xff280000u);
  OpenDisplay(640, 480, 0, 75);
}

TEST_F(Images, PictureIsOneFrame) {
  const uint32_t pic[6] = {0xff112233u, 0xff445566u, 0xff778899u, 0xffaabbccu, 0xffddeeffu, 0xff000001u};
  const std::string p = Path("pic.png");
  ASSERT_TRUE(WritePng(p.c_str(), pic, 3, 2));
  const int image = LoadPicture(p.c_str());
  ASSERT_NE(image, 0);
  EXPECT_EQ(ImageWidth(image), 3);
  EXPECT_EQ(ImageHeight(image), 2);
  EXPECT_EQ(ImageFrames(image), 1);
  // Black is the mask colour until the game sets another.
  EXPECT_EQ(Pixel(image, 0, 2, 1), 0xff000001u);
  EXPECT_EQ(Pixel(image, 0, 1, 0), 0xff445566u);
  OpenDisplay(640, 480, 0, 75);
}

TEST_F(Images, MissingAndCorruptFilesGiveHandleZeroAndOneWarning) {
  const std::string missing = Path("missing.png");
  const std::string corrupt = Path("corrupt.png");
  const std::string truncated = Path("truncated.png");
  std::FILE* f = std::fopen(corrupt.c_str(), "wb");
  // The file opens with a valid PNG signature, so checking the signature alone would not reject
  // it.
  std::fputs("\x89PNG\r\n\x1a\nthis is not a picture at all", f);
  std::fclose(f);
  // A real PNG cut in half.
  std::vector<uint32_t> pic(64 * 64, 0xff123456u);
  // Varied pixels keep the compressed data from shrinking to almost nothing, so halving the file
  // really loses picture data.
  for (size_t i = 0; i < pic.size(); ++i) pic[i] ^= static_cast<uint32_t>(i * 7919);
  ASSERT_TRUE(WritePng(truncated.c_str(), pic.data(), 64, 64));
  std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) / 2);

  for (const std::string& p : {missing, corrupt, truncated}) {
    testing::internal::CaptureStderr();
    const int strip = LoadStrip(p.c_str(), 8, 8, 0, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(strip, 0) << p;
    EXPECT_NE(err.find(p), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadPicture(p.c_str()), 0);
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(ImageWidth(0), 0);
  EXPECT_EQ(ImageHeight(0), 0);
  EXPECT_EQ(ImageFrames(0), 0);
}

TEST_F(Images, ScreenshotRoundTrip) {
  std::vector<uint32_t> pic(5 * 3);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = 0xff000000u | static_cast<uint32_t>(i * 0x0a0b0c);
  const std::string p = Path("shot.png");
  ASSERT_TRUE(WritePng(p.c_str(), pic.data(), 5, 3));
  // Pixel 0 is pure black and would turn see-through under the default mask colour.
  SetMaskColour(255, 0, 255);  // matches none of them
  const int image = LoadPicture(p.c_str());
  OpenDisplay(5, 3, 0, 75);
  DrawFrame(image, 0, 0, 0);
  for (size_t i = 0; i < pic.size(); ++i) EXPECT_EQ(BackBufferPixels()[i], pic[i]) << i;
  EXPECT_FALSE(WritePng(Path("no/such/dir.png").c_str(), pic.data(), 5, 3));
  OpenDisplay(640, 480, 0, 75);
}

}  // namespace
