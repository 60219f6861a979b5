// Reading and checking one level source file (levels/NN.txt). Shared by the
// level compiler and the level checker, so both see a level the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/codes.h"

namespace levelsrc {

constexpr int kColumns = 32;
constexpr int kRows = 24;
constexpr int kCells = kColumns * kRows;
constexpr int kRingSlots = 100;
constexpr int kRecordSize = 1 + kCells + 3 * kRingSlots;

struct Ring {
  int column, row, owner;  // owner code 0, 4, 8, 12
  int x() const { return 32 * column + 8; }
  int y() const { return 32 * row + 12; }
};

struct Level {
  std::string path;
  int number = 0;  // 1-61, from the file name
  int zone = -1;
  std::string title;
  std::array<int, kCells> cells{};  // -1 empty, else tile kind
  std::array<int, kCells> lineOf{}; // source line of each cell (for messages)
  std::vector<Ring> rings;          // column by column, top to bottom
  int mapLine = 0;                  // line of the "map" keyword
  int zoneLine = 1;                 // line of the zone header
};

// One message per fault, each "file:line: message".
using Errors = std::vector<std::string>;

// The tile kind a map character stands for; -2 for a ring letter (empty
// cell), -3 for a character that means nothing.
int TileOfChar(char c);
// The map character of a stored tile kind ('?' if it has none).
char CharOfTile(int tile);

// What a tile is to a player, for the measures that compare layouts by
// shape rather than by exact tile, and for the silhouette pictures.
enum TileClass {
  CLASS_EMPTY = 0,
  CLASS_WALKABLE,  // platform, ground
  CLASS_SINKING,   // sinking floor, either look
  CLASS_SPRING,    // spring and its base
  CLASS_SLOPE,
  CLASS_HAZARD,    // spike pit, spiked platform
  CLASS_POST,      // scenery, not solid
  CLASS_BLOCK,     // solid block, decorative block
  CLASS_COUNT
};
TileClass ClassOfTile(int tile);
// The classes the mirror measures compare: sinking floors and springs
// count as walkable there, since a copy may swap one for the other.
TileClass CoarseClassOfTile(int tile);

// Parses the file. number is the level number (1-61) the file is for; 0
// means "a loose file" (checker fixtures): the zone header is then taken as
// given and the ring-count rules of normal levels apply. Returns false and
// fills errors when the file cannot be read or is malformed.
bool ParseLevel(const std::string& path, int number, Level& out, Errors& errors);

// The rules every level keeps: zone header, springs (3 over 13, never in
// the bottom row), ring counts per owner, start positions on safe ground.
void CheckLevel(const Level& level, Errors& errors);

// The 1069 integers of the level record.
std::array<int32_t, kRecordSize> Record(const Level& level);

}  // namespace levelsrc
