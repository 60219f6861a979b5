#include "levelparse.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/codes.h"

namespace levelsrc {
namespace {

struct CharTile {
  char c;
  int tile;
};

// The picture alphabet; levels/README.md explains each entry.
constexpr CharTile kAlphabet[] = {
    {'.', -1}, {'[', 0},  {'=', 1},  {']', 2},  {'^', 3},  {'|', 5},  {'/', 6},
    {'x', 8},  {'#', 10}, {'~', 11}, {'_', 12}, {'+', 13}, {'@', 15}, {'\\', 16},
    {'X', 18},
};

int OwnerOfChar(char c) {
  if (c >= 'a' && c <= 'd') return 4 * (c - 'a');
  return -1;
}

std::string Where(const std::string& path, int line) {
  return path + ":" + std::to_string(line) + ": ";
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool Solid(const Level& level, int px, int py) {
  if (px < 0 || py < 0 || px >= 32 * kColumns || py >= 32 * kRows) return false;
  int tile = level.cells[px / 32 + kColumns * (py / 32)];
  return tile >= 0 && TileShapeSolid(tile, px % 32, py % 32);
}

}  // namespace

int TileOfChar(char c) {
  for (const CharTile& e : kAlphabet)
    if (e.c == c) return e.tile;
  if (OwnerOfChar(c) >= 0) return -2;
  return -3;
}

char CharOfTile(int tile) {
  for (const CharTile& e : kAlphabet)
    if (e.tile == tile) return e.c;
  return '?';
}

TileClass ClassOfTile(int tile) {
  switch (tile) {
    case 0: case 1: case 2: return CLASS_WALKABLE;
    case 11: case 12: return CLASS_SINKING;
    case 3: case 4: case 13: case 14: return CLASS_SPRING;
    case 6: case 16: return CLASS_SLOPE;
    case 5: return CLASS_POST;
    case 10: case 15: return CLASS_BLOCK;
    default: return tile >= 0 && IsHazardTile(tile) ? CLASS_HAZARD : CLASS_EMPTY;
  }
}

TileClass CoarseClassOfTile(int tile) {
  const TileClass c = ClassOfTile(tile);
  return c == CLASS_SINKING || c == CLASS_SPRING ? CLASS_WALKABLE : c;
}

bool ParseLevel(const std::string& path, int number, Level& out, Errors& errors) {
  out = Level{};
  out.path = path;
  out.number = number;
  out.cells.fill(-1);
  std::ifstream in(path);
  if (!in) {
    errors.push_back(path + ":0: cannot open the level file");
    return false;
  }
  const size_t before = errors.size();
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  size_t i = 0;
  bool haveZone = false;
  // Header: "zone N", "title TEXT", ';' comments and blank lines, up to "map".
  for (; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    if (t.empty() || t[0] == ';') continue;
    if (t == "map") break;
    std::istringstream ss(t);
    std::string key;
    ss >> key;
    if (key == "zone") {
      int z = -1;
      std::string rest;
      if (!(ss >> z) || (ss >> rest) || z < 0 || z > 5) {
        errors.push_back(Where(path, int(i) + 1) + "zone must be a number 0-5");
      } else {
        out.zone = z;
        out.zoneLine = int(i) + 1;
        haveZone = true;
      }
    } else if (key == "title") {
      out.title = Trim(t.substr(5));
    } else {
      errors.push_back(Where(path, int(i) + 1) + "unknown header line '" + t +
                       "' (expected zone, title, ';' comment or map)");
    }
  }
  if (!haveZone) errors.push_back(Where(path, 1) + "missing 'zone N' header");
  if (i >= lines.size()) {
    errors.push_back(Where(path, int(lines.size())) + "missing 'map' line before the 24 map rows");
    return false;
  }
  out.mapLine = int(i) + 1;
  ++i;
  int row = 0;
  for (; i < lines.size() && row < kRows; ++i, ++row) {
    const std::string& l = lines[i];
    const int lineNo = int(i) + 1;
    if (int(l.size()) != kColumns) {
      errors.push_back(Where(path, lineNo) + "map row " + std::to_string(row) + " has " +
                       std::to_string(l.size()) + " characters, expected 32");
      continue;
    }
    for (int c = 0; c < kColumns; ++c) {
      const int k = c + kColumns * row;
      out.lineOf[k] = lineNo;
      int tile = TileOfChar(l[c]);
      if (tile == -3) {
        errors.push_back(Where(path, lineNo) + "column " + std::to_string(c) +
                         ": unknown map character '" + std::string(1, l[c]) + "'");
      } else if (tile == -2) {
        out.rings.push_back({c, row, OwnerOfChar(l[c])});
      } else {
        out.cells[k] = tile;
      }
    }
  }
  if (row < kRows)
    errors.push_back(Where(path, int(lines.size())) + "the map has " + std::to_string(row) +
                     " rows, expected 24");
  for (; i < lines.size(); ++i)
    if (!Trim(lines[i]).empty()) {
      errors.push_back(Where(path, int(i) + 1) + "text after the 24 map rows");
      break;
    }
  // The ring list runs column by column, top to bottom within a column.
  std::sort(out.rings.begin(), out.rings.end(), [](const Ring& a, const Ring& b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
  });
  return errors.size() == before;
}

void CheckLevel(const Level& lv, Errors& errors) {
  const std::string& path = lv.path;
  // Zone header.
  if (lv.number > 0) {
    int zone = lv.number >= 61 ? 5 : (lv.number - 1) / 10;
    if (lv.zone != zone)
      errors.push_back(Where(path, lv.zoneLine) + "level " + std::to_string(lv.number) + " belongs to zone " +
                       std::to_string(zone) + ", header says " + std::to_string(lv.zone));
  }
  // Springs: 3 over 13, never in the bottom row; every 13 under a 3.
  for (int k = 0; k < kCells; ++k) {
    const int c = k % kColumns, r = k / kColumns;
    if (lv.cells[k] == 3) {
      if (r == kRows - 1)
        errors.push_back(Where(path, lv.lineOf[k]) + "column " + std::to_string(c) +
                         ": a spring cannot stand in the bottom row");
      // A spring may also stand on plain ground (tile 1): its first use
      // writes a base into that cell, as the compressed spring always does.
      else if (lv.cells[k + kColumns] != 13 && lv.cells[k + kColumns] != 1)
        errors.push_back(Where(path, lv.lineOf[k]) + "column " + std::to_string(c) +
                         ": spring '^' needs its base '+' (or plain ground '=') directly below");
    }
    if (lv.cells[k] == 13 && (r == 0 || lv.cells[k - kColumns] != 3))
      errors.push_back(Where(path, lv.lineOf[k]) + "column " + std::to_string(c) +
                       ": spring base '+' without a spring '^' directly above");
  }
  // Rings: how many, and a quarter for each owner.
  int perOwner[4] = {0, 0, 0, 0};
  for (const Ring& r : lv.rings) ++perOwner[r.owner / 4];
  const int total = int(lv.rings.size());
  const int want = lv.number == 10 ? 4 : lv.number == 61 ? 0 : 100;
  if (total != want)
    errors.push_back(Where(path, lv.mapLine) + "the map holds " + std::to_string(total) +
                     " rings, this level needs " + std::to_string(want));
  for (int o = 0; o < 4; ++o)
    if (perOwner[o] * 4 != total)
      errors.push_back(Where(path, lv.mapLine) + "player " + std::to_string(o + 1) + " ('" +
                       std::string(1, char('a' + o)) + "') owns " + std::to_string(perOwner[o]) +
                       " of " + std::to_string(total) + " rings, expected a quarter");
  for (const Ring& r : lv.rings)
    if (r.x() < 8 || r.x() > 1000 || r.y() < 12 || r.y() > 716)
      errors.push_back(Where(path, lv.mapLine + 1 + r.row) + "ring outside the ring grid");
  // Start positions: feet at y 735 (671 on the final level), on solid ground
  // that is not a hazard or a spring.
  const int footY = lv.number == 61 ? 671 : 735;
  for (int p = 0; p < 4; ++p) {
    const int px = 400 + 60 * p + 22;
    const int k = px / 32 + kColumns * ((footY + 1) / 32);
    const bool footClear = !Solid(lv, px, footY);
    const bool ground = Solid(lv, px, footY + 1);
    const int tile = lv.cells[k];
    if (!footClear || !ground || IsHazardTile(tile) || tile == TILE_SPRING || tile == TILE_SPRING_PRESSED) {
      int line = lv.lineOf[k] ? lv.lineOf[k] : lv.mapLine;
      errors.push_back(Where(path, line) + "player " + std::to_string(p + 1) +
                       " does not start on safe ground (centre x " + std::to_string(px) +
                       ", feet at y " + std::to_string(footY) + ", column " +
                       std::to_string(px / 32) + ")");
    }
  }
}

std::array<int32_t, kRecordSize> Record(const Level& lv) {
  std::array<int32_t, kRecordSize> rec{};
  rec[0] = lv.zone;
  for (int k = 0; k < kCells; ++k) rec[1 + k] = lv.cells[k];
  for (int i = 0; i < kRingSlots; ++i) {
    int* e = &rec[1 + kCells + 3 * i];
    if (i < int(lv.rings.size())) {
      e[0] = lv.rings[i].x();
      e[1] = lv.rings[i].y();
      e[2] = lv.rings[i].owner;
    } else {
      e[0] = -99;
      e[1] = -99;
      e[2] = -1;
    }
  }
  return rec;
}

}  // namespace levelsrc
