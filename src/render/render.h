// Presentation: playfield, status display, menu text and the screens.
#pragma once

void DrawGameScreen();
void StepSky();
void AdvanceSky();

void DrawMenuText(const char* text, int x, int y);

void RunTitleScreen();  // returns when a game starts; quits the game otherwise
void PlayEndingScene(int scene);
void ShowCreditsPage(int page);
void ShowMakerSplash();
void ShowSaveNotice();

void AdvanceZoneClock();
void ResetLevelBanner();
void UpdateLevelBanner();
void DrawStatusDisplay();
void DrawLevelBanner();
