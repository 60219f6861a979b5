// Shared by the playfield and the status display: who is in the game, and
// the frame end of the blocking screens.
#pragma once

namespace render {

// Fills `order` with the indices of the players still in the game
// (playerState 0 or more), lowest first; returns how many there are.
int PlayersInGame(int order[4]);

// Ends one frame of a blocking screen (title, splash, notice, credits,
// ending scenes). Tests may set a hook that runs just before the Present,
// with the back buffer finished; nullptr removes it.
void EndScreenFrame();
void SetScreenFrameHook(void (*hook)());

// The full-screen black overlay of every fade: blend ALPHA, the alpha,
// black, one rectangle over the largest display.
void DrawFadeOverlay(float alpha);
// Normal drawing: blend MASK, alpha 1.0, white.
void NormalDrawing();

}  // namespace render
