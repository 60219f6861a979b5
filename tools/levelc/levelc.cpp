// Level compiler: reads levels/01.txt ... levels/61.txt, checks every rule a
// level must keep and writes the constant level table as C++ source.
//
//   levelc LEVEL_DIR OUT.cpp     compile; exit 1 with file:line messages on a fault
//   levelc --stats LEVEL_DIR     print tile and ring counts over all levels
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "levelmeasure.h"
#include "levelparse.h"

using namespace levelsrc;

namespace {

std::string LevelPath(const std::string& dir, int n) {
  char name[24];  // room for any int
  std::snprintf(name, sizeof name, "/%02d.txt", n);
  return dir + name;
}

// Reads and checks every level, then the rules of the whole table: the tile
// totals and the variety between levels. report, when given, gets the
// variety figures of every level.
bool ReadAll(const std::string& dir, std::vector<Level>& levels, std::string* report = nullptr) {
  Errors errors;
  levels.resize(61);
  for (int n = 1; n <= 61; ++n) {
    if (ParseLevel(LevelPath(dir, n), n, levels[n - 1], errors)) CheckLevel(levels[n - 1], errors);
  }
  if (errors.empty()) {
    CompareTotals(CountTiles(levels), errors);
    CheckVariety(levels, errors, report);
  }
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  return errors.empty();
}

int Stats(const std::string& dir) {
  std::vector<Level> levels;
  std::string report;
  bool ok = ReadAll(dir, levels, &report);
  const TileTotals counts = CountTiles(levels), &want = TableTotals();
  std::printf("empty %ld (table %ld)\n", counts[0], want[0]);
  for (int t = 0; t < 20; ++t)
    if (counts[size_t(t + 1)] || want[size_t(t + 1)])
      std::printf("tile %2d '%c': %ld (table %ld)\n", t, CharOfTile(t), counts[size_t(t + 1)],
                  want[size_t(t + 1)]);
  for (const Level& lv : levels)
    std::printf("level %2d zone %d rings %3zu  %s\n", lv.number, lv.zone, lv.rings.size(),
                lv.title.c_str());
  std::fputs(report.c_str(), stdout);
  return ok ? 0 : 1;
}

int Compile(const std::string& dir, const std::string& outPath) {
  std::vector<Level> levels;
  if (!ReadAll(dir, levels)) {
    std::fprintf(stderr, "levelc: the level table was not written\n");
    return 1;
  }
  std::printf("levelc: 61 levels, tile totals as the table's, no level mirror-like or a copy of another\n");
  std::string text;
  text.reserve(61 * 1069 * 4);
  text +=
      "// Written by tools/levelc from levels/*.txt at build time; edit the level\n"
      "// files, not this.\n"
      "#include \"level/level.h\"\n\n"
      "const int32_t kLevelTable[LEVEL_COUNT][LEVEL_RECORD_SIZE] = {\n";
  for (const Level& lv : levels) {
    auto rec = Record(lv);
    text += "  // level " + std::to_string(lv.number) + ": " + lv.title + "\n  {";
    for (int i = 0; i < kRecordSize; ++i) {
      if (i == 1 || (i > 1 && i <= kCells && (i - 1) % 32 == 0) || (i > kCells && (i - 1 - kCells) % 24 == 0))
        text += "\n   ";
      text += std::to_string(rec[i]);
      text += i + 1 < kRecordSize ? "," : "";
    }
    text += "},\n";
  }
  text += "};\n";
  // Write to a temporary file and rename, so a failed run never leaves half a table.
  std::string tmp = outPath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "%s:0: cannot write the level table\n", outPath.c_str());
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    std::fprintf(stderr, "%s:0: cannot write the level table\n", outPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--stats") == 0) return Stats(argv[2]);
  if (argc == 3) return Compile(argv[1], argv[2]);
  std::fprintf(stderr, "usage: levelc LEVEL_DIR OUT.cpp | levelc --stats LEVEL_DIR\n");
  return 2;
}
