// Presentation: playfield, status display, menu text and the screens.
#pragma once

void DrawGameScreen();

void DrawMenuText(const char* text, int x, int y);
// Menu-font text that may hold digits (drawn from the status digits).
void DrawCardText(const char* text, int x, int y);
int CardTextWidth(const char* text);

// The controls card: both keyboard sets as the settings have them, the pad,
// and the game's own keys, over whatever is on screen (F1, over the pause
// or the title screen).
void DrawControlsCard();
// The title screen's line naming the jump keys, and the F1 hint below it,
// between the blinking prompt and the maker line.
void DrawJumpKeysLine();

// The screens' pictures, each drawn from the game state and the screen
// state alone (game/screen.h).
void DrawTitleScreen();      // the title, the controls card when up, the fade
void DrawMakerSplash();
void DrawCardScreen();       // the save notice or a credits page, with its fade
void DrawCreditsPage(int page);
void DrawBlackScreen();      // the black second that closes a card or a screen
void DrawEndingScene();
void DrawPauseScreen();      // the level, the pause sign, the controls card when up
void DrawPauseSign();        // the pause sign and the controls card when up, over what is drawn
void DrawLevelEndScreen();   // the level fading out, with the game-over sign
void DrawTintScreen();       // the emerald row or the game-over sign, tinted
void DrawOptionsScreen();    // the options card over the title or the pause

// Owner marks (render/marks.cpp): whether the settings show them, and
// player p's mark with its top left corner at (x, y), 9 x 9 with its shadow.
bool OwnerMarksOn();
void DrawOwnerMark(int player, int x, int y);
// The small one drawn within a ring (5 x 5 from (x, y)).
void DrawRingMark(int player, int x, int y);

// Time attack: the level choice, play with the run's clock, paused, and the
// results; the best run's players drawn faded into the world, and the
// input display over play (both only when the screen state says so).
void DrawRunChoiceScreen();
void DrawRunScreen();
void DrawRunPauseScreen();
void DrawRunResultScreen();
void DrawGhosts();
void DrawInputDisplay();
// A game's split timer over play, and its table by zone at the game's end.
void DrawSplitTimer();
void DrawSplitsScreen();

void DrawStatusDisplay();
void DrawLevelBanner();

// The level banner's layout, for the code that moves it (shell): the name
// starts off screen at the left, the circle at the right, and both come to
// rest beside each other, shifted by LevelBannerShift(); after
// BANNER_SLIDE_OUT frames they slide off again and from BANNER_GONE on the
// banner is not drawn.
constexpr int BANNER_NAME_OFF = -170;
constexpr int BANNER_NAME_REST = 226;
constexpr int BANNER_CIRCLE_REST = 358;
constexpr int BANNER_SLIDE_OUT = 200;
constexpr int BANNER_GONE = 300;
int LevelBannerShift();
