// PNG files through libpng: reading the pictures and writing screenshots.
#include <png.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/backend.h"
#include "platform/test_hooks.h"

namespace vzp {

namespace {

uint32_t BigEndian(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Whether the decoder is given a chunk of this type. libpng sizes a chunk's
// buffer by the length the chunk claims, and inflates compressed text to
// any size: a damaged file of a few bytes would cost gigabytes. A picture
// needs only the critical chunks, its transparency and the few fixed-size
// colour chunks; text, palettes of suggestions, profiles and unknown
// chunks are left out.
bool Wanted(const unsigned char* type) {
  if (!(type[0] & 0x20)) return true;  // critical: IHDR, PLTE, IDAT, IEND (and any the decoder refuses)
  static const char* const kKept[] = {"tRNS", "gAMA", "cHRM", "sRGB", "sBIT"};
  for (const char* k : kKept)
    if (std::memcmp(type, k, 4) == 0) return true;
  return false;
}

// The file's chunks checked against its size, the unwanted ones left out;
// false with the reason when a chunk claims more than the file holds.
bool KeptChunks(const std::string& file, std::string& out, const char*& why) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    why = "not a PNG file";
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  size_t at = 8;
  bool dropped = false;
  out.clear();
  while (at < file.size()) {
    if (file.size() - at < 12) {
      why = "the file ends inside a chunk";
      return false;
    }
    const uint32_t length = BigEndian(bytes + at);
    if (length > file.size() - at - 12) {
      why = "a chunk is longer than the file";
      return false;
    }
    const size_t whole = 12 + size_t{length};
    if (Wanted(bytes + at + 4)) {
      if (dropped) out.append(file, at, whole);
    } else if (!dropped) {
      out.assign(file, 0, at);  // from here on the chunks are copied
      dropped = true;
    }
    const bool end = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
    at += whole;
    if (end) break;
  }
  if (!dropped) out.assign(file, 0, at);
  return true;
}

// The whole file, if it is a regular one of a size a picture can have.
bool ReadPictureFile(const char* path, std::string& out, std::string* warn) {
  std::FILE* file = OpenRegularFile(path);
  if (!file) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %s\n", path,
                errno == EINVAL ? "not a regular file" : std::strerror(errno));
    return false;
  }
  // Closed when this function returns, however it does.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  struct stat st;
  if (fstat(fileno(file), &st) != 0) st.st_size = 0;
  // A picture of the largest size, stored raw, with room for its chunks.
  constexpr off_t kMaxFile = static_cast<off_t>(kMaxPicturePixels) * 4 + (1 << 20);
  if (st.st_size > kMaxFile) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: larger than any picture of the game\n", path);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  const size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
  out.resize(got);
  return true;
}

}  // namespace

bool DecodePicture(const char* path, uint32_t maskRgb, std::vector<uint32_t>& out, int& w, int& h, std::string* warn) {
  std::string file, kept;
  if (!ReadPictureFile(path, file, warn)) return false;
  const char* why = nullptr;
  if (!KeptChunks(file, kept, why)) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: %s\n", path, why);
    return false;
  }
  std::string().swap(file);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, kept.data(), kept.size())) {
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
  if (leastRowBytes * img.height > 1040.0 * static_cast<double>(kept.size())) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: too small for %ux%u pixels\n", path,
                 img.width, img.height);
    png_image_free(&img);
    return false;
  }
  try {
    out.assign(static_cast<size_t>(img.width) * img.height, 0);
  } catch (const std::bad_alloc&) {
    PictureWarn(warn, "varko-zeel: cannot load image %s: out of memory\n", path);
    png_image_free(&img);
    return false;
  }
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
