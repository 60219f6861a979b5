// The game as a whole, for the programs built on top of it (the game's
// main, the benchmarks, the tests): start it and let it run, step it one
// frame at a time, or drive one level. The shell implements these; nothing
// below the shell includes this header.
#pragma once

[[noreturn]] void RunGame();  // start-up, then the frame loop; never returns

// The whole game's step: the current screen (start-up, the title, a level,
// the cards and fades) stepped, drawn and presented, one frame. It never
// waits: false when nothing was shown, because the game waits for a second
// of black between screens or for an answer in the page (call it again
// later), or because a screen run on its own has ended.
bool StepOneFrame();
// The same start-up, then `loop` in place of the frame loop once the assets
// are loaded (online play, the sync test); the run ends when it returns.
// firstLevel and players as for --level and --players, 0 when not given.
[[noreturn]] void RunGameWith(void (*loop)(int firstLevel, int players));

void StartNewGame();  // level 1, no emeralds, the players' new-game values
void SetUpLevel();    // everything a level needs before its first frame
void PlayFrame();     // one frame of the level being played (the pause included)
void UpdateGame();    // the update step of a frame: no drawing, no Present
// The update step without Escape, the window's close and the music: reads
// no device and no clock (the players' inputs as ReadPlayerInput gives them).
void UpdateLevel();
// Online play: a level whose levelEnd is set goes on to the screens that
// follow it (the fade-out, an emerald, game over, the ending), which
// StepOneFrame then steps until the next level is set up or the game is over.
void ShowLevelEnd();
void UpdatePlay();    // UpdateGame without the quit keys: the music, then UpdateLevel

// Time attack: plays the recorded run in RUN again, headless, and prints its
// level, players, time in frames and whether it matches the recording.
// Returns the exit status: 0 it matches, 1 it does not, 2 it cannot be read
// or was recorded by another build.
int VerifyRun(const char* path);

// Tests: runs one screen (a ScreenCode: the title, the splash, a card with
// its page, an ending scene with its number, or a level's end with all that
// follows it) from its start through its closing black second, as the game
// would show it, then returns where the game would go on to another screen.
// The title ends the run when nobody joined.
void RunScreenAlone(int screen, int arg = 0);
