// Game shell: start-up, the game loop, level set-up and the frame loop,
// level end and game end, the save file and the unlock marker.
#pragma once

#include "game/codes.h"
#include "varko_zeel.h"

void HandleCheatKeys();
// Under the cheat every player in the game stays at 9 lives; the frame
// loop calls it right before the frame is drawn.
void KeepCheatLives();
// The zone clock and the level banner's slide (level_clock.cpp).
void AdvanceZoneClock();
void ResetLevelBanner();
void UpdateLevelBanner();

// Save file and unlock marker, whose being there unlocks the high
// resolution version.
constexpr const char* kMarkerPath = "Data/Graphics/1024.txt";
void WriteSave();
bool SaveFileValid();  // present, 56 bytes or more, and every value in range
void LoadSave();
void DeleteSave();
// false: WriteSave and DeleteSave leave the save file alone (a computer that
// joined an online game: the game is the host's, the save file its own).
void KeepSaveFile(bool keep);
void WriteUnlockMarker();
// Time attack may choose every level a game has reached (bests.cpp).
void NoteLevelReached(int level);
// At start: what an earlier game killed while saving left behind is removed.
void TidySaveFolder();
// This game may write the folder's progress (it holds the folder's lock,
// taken by the first game to save); false, said once, when another has it.
bool MaySave();
// The best times' and the runs' temp files left by a game killed while
// writing them (bests.cpp).
void TidyBestsFiles();
