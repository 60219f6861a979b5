// The display and the frame heartbeat shared by both back-ends: opening
// the display, Present, the window title, the mouse, the question box and
// closing the window.
#include <signal.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio_seam.h"
#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"

namespace vzp {
namespace {

long gPresents = 0;
bool gCloseRequested = false;
bool gCloseDeferred = false;
void (*gCloseAction)() = nullptr;
void (*gCloseSave)() = nullptr;
volatile std::sig_atomic_t gSignalled = 0;
volatile std::sig_atomic_t gAsking = 0;

// A signal to end counts as closing the window. While a question box is up
// no frame comes to notice it, and nothing has been written yet: the run
// ends at once, as after Cancel.
void OnEndSignal(int) {
  if (gAsking) _exit(0);
  gSignalled = 1;
}
std::string gTitle = "Varko Zeel";

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// SDL shows the question box from a forked child. Ending the game (a
// signal, above) must not leave the box behind on the screen: the child is
// told to die with the game, and one whose game is gone already goes at once.
pid_t gAskingPid = 0;
void InBoxChild() {
  if (!gAsking) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != gAskingPid) _exit(0);
}
#endif

}  // namespace

void RequestClose() {
  if (Recording() && !gCloseRequested) RecordEvent("close");
  gCloseRequested = true;
}

void CatchEndSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnEndSignal;
  sigemptyset(&sa.sa_mask);
  // A signal ignored from the start (nohup, a background job) stays ignored.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  // A warning into a closed pipe must not end the game.
  signal(SIGPIPE, SIG_IGN);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  static bool once = false;
  if (!once) pthread_atfork(nullptr, nullptr, InBoxChild);
  once = true;
#endif
}

const Backend* gBackend = &kHeadlessBackend;
const Backend& ActiveBackend() { return *gBackend; }
void UseBackend(const Backend& backend) { gBackend = &backend; }

}  // namespace vzp

using namespace vzp;

bool CloseRequested() { return gCloseRequested; }
void SetCloseDeferred(bool deferred) { gCloseDeferred = deferred; }
void SetCloseAction(void (*action)()) { gCloseAction = action; }
void SetCloseSave(void (*save)()) { gCloseSave = save; }

void vzp::KeepFilesNow() {
  if (gCloseDeferred) {
    if (gCloseSave) gCloseSave();
  } else if (gCloseAction) {
    gCloseAction();
  }
}
long PresentCount() { return gPresents; }

void SetAppTitle(const char* title) {
  gTitle = title ? title : "";
  ActiveBackend().setTitle(gTitle.c_str());
}

void OpenDisplay(int width, int height, int depth, int hertz) {
  if (DrawLogActive()) DrawLog("OpenDisplay %d %d %d %d", width, height, depth, hertz);
  AllocateFrameBuffers(width, height);
  ActiveBackend().openDisplay(width, height, depth != 0);
}

namespace {

void ShowFrame(bool paced) {
  // --frames 0: the run ends before anything is shown.
  if (GetRunOptions().frames == 0) EndRun(0);
  if (DrawLogActive()) DrawLog("Present");
  // The front buffer is a copy of the frame for whatever reads it back; a
  // window is given the back buffer itself, so that playing makes one copy
  // of each frame fewer.
  if (ActiveBackend().framesReadBack || HarnessKeepsLastFrame()) FlipFrameBuffers();
  ++gPresents;
  UpdateDrawLogActive();
  ActiveBackend().showFrame(BackBufferPixels(), DisplayWidth(), DisplayHeight(), BackBufferStride());
  ActiveBackend().pumpEvents(gPresents);
  PaceFrame(gPresents, paced);
  HarnessAfterPresent(gPresents);
  if (gSignalled) RequestClose();  // recorded like a closed window
  if (gCloseRequested && !gCloseDeferred) {
    if (gCloseAction) gCloseAction();
    EndRun(0);
  }
}

}  // namespace

void Present() { ShowFrame(true); }
void PresentUnpaced() { ShowFrame(false); }

void HideMouse() {
  if (DrawLogActive()) DrawLog("HideMouse");
  ActiveBackend().hideMouse();
}

namespace {
int gAnswer = ASK_PENDING;

void RecordAnswer(int answer) {
  if (Recording()) RecordDirective("answer %s", answer == 1 ? "yes" : answer == 0 ? "no" : "cancel");
}
}  // namespace

void AskStart(const char* text) {
  if (!ActiveBackend().askStart) {
    gAnswer = AskYesNoCancel(text);
    return;
  }
  gAnswer = ASK_PENDING;
  ActiveBackend().askStart(text ? text : "", gTitle.c_str());
}

int AskAnswer() {
  if (gAnswer == ASK_PENDING && ActiveBackend().askAnswer) {
    gAnswer = ActiveBackend().askAnswer();
    if (gAnswer != ASK_PENDING) RecordAnswer(gAnswer);
  }
  return gAnswer;
}

void RunFrames(void (*step)()) {
  if (ActiveBackend().runFrames) ActiveBackend().runFrames(step);
  for (;;) step();
}

int AskYesNoCancel(const char* text) {
  if (gSignalled) EndRun(0);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  gAskingPid = getpid();
#endif
  gAsking = 1;
  const int answer = ActiveBackend().ask(text ? text : "", gTitle.c_str());
  gAsking = 0;
  if (gSignalled) EndRun(0);
  RecordAnswer(answer);
  return answer;
}
