// PNG files through libpng: reading the pictures and writing screenshots.
#include <png.h>

#include <array>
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

bool DecodePngBytes(const unsigned char* data, size_t size, std::vector<uint32_t>& out, int& w, int& h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  img.format = PNG_FORMAT_BGRA;
  if (img.width == 0 || img.height == 0 || img.width > 1024 || img.height > 1024) {
    png_image_free(&img);
    return false;
  }
  out.assign(static_cast<size_t>(img.width) * img.height, 0);
  if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return true;
}

namespace {

uint32_t Crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

uint32_t Be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

}  // namespace vzp

using namespace vzp;

// The signature, an IHDR first, every chunk whole with its checksum right,
// and IEND at the very end: what a cut, a damaged or a foreign file lacks.
bool PictureFileWhole(const char* path) {
  std::string found;
  std::FILE* f = OpenRegularFile(AssetPath(path, found));
  if (!f) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
  // No picture of the game comes near this; a bigger file is read no further.
  constexpr long kMost = 64 << 20;
  std::vector<unsigned char> b(64 << 10);
  size_t size = 0;
  for (;;) {
    if (size == b.size()) {
      if (static_cast<long>(b.size()) >= kMost) return false;
      b.resize(b.size() * 2);
    }
    const size_t n = std::fread(b.data() + size, 1, b.size() - size, f);
    if (n == 0) break;
    size += n;
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return false;
  size_t at = 8;
  bool first = true;
  while (size - at >= 12) {
    const uint32_t length = Be32(&b[at]);
    if (length > size - at - 12) return false;
    const unsigned char* type = &b[at + 4];
    if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != 13 || Be32(type + 4) == 0 || Be32(type + 8) == 0))
      return false;
    first = false;
    if (Crc32(type, length + 4) != Be32(type + 4 + length)) return false;
    at += 12 + length;
    if (std::memcmp(type, "IEND", 4) == 0) return at == size;
  }
  return false;
}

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
