// Game shell: start-up, the game loop, level set-up and the frame loop,
// level end and game end, the save file and the unlock marker.
#pragma once

// Level end codes.
enum LevelEndCode { LEVEL_PLAYING = 0, LEVEL_QUIT = 1, LEVEL_COMPLETE = 2, LEVEL_NO_PLAYERS = 3,
                    LEVEL_GAME_DONE = 4 };

bool IsBossLevel(int level);  // 10, 20, 30, 40, 50, 60, 61

[[noreturn]] void RunGame();
void SetUpDisplay();
void StartNewGame();
void SetUpLevel();
void PlayLevel();
void PlayFrame();  // one pass of the frame loop, Present included
void UpdateGame();
void HandleCheatKeys();
void CheckPause();
bool FinishLevel();  // true: the next level follows

// Save file and unlock marker.
void WriteSave();
bool SaveFileValid();  // present, 56 bytes or more, and every value in range
void LoadSave();
void DeleteSave();
void WriteUnlockMarker();
