// The display and the frame heartbeat shared by both back-ends: opening
// the display, Present, the window title, the mouse, the question box and
// closing the window.
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/internal.h"

namespace vzp {
namespace {

long gPresents = 0;
bool gCloseRequested = false;
bool gCloseDeferred = false;
std::string gTitle = "Varko Zeel";

}  // namespace

void RequestClose() { gCloseRequested = true; }

}  // namespace vzp

using namespace vzp;

bool CloseRequested() { return gCloseRequested; }
void SetCloseDeferred(bool deferred) { gCloseDeferred = deferred; }
long PresentCount() { return gPresents; }

void SetAppTitle(const char* title) {
  gTitle = title ? title : "";
  if (!IsHeadless()) SdlSetTitle(gTitle.c_str());
}

void OpenDisplay(int width, int height, int depth, int hertz) {
  if (DrawLogActive()) DrawLog("OpenDisplay %d %d %d %d", width, height, depth, hertz);
  AllocateFrameBuffers(width, height);
  if (!IsHeadless()) SdlOpenDisplay(width, height, depth != 0);
}

void Present() {
  // --frames 0: the run ends before anything is shown.
  if (GetRunOptions().frames == 0) EndRun(0);
  if (DrawLogActive()) DrawLog("Present");
  FlipFrameBuffers();
  ++gPresents;
  if (!IsHeadless()) {
    SdlShowFrame(FramePixels(), DisplayWidth(), DisplayHeight());
    SdlPumpEvents();
  }
  PaceFrame(gPresents);
  if (IsHeadless()) {
    AudioAdvanceTo(MilliSecs());
    HeadlessApplyScript(gPresents);
  }
  HarnessAfterPresent(gPresents);
  if (gCloseRequested && !gCloseDeferred) EndRun(0);
}

void HideMouse() {
  if (DrawLogActive()) DrawLog("HideMouse");
  if (!IsHeadless()) SdlHideMouse();
}

int AskYesNoCancel(const char* text) {
  if (IsHeadless()) return HeadlessAnswer();
  // Answers given on the command line stand in for the box in a window too
  // (timed runs); once they are used up the box asks.
  static size_t used = 0;
  const std::vector<int>& given = GetRunOptions().answers;
  if (used < given.size()) return given[used++];
  return SdlAsk(text ? text : "", gTitle.c_str());
}
