// How much each colour's rings cost to collect, and whether the four costs
// are close enough that no player is given the harder share.
#pragma once

#include <cstdint>
#include <string>

// Appends "  effort: ..." for the level's ring list to report and returns
// false when one owner's route is more than 1.25 times the cheapest one.
bool ReportRingEffort(int levelNumber, const int32_t* ringX, const int32_t* ringY,
                      const int32_t* ringOwner, int slots, std::string& report);
