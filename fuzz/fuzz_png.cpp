// libFuzzer target: the PNG loader. The first four bytes choose the mask
// colour and the strip layout, the rest is the file. Both LoadStrip and
// LoadPicture read it; whatever loads is measured, drawn with every blend
// mode at awkward places, and PixelOverlap is checked against a plain
// pixel-by-pixel answer.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The loader itself, so that each input's images can be let go again.
#include "platform/ahead.cpp"
#include "platform/images.cpp"
#include "platform/sdl/png_codec.cpp"

namespace vzp {
bool gDrawLogActive = false;  // never: no draw log here
void DrawLog(const char*, ...) {}
}  // namespace vzp

namespace {

char gPath[64];

bool OpaqueAt(const vzp::Image& im, int frame, int x, int y) {
  if (x < 0 || y < 0 || x >= im.width || y >= im.height) return false;
  const size_t i = (static_cast<size_t>(frame) * im.height + y) * im.width + x;
  return (im.pixels[i] >> 24) >= 128;
}

// PixelOverlap as its definition reads, one pixel at a time.
bool SlowOverlap(int a, int ax, int ay, int fa, int b, int bx, int by, int fb) {
  const vzp::Image* ia = vzp::GetImage(a);
  const vzp::Image* ib = vzp::GetImage(b);
  for (int y = 0; y < ia->height; ++y)
    for (int x = 0; x < ia->width; ++x)
      if (OpaqueAt(*ia, fa, x, y) && OpaqueAt(*ib, fb, ax + x - bx, ay + y - by)) return true;
  return false;
}

void Exercise(int image, int other, const uint8_t* data, size_t size) {
  if (!image) return;
  const vzp::Image* im = vzp::GetImage(image);
  if (!im || ImageWidth(image) <= 0 || ImageHeight(image) <= 0 || ImageFrames(image) <= 0) std::abort();
  const int frames = ImageFrames(image);
  const bool small = static_cast<long>(im->width) * im->height <= 96 * 96;
  for (int k = 0; k < 4; ++k) {
    const uint8_t r = size > static_cast<size_t>(k) ? data[size - 1 - k] : 0;
    const int f = r % (frames + 2) - 1;  // out of range now and then
    const int dx = static_cast<int8_t>(r * 37) % 80, dy = static_cast<int8_t>(r * 91) % 80;
    const int fo = other ? r % ImageFrames(other) : 0;
    const bool fast = PixelOverlap(image, dx, dy, f, other, 0, 0, fo);
    if (other && small && f >= 0 && f < frames && fast != SlowOverlap(image, dx, dy, f, other, 0, 0, fo)) {
      std::fprintf(stderr, "PixelOverlap disagrees: frame %d at %d,%d\n", f, dx, dy);
      std::abort();
    }
    if (f >= 0 && f < frames && small && PixelOverlap(image, 3, 4, f, image, 3, 4, f) != SlowOverlap(image, 3, 4, f, image, 3, 4, f))
      std::abort();
    SetBlend(1 + k % 5);
    SetColour(r, 255 - r, r * 3);
    SetAlpha(static_cast<float>(r) / 200.0f);
    SetOrigin(-dy, dx);
    DrawFrame(image, dx - 40, dy - 30, f);
  }
  SetOrigin(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(gPath, sizeof gPath, "/tmp/vz-fuzz-png-%d.png", static_cast<int>(getpid()));
  vzp::AllocateFrameBuffers(96, 72);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const int kMasks[4][3] = {{0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {255, 255, 255}};
  const int* mask = kMasks[data[0] >> 6];
  const int fw = data[0] & 63 ? data[0] & 63 : 1, fh = data[1] & 63 ? data[1] & 63 : 1;
  const int first = data[2] % 8, count = data[3] % 80;
  std::FILE* f = std::fopen(gPath, "wb");
  if (!f) std::abort();
  std::fwrite(data + 4, 1, size - 4, f);
  std::fclose(f);

  SetMaskColour(mask[0], mask[1], mask[2]);
  SetViewport(data[1] % 20, data[2] % 20, 96, 72);
  const int strip = LoadStrip(gPath, fw, fh, first, count);
  const int picture = LoadPicture(gPath);
  if (strip && count > 0 && ImageFrames(strip) != count) std::abort();
  if (strip && (ImageWidth(strip) != fw || ImageHeight(strip) != fh)) std::abort();
  Exercise(strip, picture, data, size);
  Exercise(picture, strip, data, size);
  Clear();
  // Forget this input's images: the pictures and their overlap records
  // together, or the next input's handles would meet stale records.
  vzp::gImages.clear();
  vzp::gImagePointers.clear();
  vzp::gImageTable = nullptr;
  vzp::gImageCount = 0;
  vzp::gOverlap.clear();
  return 0;
}
