/*
 * Gives the presentation calls empty bodies: each returns at once, drawing nothing, waiting for no
 * key and changing no state.
 */
#include "render/render.h"

void DrawGameScreen() {}
void StepSky() {}
void AdvanceSky() {}
void DrawMenuText(const char*, int, int) {}
void RunTitleScreen() {}
void PlayEndingScene(int) {}
void ShowCreditsPage(int) {}
void ShowMakerSplash() {}
void ShowSaveNotice() {}
void AdvanceZoneClock() {}
void ResetLevelBanner() {}
void UpdateLevelBanner() {}
void DrawStatusDisplay() {}
void DrawLevelBanner() {}
