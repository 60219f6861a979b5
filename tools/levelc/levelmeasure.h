// Figures over the level files that say whether the table keeps its
// stated shape: tile totals, how mirror-like a level is, how much two levels
// share, and how long each colour's ring route is.
#pragma once

#include <string>
#include <vector>

#include "levelparse.h"

namespace levelsrc {

// Cells of each stored tile kind over all levels; index 0 is the empty
// cell, index t + 1 tile t.
using TileTotals = std::array<long, 21>;
TileTotals CountTiles(const std::vector<Level>& levels);

// The totals the 61 stored maps hold; a faithful table keeps them exactly.
const TileTotals& TableTotals();

// One "tile N: have H, want W" message per kind that differs.
void CompareTotals(const TileTotals& have, Errors& errors);

// Share of the level's filled cells whose left-right mirror cell holds the
// mirrored tile (left and right ends, and the two slopes, swap).
double MirrorShare(const Level& level);

// The same share by tile class (CoarseClassOfTile), the ground row left out
// and the partner allowed one column either side of the mirror cell: it
// finds mirrors whose platforms were shifted a cell or swapped for another
// walkable kind.
double ClassMirrorShare(const Level& level);

// The most the level repeats itself sideways: for each shift of 10-22
// columns, the share of filled cells (ground row left out) whose class
// recurs that far to the right or the left (one column either way), over
// the cells that have a partner column inside the map; the largest share
// and its shift.
double TwinShare(const Level& level, int* shift = nullptr);

// Hazard cells (spike pits and spiked platforms) in the level.
int HazardCells(const Level& level);

// Filled cells holding the same tile in both levels, as a share of the
// smaller level's filled cells.
double OverlapShare(const Level& a, const Level& b);

// The variety rules: no level but 10 and 61 more than 60% mirror-like or
// more than 55% mirror-like by class, no level repeating more than 60% of
// itself sideways, no two levels sharing more than half their cells, and
// no level of zones 3-5 with fewer than 8 hazard cells. Faults go to errors; the
// report (one line a level) to report when it is not null.
void CheckVariety(const std::vector<Level>& levels, Errors& errors, std::string* report);

// The effort of one owner's rings (owner code 0, 4, 8 or 12): the length of
// the shortest network joining that player's start and every one of its
// rings (a spanning tree, so a route through them all is at most twice as
// long), with height counted one and a half times. 0 without rings.
long RouteEffort(const Level& level, int owner);

}  // namespace levelsrc
