// The web build's pictures: decoded at build time so that the browser needs
// no PNG decoder. A raw picture file is a 16-byte header (the magic, then
// width and height as 32-bit little-endian) and width x height pixels,
// 0xAARRGGBB little-endian, the mask colour not yet applied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

constexpr char kRawPictureMagic[8] = {'V', 'Z', 'P', 'I', 'C', 'T', '0', '1'};
constexpr int kRawPictureHeader = 16;

// The bytes of a raw picture file.
std::string EncodeRawPicture(const std::vector<uint32_t>& argb, int width, int height);
// Reads a raw picture file; false with one warning on stderr when it is
// missing, not a raw picture, or its size does not match its header.
bool DecodeRawPicture(const char* path, std::vector<uint32_t>& out, int& w, int& h);

}  // namespace vzp
