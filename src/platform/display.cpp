// The display and the frame heartbeat shared by both back-ends: opening
// the display, Present, the window title, the mouse, the question box and
// closing the window.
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
std::string gTitle = "Varko Zeel";

}  // namespace

void RequestClose() { gCloseRequested = true; }

const Backend* gBackend = &kHeadlessBackend;
const Backend& ActiveBackend() { return *gBackend; }
void UseBackend(const Backend& backend) { gBackend = &backend; }

}  // namespace vzp

using namespace vzp;

bool CloseRequested() { return gCloseRequested; }
void SetCloseDeferred(bool deferred) { gCloseDeferred = deferred; }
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

void Present() {
  // --frames 0: the run ends before anything is shown.
  if (GetRunOptions().frames == 0) EndRun(0);
  if (DrawLogActive()) DrawLog("Present");
  FlipFrameBuffers();
  ++gPresents;
  ActiveBackend().showFrame(FramePixels(), DisplayWidth(), DisplayHeight());
  ActiveBackend().pumpEvents(gPresents);
  PaceFrame(gPresents);
  HarnessAfterPresent(gPresents);
  if (gCloseRequested && !gCloseDeferred) EndRun(0);
}

void HideMouse() {
  if (DrawLogActive()) DrawLog("HideMouse");
  ActiveBackend().hideMouse();
}

int AskYesNoCancel(const char* text) {
  return ActiveBackend().ask(text ? text : "", gTitle.c_str());
}
