// The game as a whole, for the programs built on top of it (the game's
// main, the benchmarks, the tests): start it and let it run, or drive it one
// level and one frame at a time. The shell implements these; nothing below
// the shell includes this header.
#pragma once

[[noreturn]] void RunGame();  // start-up, then the game loop; never returns
// The same start-up, then `loop` in place of the game loop (online play, the
// sync test); the run ends when it returns. firstLevel and players as for
// --level and --players, 0 when not given.
[[noreturn]] void RunGameWith(void (*loop)(int firstLevel, int players));

void StartNewGame();  // level 1, no emeralds, the players' new-game values
void SetUpLevel();    // everything a level needs before its first frame
void PlayLevel();     // frames until levelEnd is set
void PlayFrame();     // one pass of the frame loop, Present included
void UpdateGame();    // the update step of a frame: no drawing, no Present
// The update step without Escape, the window's close and the music: reads
// no device and no clock (the players' inputs as ReadPlayerInput gives them).
void UpdateLevel();
