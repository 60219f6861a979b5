// The web back-end: the game in a browser page. The picture from the
// software compositor goes to a canvas (scaled by the page, letterboxed,
// crisp), keys and game pads come from the browser, the question box is a
// dialog in the page, and the sound device is Web Audio pulling our mixer.
//
// The game runs from the browser's animation callback, a frame whenever one
// is due: nothing here waits. Present's pacing and Delay only set when the
// next frame is due, and the question box is put up and then polled. The
// page's side lives in web/page.js; the functions here talk to it through
// `VZ`.
//
// With --headless the page runs the harness (a second table): the virtual
// clock, the script and --answers, as fast as the browser allows, with
// every frame still shown on the canvas.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/audio_seam.h"
#include "platform/audio_sounds.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "platform/raw_picture.h"

// ---- the page's side -------------------------------------------------------

EM_JS(void, JsOpenDisplay, (int width, int height, int fullScreen), { VZ.openDisplay(width, height, fullScreen); });
EM_JS(void, JsShowFrame, (const void* rgba, int width, int height), { VZ.showFrame(rgba, width, height); });
EM_JS(void, JsSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, JsHideMouse, (), { VZ.hideMouse(); });
EM_JS(void, JsToggleFullScreen, (), { VZ.toggleFullScreen(); });
EM_JS(void, JsAsk, (const char* text, const char* caption), { VZ.ask(UTF8ToString(text), UTF8ToString(caption)); });
EM_JS(int, JsAnswer, (), { return VZ.answer; });
EM_JS(int, JsAudioOpen, (), { return VZ.openAudio(); });
// The touch controls: 0 before the first touch, else 1 | 2 while jump is
// held, with the stick's position in x and y (-1..1).
EM_JS(int, JsTouch, (float* x, float* y), {
  const t = VZ.touch;
  if (!t.active) return 0;
  HEAPF32[x >> 2] = t.x;
  HEAPF32[y >> 2] = t.y;
  return 1 | (t.jump ? 2 : 0);
});
EM_JS(void, JsAudioClose, (), { VZ.closeAudio(); });
EM_JS(void, JsEnded, (double workMedian, double workWorst, int workFrames),
      { VZ.ended(workMedian, workWorst, workFrames); });

