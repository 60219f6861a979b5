// Shared by the playfield, the status display and the full-screen cards.
#pragma once

namespace render {

// Fills `order` with the indices of the players still in the game
// (playerState 0 or more), lowest first; returns how many there are.
int PlayersInGame(int order[4]);

// The full-screen black overlay of every fade: blend ALPHA, the alpha,
// black, one rectangle over the largest display.
void DrawFadeOverlay(float alpha);
// Normal drawing: blend MASK, alpha 1.0, white.
void NormalDrawing();

}  // namespace render
