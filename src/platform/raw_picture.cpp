// Raw pictures (see raw_picture.h): written by the pack tool, read by the
// web build in place of PNG files.
#include "platform/raw_picture.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"

namespace vzp {
namespace {

// Converts pixels to a packed byte string and back, with one pair of helpers fixing the byte order
// by shifts, so the result is the same on a machine of either endianness. Encoding appends magic,
// sizes and pixels in order; decoding proves the header and the exact file length first and only
// then allocates and rebuilds the pixels.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t Get32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

// argb must hold exactly width x height pixels: the count is not checked here, and
// DecodeRawPicture refuses a file whose length disagrees with its header.
std::string EncodeRawPicture(const std::vector<uint32_t>& argb, int width, int height) {
  std::string s(kRawPictureMagic, sizeof kRawPictureMagic);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  s.reserve(s.size() + argb.size() * 4);
  for (uint32_t p : argb) Put32(s, p);
  return s;
}

bool DecodeRawPicture(const char* path, std::vector<uint32_t>& out, int& w, int& h) {
  std::FILE* f = path ? OpenRegularFile(path) : nullptr;
  if (!f) {
    std::fprintf(stderr, "varko-zeel: cannot load image %s: no such file\n", path ? path : "");
    return false;
  }
  unsigned char head[kRawPictureHeader];
  const long size = FileSize(path);
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head &&
            std::memcmp(head, kRawPictureMagic, sizeof kRawPictureMagic) == 0;
  // The sizes follow the 8-byte magic. A bad header gives 0 for both, so head is not read when it
  // may be only partly filled.
  const uint32_t width = ok ? Get32(head + 8) : 0, height = ok ? Get32(head + 12) : 0;
  // A 2 x 3 picture must be exactly 16 + 2 * 3 * 4 = 40 bytes long. The limits also bound the
  // allocation below.
  ok = ok && width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
       uint64_t{width} * height <= kMaxPicturePixels &&
       static_cast<long long>(size) == kRawPictureHeader + static_cast<long long>(width) * height * 4;
  if (ok) {
    out.resize(static_cast<size_t>(width) * height);
    std::vector<unsigned char> bytes(out.size() * 4);
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    for (size_t i = 0; ok && i < out.size(); ++i) out[i] = Get32(bytes.data() + 4 * i);
  }
  std::fclose(f);
  if (!ok) {
    std::fprintf(stderr, "varko-zeel: cannot load image %s: not a packed picture\n", path);
    out.clear();
    return false;
  }
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return true;
}

}  // namespace vzp