namespace vzp {
namespace {

bool gHarness = false;             // --headless: virtual clock, script, answers
std::vector<uint8_t> gRgba;        // the frame as the canvas wants it
int64_t gWakeAt = 0;               // real-clock microseconds: no frame before then (playing)
bool gShown = false;               // the last step showed a frame
std::vector<float> gWorkMs;        // per frame shown: the game's own time
void (*gStep)() = nullptr;         // the game's frame
bool gPadSeen[MAX_PADS] = {};      // which ports the browser has a pad in

// Standard-mapping pad buttons to the SDL back-end's order: A, B, X, Y,
// shoulders, back, start, stick clicks, guide. -1: triggers; 12-15: D-pad.
const int kPadButton[17] = {0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, -1, -1, -1, -1, 10};

// The browser's own keys stay the browser's: reload, full screen, the
// tools, the address bar, back, closing the tab. The game never sees them.
// With Ctrl held (which browsers leave alone) F11 and F12 are the game's
// developer keys, as they are in a window without it.
bool BrowserKey(const EmscriptenKeyboardEvent* e) {
  const char* c = e->code;
  auto is = [c](const char* name) { return !std::strcmp(c, name); };
  if (is("F5") || is("F6") || is("F7") || is("F8")) return true;
  if ((is("F11") || is("F12")) && !e->ctrlKey) return true;
  if ((e->ctrlKey || e->metaKey) && (is("KeyR") || is("KeyL") || is("KeyW") || is("KeyT") || is("KeyN")))
    return true;
  return e->altKey && (is("KeyD") || is("ArrowLeft") || is("ArrowRight"));
}

// In the page the digit keys 5 to 8 do what F5 to F8 do in a window (the
// browser keeps F5 to F8).
int PageKey(const EmscriptenKeyboardEvent* e) {
  const char* c = e->code;
  if (!std::strncmp(c, "Digit", 5) && c[5] >= '5' && c[5] <= '8' && !c[6]) return VK_F5 + (c[5] - '5');
  return VirtualKeyFromWeb(c, e->key);
}

// A left Alt waits a little before the game sees it, so that Alt+Enter
// (full screen) never joins or starts anything with set B's jump: it goes
// on at once when another key follows or when it is let go, else after
// about six frames.
double gAltSince = -1;  // when the waiting Alt went down; -1: none waits
bool gAltSwallowed = false;  // Alt+Enter: this Alt never reaches the game
void LetAltThrough() {
  if (gAltSince < 0) return;
  gAltSince = -1;
  SetKeyState(VK_LMENU, true);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if ((!std::strcmp(e->code, "Enter") || !std::strcmp(e->code, "NumpadEnter")) && e->altKey) {
    if (down && !e->repeat) JsToggleFullScreen();
    gAltSince = -1;
    gAltSwallowed = true;
    return EM_TRUE;
  }
  if (BrowserKey(e)) return EM_FALSE;
  const int vk = PageKey(e);
  if (vk <= 0) return EM_FALSE;
  if (vk == VK_LMENU) {
    if (down) {
      if (!e->repeat && !gAltSwallowed) gAltSince = emscripten_get_now();
    } else {
      if (!gAltSwallowed) LetAltThrough();
      gAltSwallowed = false;
      SetKeyState(VK_LMENU, false);
    }
    return EM_TRUE;
  }
  if (down) LetAltThrough();
  if (!(down && e->repeat)) SetKeyState(vk, down);  // autorepeat is not a press
  return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  LoseFocus();
  return EM_FALSE;
}

// The on-screen stick and jump button are a pad of their own, in the last
// port, from the first touch on.
constexpr int TOUCH_PORT = MAX_PADS - 1;
bool gTouchSeen = false;

void SampleTouch() {
  float x = 0, y = 0;
  const int t = JsTouch(&x, &y);
  if (!t) return;
  if (!gTouchSeen) {
    gTouchSeen = true;
    SetPadConnected(TOUCH_PORT, true);
  }
  SetPadAxes(TOUCH_PORT, x, y);
  SetPadButton(TOUCH_PORT, 0, (t & 2) != 0);
}

void SamplePads() {
  SampleTouch();
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < TOUCH_PORT; ++i) {
    EmscriptenGamepadEvent g;
    const bool connected = i < count && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS &&
                           g.connected;
    if (connected != gPadSeen[i]) {
      gPadSeen[i] = connected;
      SetPadConnected(i, connected);
      if (!connected) {  // nothing stays held on a pad pulled out
        SetPadAxes(i, 0, 0);
        SetPadDpad(i, false, false, false, false);
        for (int b = 0; b < PAD_BUTTONS; ++b) SetPadButton(i, b, false);
      }
    }
    if (!connected) continue;
    const float x = g.numAxes > 0 ? static_cast<float>(g.axis[0]) : 0.0f;
    const float y = g.numAxes > 1 ? static_cast<float>(g.axis[1]) : 0.0f;
    SetPadAxes(i, x < -1 ? -1 : x > 1 ? 1 : x, y < -1 ? -1 : y > 1 ? 1 : y);
    auto pressed = [&](int b) { return b < g.numButtons && g.digitalButton[b]; };
    for (int b = 0; b < 17 && b < g.numButtons; ++b)
      if (kPadButton[b] >= 0) SetPadButton(i, kPadButton[b], pressed(b));
    SetPadDpad(i, pressed(14), pressed(15), pressed(12), pressed(13));
  }
}

void PlayStart(const RunOptions&) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
  SamplePads();
  AudioStart(false);
}

void HarnessStart(const RunOptions& options) {
  gHarness = true;
  HeadlessStart(options);  // the script is the only input
  AudioStart(true);
}

void OpenDisplay(int width, int height, bool fullScreen) {
  gRgba.assign(static_cast<size_t>(width) * height * 4, 255);
  JsOpenDisplay(width, height, fullScreen && !gHarness ? 1 : 0);
}

void ShowFrame(const uint32_t* argb, int width, int height, int stride) {
  if (!argb || gRgba.size() != static_cast<size_t>(width) * height * 4) return;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = argb + static_cast<size_t>(y) * stride;
    uint8_t* out = gRgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      out[4 * x] = static_cast<uint8_t>(p >> 16);
      out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
      out[4 * x + 2] = static_cast<uint8_t>(p);
      out[4 * x + 3] = 255;
    }
  }
  JsShowFrame(gRgba.data(), width, height);
  gShown = true;
}

void PlayPump(long) {
  if (gAltSince >= 0 && emscripten_get_now() - gAltSince > 80.0) LetAltThrough();
  SamplePads();
}
void HarnessPump(long frame) { HeadlessApplyScript(frame); }

// Pacing and Delay: the next frame waits for its time in the callback.
void SleepUntil(int64_t micros) { gWakeAt = micros; }
void Wait(int ms) { gWakeAt = RealClockMicros() + int64_t{ms} * 1000; }

// One step of the game, timed when it showed a frame.
void TimedStep() {
  gShown = false;
  const double start = emscripten_get_now();
  gStep();
  if (gShown) gWorkMs.push_back(static_cast<float>(emscripten_get_now() - start));
}

// Playing: the frames that are due (two at most, since the page's frames
// may come further apart than the game's); in the time left over a long
// tune woken to be played is decoded.
void PlayTick() {
  for (int i = 0; i < 2 && RealClockMicros() >= gWakeAt; ++i) TimedStep();
  const int64_t idle = gWakeAt - RealClockMicros();
  if (idle > 2000) DecodeWhileIdle(idle - 2000);
}

