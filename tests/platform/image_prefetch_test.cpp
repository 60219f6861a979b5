// Pictures made ahead on worker threads: a load takes the one asked for
// with its path, layout and mask colour, and ends up exactly as a load of
// its own would, with the same handle order and the same warnings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

class Prefetch : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vz-prefetch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    SetMaskColour(0, 0, 0);
  }
  // A w x h picture of noise with every seventh pixel the green mask colour.
  std::string Picture(const char* name, int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      px[i] = i % 7 == 3 ? 0xff00ff00u : (0xff000000u | seed >> 8);
    }
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(WritePng(path.c_str(), px.data(), w, h));
    return path;
  }
  std::string dir_;
};

void ExpectSameImage(int a, int b) {
  const vzp::Image* x = vzp::GetImage(a);
  const vzp::Image* y = vzp::GetImage(b);
  ASSERT_TRUE(x && y);
  EXPECT_EQ(x->width, y->width);
  EXPECT_EQ(x->height, y->height);
  EXPECT_EQ(x->frames, y->frames);
  EXPECT_EQ(x->pixels, y->pixels);
  EXPECT_EQ(x->masks, y->masks);
  EXPECT_EQ(x->rowSpan, y->rowSpan);
  EXPECT_EQ(x->spanRow, y->spanRow);
  ASSERT_EQ(x->spans.size(), y->spans.size());
  for (size_t i = 0; i < x->spans.size(); ++i) {
    EXPECT_EQ(x->spans[i].x, y->spans[i].x) << i;
    EXPECT_EQ(x->spans[i].len, y->spans[i].len) << i;
  }
}

TEST_F(Prefetch, PrefetchedPicturesEqualTheirOwnLoadsInLoadOrder) {
  const std::string strip = Picture("strip.png", 96, 40, 1), pic = Picture("pic.png", 70, 33, 2),
                    tall = Picture("tall.png", 16, 300, 3);
  SetMaskColour(0, 255, 0);
  const int ownStrip = LoadStrip(strip.c_str(), 24, 20, 1, 6);
  const int ownPic = LoadPicture(pic.c_str());
  const int ownTall = LoadStrip(tall.c_str(), 16, 30, 0, 10);

  for (const std::string* p : {&tall, &pic, &strip}) {
    if (p == &pic)
      PrefetchImage(p->c_str(), 0, 0, 0, 1, 0, 255, 0);
    else if (p == &tall)
      PrefetchImage(p->c_str(), 16, 30, 0, 10, 0, 255, 0);
    else
      PrefetchImage(p->c_str(), 24, 20, 1, 6, 0, 255, 0);
  }
  // Loaded in another order than asked for: handles follow the loads.
  const int a = LoadStrip(strip.c_str(), 24, 20, 1, 6);
  const int b = LoadPicture(pic.c_str());
  const int c = LoadStrip(tall.c_str(), 16, 30, 0, 10);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  ExpectSameImage(a, ownStrip);
  ExpectSameImage(b, ownPic);
  ExpectSameImage(c, ownTall);
}

TEST_F(Prefetch, AnotherMaskColourOrLayoutIsNotTaken) {
  const std::string path = Picture("masked.png", 32, 16, 4);
  SetMaskColour(0, 255, 0);
  const int own = LoadStrip(path.c_str(), 16, 16, 0, 2);
  PrefetchImage(path.c_str(), 16, 16, 0, 2, 0, 0, 255);  // blue: green pixels would stay
  PrefetchImage(path.c_str(), 8, 16, 0, 4, 0, 255, 0);   // other frames
  const int loaded = LoadStrip(path.c_str(), 16, 16, 0, 2);
  ExpectSameImage(loaded, own);
  const vzp::Image* im = vzp::GetImage(loaded);
  ASSERT_TRUE(im);
  EXPECT_EQ(im->pixels[3] >> 24, 0u) << "a mask-coloured pixel stays see-through";
}

TEST_F(Prefetch, AMissingFileWarnsOnceAtItsLoad) {
  const std::string path = dir_ + "/missing.png";
  testing::internal::CaptureStderr();
  PrefetchImage(path.c_str(), 0, 0, 0, 1, 0, 255, 0);
  usleep(20000);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  SetMaskColour(0, 255, 0);
  EXPECT_EQ(LoadPicture(path.c_str()), 0);
  const std::string warned = testing::internal::GetCapturedStderr();
  EXPECT_NE(warned.find("missing.png"), std::string::npos) << warned;
  EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
}

}  // namespace
