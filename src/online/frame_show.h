// Showing a frame of online play: drawn once per shown frame from the
// present state, never while frames are stepped again.
#pragma once

#include "online/rollback.h"

// From now on the pictures' flicker draws from a generator of its own, on
// every screen, so that what one computer shows (a frame or not, four views
// or one) cannot change the game it shares with the others.
void KeepPicturesApart();
// The level's picture (and the pause sign while paused), then Present.
void ShowOnlineFrame(const OnlineRules& rules);

// Sets the players of a direct start: the first `players` slots get the
// devices --level gives them (keyboard A, keyboard B, joysticks 0 and 1).
void JoinDirectPlayers(int players);
// A new game at `level` with the players set, up to the level's first frame.
void StartDirectGame(int level);
