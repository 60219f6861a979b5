// PNG files through libpng: reading the pictures and writing screenshots.
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/test_hooks.h"

namespace vzp {

bool DecodePicture(const char* path, uint32_t maskRgb, std::vector<uint32_t>& out, int& w, int& h, std::string* warn) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  std::FILE* file = OpenRegularFile(path);
  if (!file) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %s\n", path,
                 errno == EINVAL ? "not a regular file" : std::strerror(errno));
    return false;
  }
  // Closed when this function returns, however it does.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  if (!png_image_begin_read_from_stdio(&img, file)) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %s\n", path, img.message);
    return false;
  }
  img.format = PNG_FORMAT_BGRA;
  if (img.width == 0 || img.height == 0) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: bad size\n", path);
    png_image_free(&img);
    return false;
  }
  if (img.width > kMaxPictureSide || img.height > kMaxPictureSide ||
      uint64_t{img.width} * img.height > kMaxPicturePixels) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %ux%u pixels is larger than any picture of the game\n",
                 path, img.width, img.height);
    png_image_free(&img);
    return false;
  }
  // Deflate packs at most about 1032 bytes into one, and a row holds at least
  // a filter byte and one bit a pixel: a small damaged file claiming a huge
  // picture would otherwise cost a gigabyte before the decoder gives up.
  const double leastRowBytes = 1.0 + (img.width + 7) / 8;
  if (leastRowBytes * img.height > 1040.0 * static_cast<double>(FileSize(path))) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: too small for %ux%u pixels\n", path,
                 img.width, img.height);
    png_image_free(&img);
    return false;
  }
  out.assign(static_cast<size_t>(img.width) * img.height, 0);
  if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %s\n", path, img.message);
    png_image_free(&img);
    return false;
  }
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  // Without a branch, so that the compiler makes it a vector loop.
  for (uint32_t& p : out) p &= (p & 0xffffffu) == maskRgb ? 0x00ffffffu : 0xffffffffu;
  return true;
}

}  // namespace vzp

using namespace vzp;

bool vzp::WritePngTo(std::FILE* file, const uint32_t* argb, int width, int height) {
  if (!file || !argb || width <= 0 || height <= 0) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_BGRA;
  const bool ok = png_image_write_to_stdio(&img, file, 0, argb, 0, nullptr) != 0;
  if (!ok) std::fprintf(stderr, "varko-zeel: cannot write the picture: %s\n", img.message);
  png_image_free(&img);
  return ok && std::fflush(file) == 0 && !std::ferror(file);
}

// Unlike libpng's own writer to a named file, a failure removes nothing:
// the name may belong to a device or to anything else that was there.
bool WritePng(const char* path, const uint32_t* argb, int width, int height) {
  if (!path || !argb || width <= 0 || height <= 0) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", path, std::strerror(errno));
    return false;
  }
  bool ok = WritePngTo(f, argb, width, height);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "varko-zeel: cannot write %s\n", path);
  return ok;
}
