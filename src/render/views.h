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

// The playfield's world layers beyond the image table: the zone dress of
// the tiles and the enemies, the ledges' shadows and the boss's presence.
// Each falls back to the table's picture when its own is absent.

// Every tile of the level, dressed by its neighbours, then the shadows the
// ledges cast into the open cells below them.
void DrawTiles();
// Enemy slot e (kinds 0-8) in its zone's dress.
void DrawEnemy(int e);
// The boss in slot e: his shadow on the ground, spike, ship in his zone's
// trim with its cracks and the hit flash, flame and exhaust, pilot, smoke.
void DrawBoss(int e);

// A card in the game's own frame (a riveted steel border with a gold rule
// round a dark panel); the size rounds up to whole 16-pixel pieces.
void DrawCardFrame(int x, int y, int w, int h);
// The card behind credit page `page`'s lines, over the title's scene.
void DrawCreditsCard(int page);
// The scene behind the title's logo (nothing without its picture).
void DrawTitleScene();

}  // namespace render
