// Time attack's runs: what a run records as it is played, its file, a
// recorded run played again in a copy of the game of its own (the ghost,
// --verify), and the best times with the level reached. Private to the shell.
#pragma once

#include <cstdint>

#include "game/screen.h"
#include "game/state.h"
#include "player/player.h"

// A run ends at the zone clock's limit of 20 minutes at the latest.
constexpr int RUN_MAX_FRAMES = 20 * 60 * 75;
constexpr int RUN_MAX_CHANGES = 1 << 16;
// The state's hash is written down every this many frames, so that a run
// played again says where it first went another way.
constexpr int RUN_CHECK_EVERY = 25;
constexpr int RUN_MAX_CHECKS = RUN_MAX_FRAMES / RUN_CHECK_EVERY + 1;

// A player's controls from a frame on.
struct RunChange {
  int32_t frame;
  int8_t player, dir, jump;
};

// A whole run as recorded: where it starts, every change of the players'
// controls, the hashes along the way and where it ended. Fixed in size, so
// that recording never allocates during play.
struct RunRecord {
  int level, players, width;
  uint32_t seed;
  int frames;        // its length in frames: to the one the level was complete on, or
                     // the last one played before a quit
  int outcome;       // RunOutcome: RUN_DONE, RUN_OUT (no players left) or RUN_QUIT
  uint64_t endHash;  // the state at its end
  int changes;
  RunChange change[RUN_MAX_CHANGES];
  int checks;
  uint64_t check[RUN_MAX_CHECKS];  // after frames RUN_CHECK_EVERY, 2 * RUN_CHECK_EVERY, ...
  bool full;                       // more changes than fit: not kept
};

// The seed of every run of a level with that many players.
uint32_t RunSeed(int level, int players);
// The hash that a recorded run carries of the game it was played with: the
// level table, and the settings that change play.
uint64_t LevelTableHash();
uint64_t RulesHash();
// The state's hash as runs compare it: the sound's channels and clock,
// which differ between a game heard and one stepped silently, left out.
uint64_t RunHash(const GameState& state);

// The game at a run's first frame: a fresh state, the level set up by the
// rules of a game, the players on the devices of a direct start.
void SetUpRun(int level, int players, int width);
// A frame's update after its controls were read; `frame` counts the frames
// played. True when the level is no longer being played (the run is over
// and the frame is not drawn). Otherwise the frame is drawn (drawing draws
// random numbers too) and then AnimateTiles ends it.
bool UpdateRun(int& frame);

// Recording the live run.
void RecordStart(RunRecord& r, int level, int players, int width);
// After the frame's update: the controls read in it.
void RecordControls(RunRecord& r, int frame);
// After the frame: its hash, every RUN_CHECK_EVERY frames.
void RecordCheck(RunRecord& r, int framesPlayed);
void RecordEnd(RunRecord& r, int frames, int outcome);

// The run as text; false when it does not fit.
bool FormatRun(const RunRecord& r, char* out, int size, int& length);
// A run file read and checked line by line; false with the reason (and the
// line) in `why` when it is not a whole, well-formed run of this build.
bool ParseRun(const char* text, int length, RunRecord& r, char* why, int whySize);
bool ReadRunFile(const char* path, RunRecord& r, char* why, int whySize);

// A recorded run played again beside the live game: its own copy of the
// state, stepped with the recorded controls, drawn muted.
struct RunPlayback {
  const RunRecord* record;
  GameState state;
  PlayerControls feed;
  int frame;
  int next;         // the next change to apply
  bool ended;
  bool matching;    // every check so far agreed
  int firstMismatch;  // the frame of the first check that did not, or -1
};
void PlaybackStart(RunPlayback& p, const RunRecord& r);
// One frame; false once the run has ended.
bool PlaybackStep(RunPlayback& p);

// Best times (bests.txt beside the save file) and the highest level reached
// in a game.
int BestTime(int level, int players);  // frames, or RUN_NO_TIME
// A new best and its recording (written first, so that no best is without
// one); false when a file could not be written.
bool SaveBest(const RunRecord& r);
int LevelsReached();
// A game's split times: each level's best, and each row of the splits
// table's (the zones, the final level, the whole game). Saving keeps the
// quicker time and writes the file when it changed.
int BestSplit(int level, int players);
void SaveSplit(int level, int players, int frames);
int BestSplitRow(int row, int players);
void SaveSplitRows(const int32_t frames[SPLIT_ROWS], int players);
// The recording kept with each best.
void BestRunPath(int level, int players, char* out, int size);
// Reads the file again at the next use (tests, a new working folder).
void ForgetBests();
// Every run that ended (finished, out of players, or left) is kept as the
// last run, for --verify; false when it could not be written.
constexpr const char* kLastRunFile = "last-run.vzr";
bool SaveLastRun(const RunRecord& r);
