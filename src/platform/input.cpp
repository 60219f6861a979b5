// Keyboard and joystick state. Both back-ends feed the same tables: the SDL
// back-end from its events, the headless one from the script and the test
// hooks. A press counts when a key or button goes from up to down.
#include <algorithm>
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
int gConnectedPads = 0;
int gVirtualPads = 0;

void SetOneKey(int key, bool down) {
  if (down && !gKeyDown[key]) ++gKeyHits[key];
  gKeyDown[key] = down;
}

}  // namespace

void SetKeyState(int key, bool down) {
  if (key <= 0 || key >= KEYS) return;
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
}

void SetPadDpad(int port, bool left, bool right, bool up, bool down) {
  if (port < 0 || port >= MAX_PADS) return;
  Pad& p = gPads[port];
  p.left = left;
  p.right = right;
  p.up = up;
  p.down = down;
}

void SetPadButton(int port, int button, bool down) {
  if (port < 0 || port >= MAX_PADS || button < 0 || button >= PAD_BUTTONS) return;
  Pad& p = gPads[port];
  if (down && !p.button[button]) ++p.hits[button];
  p.button[button] = down;
}

void SetConnectedPads(int count) { gConnectedPads = std::clamp(count, 0, MAX_PADS); }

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

int JoyCount() { return std::max(gConnectedPads, gVirtualPads); }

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
