// Starting a run of the game: the command line, the options the harness
// reads from it (the outputs, the script, the seed) and the hooks the game
// gives the harness. For main, the shell's start-up, tools and tests; the
// subsystems see only platform/platform.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

struct RunOptions {
  bool headless = false;
  std::string dataDir;              // working folder; empty = current folder
  std::string settingsFile;         // --settings FILE (else settings.txt, not headless)
  std::vector<std::string> settings; // settings from flags, as lines of the settings file
  std::string assetsDir;            // read-only folder whose Data/ is searched first for pictures and sounds
  bool haveSeed = false;
  uint32_t seed = 0;
  std::vector<int> answers;         // 1 yes, 0 no, -1 cancel, in asking order
  std::string scriptFile;
  long frames = -1;                 // end after this many Present calls; -1 = never
  int level = 0;                    // --level L (0 = not given)
  int players = 0;                  // --players K
  bool timeAttack = false;          // --time-attack: that start is a time-attack run
  int joysticks = 0;                // virtual joysticks in headless runs
  std::string dumpState;
  int dumpEvery = 0;
  std::string screenshot;
  std::string drawLog;
  std::string soundLog;
  long logFrom = -1, logTo = -1;    // --log-frames A-B; -1 = every frame
  std::string audioOut;
  std::string mixStats;             // --mix-stats FILE: what the limiter did (with --audio-out)
  std::string frameTimes;           // --frame-times FILE: Present timestamps (pacing bench)
  bool checkRanges = false;         // --check-ranges: the game checks its tables every frame
  std::string flashCheck;           // --flash-check FILE: the flashing figures, written at the end
  bool dumpScreen = false;          // --dump-screen: state dumps hold the screen state too
  std::string recordFile;           // --record FILE
  std::string replayFile;           // --replay FILE
  std::string verifyFile;           // --verify RUN (headless)
  int syncTest = -1;                // --sync-test N: roll back N frames at every frame; -1 = off
  bool host = false;                // --host [PORT]
  int port = 0;                     // the session's UDP port (0 = the default)
  std::string join;                 // --join HOST[:PORT]: the host's address
  int computers = 2;                // --computers N: the host starts once N computers are in
  int inputDelay = 2;               // --input-delay N: frames before a local input counts (0-4)
  std::string hashLog;              // --hash-log FILE: every confirmed frame's hash
  std::string inputLog;             // --input-log FILE: every confirmed frame's inputs
  std::string inputsFile;           // --inputs FILE: the sync test plays these inputs
};

// The UDP port a session uses unless told otherwise.
constexpr int DEFAULT_SESSION_PORT = 27960;
// Seeds as the command line and a replay's header take them.
constexpr long long kSeedMin = -2147483648LL, kSeedMax = 4294967295LL;
// A whole decimal number from min to max, nothing else on the text.
bool ParseWholeNumber(const char* text, long long min, long long max, long long& out);
// A value as messages show it: cut to 80 characters.
std::string Shown(const std::string& value);

// Parses the command line. Returns 0 to run, 1 when it printed --help or
// --version (exit 0), 2 on a bad argument (message printed, exit 2).
int ParseCommandLine(int argc, char** argv, RunOptions& out);

// Starts the chosen back-end: changes into the data folder, initialises
// input, clock, files and audio (silent with a warning when no device).
// Must be called once before anything else here.
void PlatformStart(const RunOptions& options);
const RunOptions& GetRunOptions();
// The game's version, as --version prints it.
const char* GameVersion();
// How the C library hands out memory (done by PlatformStart; for tests that
// load files without starting the platform).
void SetUpMemory();

// The game registers how to write its state as one JSON object (no newline
// at the end); used by --dump-state.
void SetStateDumper(void (*writeJson)(std::FILE* out));

// A setting in effect for this run, as a line of the settings file; a
// replay being recorded keeps it so that --replay plays with the same keys.
void NoteRunSetting(const char* line);

// Run by PlatformStart once it is in the data folder, before any output or
// the display is opened: false ends the run with status 2 (the check has
// written why).
void SetStartCheck(bool (*check)());

// Called after every Present with the frame number (soak and replay checks).
void SetFrameHook(void (*hook)(long frame));
// Called after every Present too, before the frame hook: online play keeps
// its connections served through the fades and screens between levels.
void SetPresentPump(void (*pump)());
// Replaces --frames' limit on Present calls (-1: none). An online game
// counts its own frames instead, which every computer agrees on.
void SetFrameLimit(long frames);

// Headless runs have as many virtual joysticks as asked for (--level with
// more than two players, --joysticks).
void SetVirtualJoystickCount(int count);