// The harness on the virtual clock: as many frames as about 8 ms allow,
// then the browser's turn, so that the page shows them.
void HarnessTick() {
  const double start = emscripten_get_now();
  do TimedStep();
  while (emscripten_get_now() - start < 8.0);
}

void RunFrames(void (*step)()) {
  gStep = step;
  emscripten_set_main_loop(gHarness ? HarnessTick : PlayTick, 0, 0);
  if (gHarness) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  emscripten_exit_with_live_runtime();
}
void SetTitle(const char* title) { JsSetTitle(title ? title : ""); }
void HideMouse() { JsHideMouse(); }

// As in a window, answers given in the address stand in for the box; the
// rest are asked in the page and polled every frame.
int gGiven = ASK_PENDING;

void AskStart(const char* text, const char* caption) {
  static size_t used = 0;
  const std::vector<int>& given = GetRunOptions().answers;
  if (used < given.size()) {
    gGiven = given[used++];
    return;
  }
  gGiven = ASK_PENDING;
  JsAsk(text, caption);
}

int AskAnswer() {
  if (gGiven != ASK_PENDING) return gGiven;
  const int answer = JsAnswer();
  if (answer == ASK_PENDING) return ASK_PENDING;
  FlushKeys();
  return answer == 1 ? 1 : answer == 0 ? 0 : -1;
}

int Ask(const char* text, const char* caption) {
  AskStart(text, caption);
  return AskAnswer();
}

int HarnessAsk(const char*, const char*) { return HeadlessAnswer(); }

void Stop() {
  // The run ends here: no callback may step the game once more.
  emscripten_cancel_main_loop();
  // The game's own time per frame (from getting control back after one
  // Present to showing the next): median and worst, the first frames (the
  // loading) left out.
  double median = 0, worst = 0;
  const size_t skip = gWorkMs.size() > 20 ? 10 : 0;
  std::vector<float> work(gWorkMs.begin() + static_cast<long>(skip), gWorkMs.end());
  if (!work.empty()) {
    std::sort(work.begin(), work.end());
    median = work[work.size() / 2];
    worst = work.back();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  JsEnded(median, worst, static_cast<int>(work.size()));
}

}  // namespace

const Backend kWebBackend = {
    PlayStart, OpenDisplay, SetTitle, HideMouse, ShowFrame, PlayPump, Ask,
    RealClockMicros, SleepUntil, Wait, Stop, false, AskStart, AskAnswer, RunFrames,
};
const Backend kWebHarnessBackend = {
    HarnessStart, OpenDisplay, SetTitle, HideMouse, ShowFrame, HarnessPump, HarnessAsk,
    VirtualClockMicros, VirtualClockSleepUntil, VirtualClockDelay, Stop, true, nullptr, nullptr, RunFrames,
};

const Backend& ChooseBackend(bool headless) { return headless ? kWebHarnessBackend : kWebBackend; }

}  // namespace vzp

// ---- the sound device --------------------------------------------------------

// The page's audio callback asks for the next frameCount stereo frames.
extern "C" EMSCRIPTEN_KEEPALIVE void WebMixAudio(int16_t* out, int frameCount) { MixAudio(out, frameCount); }

// The page is going away: the files as closing the window would leave
// them, the save of a level in play included; the page then keeps them.
extern "C" EMSCRIPTEN_KEEPALIVE void WebLeavePage() { vzp::KeepFilesNow(); }

// The game state as --dump-state writes it, for the page's tests
// (window.vzState()); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebStateJson() {
  static char* text = nullptr;
  static size_t size = 0;
  std::free(text);
  text = nullptr;
  std::FILE* f = open_memstream(&text, &size);
  if (!f) return "{}";
  vzp::WriteStateDump(f);
  std::fclose(f);
  return text;
}

bool DeviceAudioOpen() { return JsAudioOpen() != 0; }
void DeviceAudioClose() { JsAudioClose(); }

// ---- pictures --------------------------------------------------------------

namespace vzp {

// The pack holds every picture already decoded.
bool DecodePicture(const char* path, uint32_t maskRgb, std::vector<uint32_t>& out, int& w, int& h, std::string*) {
  if (!DecodeRawPicture(path, out, w, h)) return false;
  for (uint32_t& p : out)
    if ((p & 0xffffffu) == maskRgb) p &= 0xffffffu;
  return true;
}

}  // namespace vzp

// The pack's pictures are whole when the pack is: a file of its own kind.
bool PictureFileWhole(const char* path) { return FileSize(path) > 0; }

bool vzp::WritePngTo(std::FILE*, const uint32_t*, int, int) {
  std::fprintf(stderr, "varko-zeel: no PNG writer in the browser build\n");
  return false;
}

bool WritePng(const char* path, const uint32_t*, int, int) {
  // The page takes its screenshots from the canvas.
  std::fprintf(stderr, "varko-zeel: %s: no PNG writer in the browser build\n", path ? path : "");
  return false;
}
