// Game shell: start-up, the game loop, level set-up and the frame loop,
// level end and game end, the save file and the unlock marker.
#pragma once

#include "game/codes.h"
#include "varko_zeel.h"

void SetUpDisplay();
void HandleCheatKeys();
void CheckPause();
bool FinishLevel();  // true: the next level follows

// Save file and unlock marker.
void WriteSave();
bool SaveFileValid();  // present, 56 bytes or more, and every value in range
void LoadSave();
void DeleteSave();
void WriteUnlockMarker();
