// webpack GAME_DIR OUT: writes every file under GAME_DIR/Data into one pack
// for the web build. PNG pictures are stored decoded (raw_picture.h); every
// other file as it is. The unlock marker is left out: it is the player's,
// not the game's.
//
// Pack: "VZPACK01", the entry count, then per entry the path's length, the
// path ("Data/..."), the data's length and the data; counts 32-bit little-
// endian. Entries are in path order, so the same Data/ gives the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_hooks.h"
#include "platform/raw_picture.h"

namespace fs = std::filesystem;

namespace {

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool ReadWhole(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webpack GAME_DIR OUT\n");
    return 2;
  }
  const fs::path game = argv[1];
  std::error_code ec;
  std::vector<std::string> paths;
  for (fs::recursive_directory_iterator it(game / "Data", ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string rel = fs::relative(it->path(), game).generic_string();
    if (rel != "Data/Graphics/1024.txt") paths.push_back(rel);
  }
  if (ec || paths.empty()) {
    std::fprintf(stderr, "webpack: no Data/ in %s\n", argv[1]);
    return 1;
  }
  std::sort(paths.begin(), paths.end());
  std::string pack("VZPACK01");
  Put32(pack, static_cast<uint32_t>(paths.size()));
  for (const std::string& rel : paths) {
    const fs::path full = game / rel;
    std::string data;
    if (full.extension() == ".png") {
      std::vector<uint32_t> pixels;
      int w = 0, h = 0;
      // No colour is masked yet: the game sets the mask colour when it loads.
      if (!vzp::DecodePicture(full.string().c_str(), 0xffffffffu, pixels, w, h, nullptr)) return 1;
      data = vzp::EncodeRawPicture(pixels, w, h);
    } else if (!ReadWhole(full, data)) {
      std::fprintf(stderr, "webpack: cannot read %s\n", full.string().c_str());
      return 1;
    }
    Put32(pack, static_cast<uint32_t>(rel.size()));
    pack += rel;
    Put32(pack, static_cast<uint32_t>(data.size()));
    pack += data;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "webpack: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("webpack: %zu files, %zu bytes\n", paths.size(), pack.size());
  return 0;
}
