// Keyboard and joystick state. Both back-ends feed the same tables: the SDL
// back-end from its events, the headless one from the script and the test
// hooks. A press counts when a key or button goes from up to down.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"

namespace vzp {
namespace {

constexpr int KEYS = 256;
constexpr int VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18;

bool gKeyDown[KEYS];
int gKeyHits[KEYS];

struct Pad {
  float x = 0, y = 0;                    // left stick (or injected axes)
  bool left = false, right = false, up = false, down = false;  // D-pad
  bool button[PAD_BUTTONS] = {};
  int hits[PAD_BUTTONS] = {};
};

Pad gPads[MAX_PADS];
bool gDevice[MAX_PADS];  // a device is plugged into the port
bool gGone[MAX_PADS];    // a virtual pad unplugged by the script
int gVirtualPads = 0;
int gFocusLosses = 0;
bool gPadLast = false;  // the last key or button pressed was a pad's
float gRecordedX[MAX_PADS], gRecordedY[MAX_PADS];

// A replay holds the stick as the game reads it (the D-pad wins), written
// whenever that changes.
void RecordAxes(int port) {
  if (!Recording()) return;
  const float x = JoyX(port), y = JoyY(port);
  if (x == gRecordedX[port] && y == gRecordedY[port]) return;
  gRecordedX[port] = x;
  gRecordedY[port] = y;
  RecordEvent("axis %d %.9g %.9g", port, static_cast<double>(x), static_cast<double>(y));
}

void SetOneKey(int key, bool down) {
  if (down && !gKeyDown[key]) ++gKeyHits[key];
  gKeyDown[key] = down;
}

}  // namespace

void SetKeyState(int key, bool down) {
  if (key <= 0 || key >= KEYS) return;
  if (Recording() && gKeyDown[key] != down) RecordEvent("%s %s", down ? "down" : "up", KeyName(key));
  // The game's own keys (Escape, P, the F keys) are no one's controls: a pad
  // player reaches them too, on a handheld through the keys its buttons send.
  if (down && key != VK_ESCAPE && key != 'P' && !(key >= VK_F1 && key <= VK_F12)) gPadLast = false;
  SetOneKey(key, down);
  // The side-less codes follow either side, as they do on Windows.
  if (key == VK_LSHIFT || key == VK_RSHIFT) SetOneKey(VK_SHIFT, gKeyDown[VK_LSHIFT] || gKeyDown[VK_RSHIFT]);
  if (key == VK_LCONTROL || key == VK_RCONTROL)
    SetOneKey(VK_CONTROL, gKeyDown[VK_LCONTROL] || gKeyDown[VK_RCONTROL]);
  if (key == VK_LMENU || key == VK_RMENU) SetOneKey(VK_MENU, gKeyDown[VK_LMENU] || gKeyDown[VK_RMENU]);
}

void SetPadAxes(int port, float x, float y) {
  if (port < 0 || port >= MAX_PADS) return;
  gPads[port].x = std::clamp(x, -1.0f, 1.0f);
  gPads[port].y = std::clamp(y, -1.0f, 1.0f);
  // Pushed as far as steering needs (past half way), not resting wobble.
  if (std::fabs(gPads[port].x) > 0.5f || std::fabs(gPads[port].y) > 0.5f) gPadLast = true;
  RecordAxes(port);
}

void SetPadDpad(int port, bool left, bool right, bool up, bool down) {
  if (port < 0 || port >= MAX_PADS) return;
  Pad& p = gPads[port];
  p.left = left;
  p.right = right;
  p.up = up;
  p.down = down;
  if (left || right || up || down) gPadLast = true;
  RecordAxes(port);
}

void SetPadButton(int port, int button, bool down) {
  if (port < 0 || port >= MAX_PADS || button < 0 || button >= PAD_BUTTONS) return;
  Pad& p = gPads[port];
  if (Recording() && p.button[button] != down) RecordEvent("button %d %d %s", port, button, down ? "down" : "up");
  if (down && !p.button[button]) ++p.hits[button];
  if (down) gPadLast = true;
  p.button[button] = down;
}

void SetPadConnected(int port, bool connected) {
  if (port < 0 || port >= MAX_PADS) return;
  if (Recording() && JoyPresent(port) != connected) RecordEvent("%s %d", connected ? "plug" : "unplug", port);
  gDevice[port] = connected;
  gGone[port] = !connected;
}

void LoseFocus() {
  if (Recording()) RecordEvent("unfocus");
  // Keys let go while another window had the focus would stay held.
  FlushKeys();
  ++gFocusLosses;
}

}  // namespace vzp

using namespace vzp;

bool KeyDown(int key) { return key > 0 && key < KEYS && gKeyDown[key]; }

int KeyHit(int key) {
  if (key <= 0 || key >= KEYS) return 0;
  const int n = gKeyHits[key];
  gKeyHits[key] = 0;
  return n;
}

void FlushKeys() {
  std::memset(gKeyDown, 0, sizeof gKeyDown);
  std::memset(gKeyHits, 0, sizeof gKeyHits);
  for (Pad& p : gPads) {
    std::memset(p.button, 0, sizeof p.button);
    std::memset(p.hits, 0, sizeof p.hits);
  }
}

int JoyCount() {
  int devices = 0;
  for (int i = 0; i < MAX_PADS; ++i)
    if (gDevice[i]) devices = i + 1;
  return std::max(devices, gVirtualPads);
}

bool JoyPresent(int port) {
  if (port < 0 || port >= MAX_PADS) return false;
  return gDevice[port] || (port < gVirtualPads && !gGone[port]);
}

bool PadUsedLast() { return gPadLast; }

int FocusLosses() {
  const int n = gFocusLosses;
  gFocusLosses = 0;
  return n;
}

float JoyX(int port) {
  if (port < 0 || port >= MAX_PADS) return 0;
  const Pad& p = gPads[port];
  if (p.left != p.right) return p.left ? -1.0f : 1.0f;
  return p.x;
}

float JoyY(int port) {
  if (port < 0 || port >= MAX_PADS) return 0;
  const Pad& p = gPads[port];
  if (p.up != p.down) return p.up ? -1.0f : 1.0f;
  return p.y;
}

bool JoyDown(int button, int port) {
  if (port < 0 || port >= MAX_PADS || button < 0 || button >= PAD_BUTTONS) return false;
  return gPads[port].button[button];
}

int JoyHit(int button, int port) {
  if (port < 0 || port >= MAX_PADS || button < 0 || button >= PAD_BUTTONS) return 0;
  const int n = gPads[port].hits[button];
  gPads[port].hits[button] = 0;
  return n;
}

void InjectKey(int key, bool down) { SetKeyState(key, down); }
void InjectJoyAxis(int port, float x, float y) { SetPadAxes(port, x, y); }
void InjectJoyButton(int port, int button, bool down) { SetPadButton(port, button, down); }
void SetVirtualJoystickCount(int count) { gVirtualPads = std::clamp(count, 0, MAX_PADS); }

const char* VolumeKeyLabel(int key) {
#ifdef __EMSCRIPTEN__
  static const char* const kLabels[4] = {"5", "6", "7", "8"};
#else
  static const char* const kLabels[4] = {"F5", "F6", "F7", "F8"};
#endif
  return key >= VK_F5 && key <= VK_F8 ? kLabels[key - VK_F5] : KeyName(key);
}
