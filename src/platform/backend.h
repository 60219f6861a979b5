// Private to the video, input, clock and harness parts of the platform
// layer: what the files share with each other and with the tests.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace vzp {

// ---- images (images.cpp; the image itself is in test_hooks.h) -----------------

// The largest pictures of the game are the sky quarters (512 x 384) and the
// strips (4480 x 32 at most), laid out in one row. The bounds leave room for
// strips over three times as long and skies of 2048 x 2048, while a picture
// stays at most 16 MB once decoded.
constexpr unsigned kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = 4u << 20;

// A PNG held in memory (the window icon), as 0xAARRGGBB pixels.
bool DecodePngBytes(const unsigned char* data, size_t size, std::vector<uint32_t>& out, int& w, int& h);
void PictureWarn(std::string* kept, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// ---- compositor (compositor.cpp) ---------------------------------------------

// Makes (or remakes) the back and front buffers, black, and resets the
// viewport to the whole display and the origin to 0, 0.
void AllocateFrameBuffers(int width, int height);
// Copies the back buffer to the front buffer.
void FlipFrameBuffers();

// ---- input (input.cpp) -------------------------------------------------------

constexpr int MAX_PADS = 8;
constexpr int PAD_BUTTONS = 32;

// Key and button changes from either back-end. `repeat` downs (autorepeat)
// change nothing.
void SetKeyState(int key, bool down);
// Pad state written by the SDL back-end and by the test hooks.
void SetPadAxes(int port, float x, float y);
void SetPadDpad(int port, bool left, bool right, bool up, bool down);
void SetPadButton(int port, int button, bool down);
// A device plugged into or pulled out of a port (SDL back-end, script).
void SetPadConnected(int port, bool connected);
// The window lost the focus: held keys are let go and FocusLosses counts it.
void LoseFocus();

// ---- replays (replay.cpp) -----------------------------------------------------

// --record FILE: every input change is written as a script line on the
// frame it took effect, after a header of "#!" lines (seed, answers,
// settings, the direct start) that --replay FILE reads back.
void RecorderStart(const RunOptions& options);
// Ends the recording with its end line (the frame count and the hash of the
// state then; none for frames < 0) and closes it; false with a message when
// anything written was lost.
bool RecorderFinish(long frames = -1, uint64_t hash = 0);
bool Recording();
void RecordEvent(const char* fmt, ...) __attribute__((format(printf, 1, 2)));  // "F " is put in front
void RecordDirective(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// --replay FILE: the header's seed, answers, settings and direct start go
// into options and the file becomes the script. False (message printed)
// when the file cannot be read, has no header or (unless --frames is
// given) no end line.
bool PrepareReplay(RunOptions& options);
bool Replaying();
// At the end of a replay: whether it ended on the recorded frame with the
// recorded state (true when there is nothing to compare, or the run was
// stopped short by --frames); false with a message otherwise.
bool ReplayEndedAsRecorded(long frames, uint64_t hash);
// The recorded last frame of the replay being played; -1 when none.
long ReplayEndFrames();

// ---- where pictures and sounds are read from ---------------------------------

// --assets: an installed game reads its pictures and sounds from the install
// (never written) and keeps the save and the unlock marker in the player's
// own folder. The install comes first, so files left in that folder by an
// older version are not picked up after an upgrade. Set by PlatformStart.
inline std::string& AssetsDir() {
  static std::string dir;
  return dir;
}

// The install's folder for the pictures and sounds (holding Data/) when
// `binary` (the running one, by default) sits in an install's bin/ or games/:
// PREFIX/share/games/varko-zeel, whether or not it is there; empty for a
// build tree.
std::string InstalledDataDir(const std::string& binary);
std::string InstalledDataDir();
// The player's own folder for the save, the settings and the unlock marker:
// $XDG_DATA_HOME/varko-zeel, else ~/.local/share/varko-zeel; empty when
// neither is an absolute path.
std::string PlayerDir();
// The install's README for the data folder InstalledDataDir names
// (PREFIX/share/doc/varko-zeel/README.md), when it is there; else empty.
std::string ReadmeBeside(const std::string& dataDir);
// mkdir -p; true when `path` is a folder afterwards.
bool MakeFolders(const std::string& path);

// The file to open for a picture or sound named relative to the working
// folder: the same path under AssetsDir() when that is a file there, else
// the path itself. `buf` keeps the answer alive.
inline const char* AssetPath(const char* path, std::string& buf) {
  if (!path || AssetsDir().empty() || path[0] == '/') return path;
  buf = AssetsDir() + "/" + path;
  struct stat st;
  return stat(buf.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? buf.c_str() : path;
}

// ---- files (files.cpp) -------------------------------------------------------

// Opens a regular file for reading; nullptr for anything else (a folder, a
// FIFO, a device), without ever waiting in open().
std::FILE* OpenRegularFile(const char* path);

// Writes a PNG of the pixels into an open file (a screenshot whose path was
// opened at start); false when it could not be written whole.
bool WritePngTo(std::FILE* file, const uint32_t* argb, int width, int height);

// ---- clock (clock.cpp) -------------------------------------------------------

// Starts both clocks from 0.
void StartClock();
// Microseconds since the clock started, on the back-end's clock.
int64_t ClockMicros();
// The two clocks. The virtual one stands still while the game works and
// moves only when Present paces or Delay waits (the sound is mixed up to it
// as it moves), so every headless run is reproducible to the millisecond.
int64_t VirtualClockMicros();
void VirtualClockSleepUntil(int64_t micros);
void VirtualClockDelay(int ms);
int64_t RealClockMicros();
void RealClockSleepUntil(int64_t micros);
// On: MilliSecs reads a clock that runs as the virtual one would (whole
// frames and Delays), while the frames are still paced on the real clock.
void UseFrameClock(bool on);
// Waits for the next frame's due time and sets up the one after it; the
// frame number is the count of Present calls including this one. Unpaced,
// a real clock does not wait and starts the schedule again from now.
void PaceFrame(long frameNumber, bool paced = true);

// ---- harness (harness.cpp) ---------------------------------------------------

// After the frame-th Present has shown its frame and paced: frame times,
// --dump-every, and the end of a --frames run.
void HarnessAfterPresent(long frame);
// Whether the run writes the last frame shown (--screenshot).
bool HarnessKeepsLastFrame();

// Writes the game state as --dump-state does (one JSON object, no newline).
void WriteStateDump(std::FILE* f);

// True while calls of the current frame go to the draw log. Every drawing
// call asks, so the answer is kept (UpdateDrawLogActive, whenever the log
// opens or closes and whenever a Present moves the frame on).
extern bool gDrawLogActive;
inline bool DrawLogActive() { return gDrawLogActive; }
void UpdateDrawLogActive();

enum ScriptKind : uint8_t {
  SCRIPT_KEY, SCRIPT_AXIS, SCRIPT_BUTTON, SCRIPT_PLUG, SCRIPT_UNPLUG, SCRIPT_UNFOCUS, SCRIPT_CLOSE
};

// 16 bytes: a long replay is held in memory whole, about the size of its file.
struct ScriptEvent {
  int32_t frame = 0;
  ScriptKind kind = SCRIPT_KEY;
  uint8_t code = 0;  // key code (1-255), or port for axis and button
  uint8_t button = 0;
  bool down = false;
  float x = 0, y = 0;
};

// Parses one script line and appends its events (a tap gives two). Blank
// lines and comments append nothing. False with a message in `error` when
// the line is not understood.
bool ParseScriptLine(const char* line, std::vector<ScriptEvent>& out, std::string& error);
// The key names of the script ("Left", "RCtrl", "A", ...) or a decimal
// code; -1 when unknown.
int ScriptKeyCode(const char* name);
// "A-B" (or a single frame "A") into from and to; false when malformed.
bool ParseFrameRange(const char* text, long& from, long& to);

// ---- back-ends ----------------------------------------------------------------

// What differs between playing in a window and a headless run, as one
// table. PlatformStart picks one; until then (tests that never start the
// platform) the headless one serves.
struct Backend {
  // Open: the device side of the start (after the folder, logs and clock).
  void (*start)(const RunOptions& options);
  void (*openDisplay)(int width, int height, bool fullScreen);
  void (*setTitle)(const char* title);
  void (*hideMouse)();
  // Present: the finished frame to the screen (rows `stride` pixels apart),
  // then the input that came with it (window events, or the script's events
  // after `frame` Presents).
  void (*showFrame)(const uint32_t* argb, int width, int height, int stride);
  void (*pumpEvents)(long frame);
  // Ask: one Yes/No/Cancel question, modal.
  int (*ask)(const char* text, const char* caption);
  // Clock: microseconds since the start, waiting until a time, Delay.
  int64_t (*clockMicros)();
  void (*sleepUntil)(int64_t micros);
  void (*delay)(int ms);
  // Stop: before the process ends.
  void (*stop)();
  // Whether the frames shown are read back (FramePixels: tests and scripted
  // runs); where not, Present leaves out the copy to the front buffer.
  bool framesReadBack;
  // Where the box is part of a page: askStart puts the question up and
  // askAnswer polls it (ASK_PENDING until answered). nullptr: `ask`.
  void (*askStart)(const char* text, const char* caption);
  int (*askAnswer)();
  // The frame loop; nullptr: the step called for ever (it paces itself).
  void (*runFrames)(void (*step)());
};
extern const Backend kHeadlessBackend;  // backend_headless.cpp
extern const Backend kSdlBackend;       // backend_sdl.cpp
// The browser build's two (backend_web.cpp): playing, and the harness, which
// shows its frames on the page.
extern const Backend kWebBackend;
extern const Backend kWebHarnessBackend;
// The back-end of a run of this build: headless, or the one it plays with.
const Backend& ChooseBackend(bool headless);
const Backend& ActiveBackend();
void UseBackend(const Backend& backend);

// Headless back-end: loads the script (exits 2 when it cannot be read or
// parsed) and applies its frame-0 events.
void HeadlessStart(const RunOptions& options);
// Applies the script events of frame `frame` (Present calls so far).
void HeadlessApplyScript(long frame);
// The next --answers entry; 0 when none is left.
int HeadlessAnswer();

// SDL back-end (video is initialised only there): its start, and its event
// pump for tests of the pads.
void SdlStart();
void SdlPumpEvents();
void SdlStop();
// The virtual-key code of an SDL key (scancode and keycode); 0 when the
// game has no code for it.
int VirtualKeyFromSdl(int scancode, int keycode);
// The virtual-key code of a browser key (KeyboardEvent.code and .key); 0
// when the game has no code for it.
int VirtualKeyFromWeb(const char* code, const char* key);
// The page is going away (browser): the files are kept at once as a close
// would keep them, the save of a level in play included.
void KeepFilesNow();
// SIGTERM, SIGINT and SIGHUP become close requests; SIGPIPE is ignored.
void CatchEndSignals();

}  // namespace vzp
