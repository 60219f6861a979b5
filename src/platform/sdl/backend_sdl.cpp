// The SDL back-end: a resizable, letterboxed window (or the desktop in full
// screen), keyboard and game controller events, and the question box. The
// picture itself comes from the software compositor and is uploaded as one
// streaming texture per frame. Sound is the audio part's business.
#include <SDL.h>
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_seam.h"
#include "platform/backend.h"
#include "platform/window_icon.h"

namespace vzp {
namespace {

bool gStarted = false;
SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
int gTexW = 0, gTexH = 0;
bool gFullScreen = false;
bool gHideMouse = false;
std::string gTitle = "Varko Zeel";

// One joystick port: a game controller, or a raw joystick without a mapping.
struct Port {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
  bool left = false, right = false, up = false, down = false;
};
Port gPorts[MAX_PADS];

int PortOf(SDL_JoystickID id) {
  for (int i = 0; i < MAX_PADS; ++i)
    if (gPorts[i].joystick && gPorts[i].id == id) return i;
  return -1;
}

void OpenPad(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || PortOf(id) >= 0) return;
  int port = 0;
  while (port < MAX_PADS && gPorts[port].joystick) ++port;
  if (port == MAX_PADS) return;
  Port& p = gPorts[port];
  if (SDL_IsGameController(deviceIndex)) {
    p.controller = SDL_GameControllerOpen(deviceIndex);
    if (!p.controller) return;
    p.joystick = SDL_GameControllerGetJoystick(p.controller);
  } else {
    p.joystick = SDL_JoystickOpen(deviceIndex);
    if (!p.joystick) return;
  }
  p.id = id;
  SetPadConnected(port, true);
}

void ClosePad(SDL_JoystickID id) {
  const int port = PortOf(id);
  if (port < 0) return;
  Port& p = gPorts[port];
  if (p.controller)
    SDL_GameControllerClose(p.controller);
  else
    SDL_JoystickClose(p.joystick);
  p = Port{};
  SetPadAxes(port, 0, 0);
  SetPadDpad(port, false, false, false, false);
  for (int b = 0; b < PAD_BUTTONS; ++b) SetPadButton(port, b, false);
  SetPadConnected(port, false);
}

float AxisValue(int v) {
  const float f = static_cast<float>(v) / 32767.0f;
  return f < -1.0f ? -1.0f : f > 1.0f ? 1.0f : f;
}

// Controller buttons in the usual order: A, B, X, Y first.
int ControllerButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
    default: return -1;
  }
}

void ControllerButtonEvent(const SDL_ControllerButtonEvent& e, bool down) {
  const int port = PortOf(e.which);
  if (port < 0) return;
  Port& p = gPorts[port];
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: p.left = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: p.right = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: p.up = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: p.down = down; break;
    default: SetPadButton(port, ControllerButton(e.button), down); return;
  }
  SetPadDpad(port, p.left, p.right, p.up, p.down);
}

// Full screen is a borderless window the size of the desktop, placed over
// it: without a window manager SDL's own full screen leaves the window its
// old size. The window's place and size are kept for the way back.
int gWindowX = 0, gWindowY = 0, gWindowW = 0, gWindowH = 0;
bool gWindowKept = false;

void ApplyFullScreen() {
  if (!gWindow) return;
  SDL_Rect desk{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(gWindow);
  if (gFullScreen) {
    if (!gWindowKept) {
      SDL_GetWindowPosition(gWindow, &gWindowX, &gWindowY);
      SDL_GetWindowSize(gWindow, &gWindowW, &gWindowH);
      gWindowKept = true;
    }
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &desk);
    SDL_SetWindowBordered(gWindow, SDL_FALSE);
    SDL_SetWindowResizable(gWindow, SDL_FALSE);
    SDL_SetWindowPosition(gWindow, desk.x, desk.y);
    SDL_SetWindowSize(gWindow, desk.w, desk.h);
    // With a window manager, its own full-screen state as well (no panels on top).
    SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(gWindow, 0);
    SDL_SetWindowBordered(gWindow, SDL_TRUE);
    SDL_SetWindowResizable(gWindow, SDL_TRUE);
    if (gWindowKept) {
      SDL_SetWindowSize(gWindow, gWindowW, gWindowH);
      SDL_SetWindowPosition(gWindow, gWindowX, gWindowY);
      gWindowKept = false;
    }
  }
  SDL_ShowCursor(gFullScreen && gHideMouse ? SDL_DISABLE : SDL_ENABLE);
}

// Alt+Enter toggles full screen, and its Alt must not reach the game (left
// Alt jumps for keyboard set B). So an Alt going down is held back for a few
// frames: Enter within them takes it for the toggle; anything else, its
// release, or the end of the wait hands it on, late by at most that wait.
constexpr int ALT_WAIT_FRAMES = 6;
int gHeldAlt = 0;          // the Alt held back (VK_LMENU or VK_RMENU), 0: none
long gHeldAltFrame = 0;    // the frame it went down on
int gSwallowedAlt = 0;     // taken by Alt+Enter: its release is dropped too
int gReleaseNext = 0;      // an Alt handed on at its release: let go next frame
long gFrame = 0;

void HandOnAlt() {
  if (!gHeldAlt) return;
  SetKeyState(gHeldAlt, true);
  gHeldAlt = 0;
}

void KeyEvent(const SDL_KeyboardEvent& e) {
  const bool down = e.type == SDL_KEYDOWN;
  if (down && e.repeat) return;  // autorepeat is not a press
  const SDL_Keycode sym = e.keysym.sym;
  if (down && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT)) {
    gFullScreen = !gFullScreen;
    ApplyFullScreen();
    // Until it is let go, that Alt stays taken, even when SDL reports it
    // down again after the window changed.
    gSwallowedAlt = gHeldAlt ? gHeldAlt : (e.keysym.mod & KMOD_RALT) && !(e.keysym.mod & KMOD_LALT) ? VK_RMENU : VK_LMENU;
    gHeldAlt = 0;
    return;
  }
  if (Replaying()) return;  // the replay's own keys play
  const int vk = VirtualKeyFromSdl(static_cast<int>(e.keysym.scancode), static_cast<int>(sym));
  if (vk <= 0) return;
  if (vk == VK_LMENU || vk == VK_RMENU) {
    if (down) {
      if (gSwallowedAlt == vk) return;
      HandOnAlt();
      gHeldAlt = vk;
      gHeldAltFrame = gFrame;
      return;
    }
    if (gSwallowedAlt == vk) {
      gSwallowedAlt = 0;
      return;
    }
    if (gHeldAlt == vk) {  // a tap shorter than the wait: one frame held
      HandOnAlt();
      gReleaseNext = vk;
      return;
    }
  } else if (down) {
    HandOnAlt();
  }
  SetKeyState(vk, down);
}

// Once a frame, before the frame's events.
void AltFrame(long frame) {
  gFrame = frame;
  if (gReleaseNext) SetKeyState(gReleaseNext, false);
  gReleaseNext = 0;
  if (gHeldAlt && frame - gHeldAltFrame >= ALT_WAIT_FRAMES) HandOnAlt();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "varko-zeel: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

}  // namespace

int VirtualKeyFromSdl(int scancode, int keycode) {
  // Letters and digits follow the keyboard layout, as virtual keys do.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 97 + (scancode - SDL_SCANCODE_KP_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  switch (scancode) {
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    case SDL_SCANCODE_PAUSE: return 19;
    case SDL_SCANCODE_CAPSLOCK: return 20;
    case SDL_SCANCODE_PAGEUP: return 33;
    case SDL_SCANCODE_PAGEDOWN: return 34;
    case SDL_SCANCODE_END: return 35;
    case SDL_SCANCODE_HOME: return 36;
    case SDL_SCANCODE_PRINTSCREEN: return 44;
    case SDL_SCANCODE_INSERT: return 45;
    case SDL_SCANCODE_DELETE: return 46;
    case SDL_SCANCODE_LGUI: return 91;
    case SDL_SCANCODE_RGUI: return 92;
    case SDL_SCANCODE_APPLICATION: return 93;
    case SDL_SCANCODE_KP_0: return 96;
    case SDL_SCANCODE_KP_MULTIPLY: return 106;
    case SDL_SCANCODE_KP_PLUS: return 107;
    case SDL_SCANCODE_KP_MINUS: return 109;
    case SDL_SCANCODE_KP_PERIOD: return 110;
    case SDL_SCANCODE_KP_DIVIDE: return 111;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
    case SDL_SCANCODE_SCROLLLOCK: return 145;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_BACKSLASH: return 220;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    default: return 0;
  }
}

void SdlStart() {
  // With no display SDL would quietly pick a driver that shows nothing.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool chosen = driver && *driver;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!chosen && !(display && *display) && !(wayland && *wayland)) {
    std::fprintf(stderr,
                 "varko-zeel: no display found (DISPLAY is not set); use --headless to run without a window\n");
    std::exit(1);
  }
  // The platform layer catches the signals that end the game itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The window's class is what a desktop matches to the menu entry
  // (StartupWMClass on X11, the entry's own name on Wayland); SDL would
  // take the binary's file name, which a renamed copy changes. The
  // player's own choice in the environment wins.
  setenv("SDL_VIDEO_X11_WMCLASS", "varko-zeel", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "net.varkozeel.varko_zeel", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot open the display");
  if (!chosen) {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && (!std::strcmp(current, "offscreen") || !std::strcmp(current, "dummy"))) {
      std::fprintf(stderr, "varko-zeel: no display found; use --headless to run without a window\n");
      std::exit(1);
    }
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "varko-zeel: no joysticks: %s\n", SDL_GetError());
  gStarted = true;
  // Pads already plugged in announce themselves as events.
  SdlPumpEvents();
}

// Whether the machine has a graphics device of its own (a render node, or
// NVIDIA's driver).
bool HaveGpu() {
  if (DIR* dir = opendir("/dev/dri")) {
    bool found = false;
    while (dirent* e = readdir(dir))
      if (!std::strncmp(e->d_name, "renderD", 7) || !std::strncmp(e->d_name, "card", 4)) found = true;
    closedir(dir);
    if (found) return true;
  }
  FILE* f = std::fopen("/dev/nvidiactl", "r");
  if (f) std::fclose(f);
  return f != nullptr;
}

// OpenGL drawn on the processor (Mesa's llvmpipe or softpipe).
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6)) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// Without a graphics device, "accelerated" means OpenGL emulated on the
// processor: most of a core (and tens of MB) to show one 640 x 480 picture
// 75 times a second, where SDL's own software renderer copies it to the
// window for a few percent of a core. SDL_RENDER_DRIVER, when set, decides.
SDL_Renderer* CreateFrameRenderer(SDL_Window* window) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = hint && *hint;
  SDL_Renderer* renderer = nullptr;
  if (chosen || HaveGpu()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && !chosen && SoftwareGl(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (!renderer) {
    // The window's own picture would otherwise go through emulated OpenGL
    // as well (SDL_FRAMEBUFFER_ACCELERATION in the environment still wins).
    if (!chosen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer;
}

// The game's icon for the title bar and the task switcher; built in, so
// that a window shows it however the game was started.
void SetWindowIcon(SDL_Window* window) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!DecodePngBytes(kWindowIconPng, sizeof kWindowIconPng, pixels, w, h)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SdlOpenDisplay(int width, int height, bool fullScreen) {
  if (!gStarted) return;
  gFullScreen = fullScreen;
  if (!gWindow) {
    gWindow = SDL_CreateWindow(gTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (!gWindow) Fail("cannot open the window");
    SetWindowIcon(gWindow);
    gRenderer = CreateFrameRenderer(gWindow);
    if (!gRenderer) Fail("cannot open the window");
    // The window it opens as is the one Alt+Enter comes back to.
    if (fullScreen) ApplyFullScreen();
  } else {
    SDL_SetWindowSize(gWindow, width, height);
    ApplyFullScreen();
  }
  if (gTexture) SDL_DestroyTexture(gTexture);
  gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!gTexture) Fail("cannot open the window");
  gTexW = width;
  gTexH = height;
  SDL_RenderSetLogicalSize(gRenderer, width, height);
  SDL_ShowCursor(gFullScreen && gHideMouse ? SDL_DISABLE : SDL_ENABLE);
  SDL_RaiseWindow(gWindow);
}

void SdlShowFrame(const uint32_t* argb, int width, int height, int stride) {
  if (!gTexture || !argb || width != gTexW || height != gTexH) return;
  SDL_UpdateTexture(gTexture, nullptr, argb, stride * 4);
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
  SDL_RenderPresent(gRenderer);
}

void PadEvent(const SDL_Event& e);

void SdlPumpEvents() {
  if (!gStarted) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: RequestClose(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !Replaying()) {
          gHeldAlt = 0;
          LoseFocus();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: KeyEvent(e.key); break;
      default:
        // A replay plays its own pads; the real ones are left alone.
        if (!Replaying()) PadEvent(e);
        break;
    }
  }
}

void PadEvent(const SDL_Event& e) {
  {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
      case SDL_JOYDEVICEADDED:
        if (!SDL_IsGameController(e.jdevice.which)) OpenPad(e.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED: ClosePad(e.jdevice.which); break;
      case SDL_CONTROLLERAXISMOTION: {
        const int port = PortOf(e.caxis.which);
        if (port < 0 || !gPorts[port].controller) break;
        SDL_GameController* c = gPorts[port].controller;
        SetPadAxes(port, AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                   AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: ControllerButtonEvent(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN); break;
      case SDL_JOYAXISMOTION: {
        const int port = PortOf(e.jaxis.which);
        if (port < 0 || gPorts[port].controller || e.jaxis.axis > 1) break;
        SDL_Joystick* j = gPorts[port].joystick;
        SetPadAxes(port, AxisValue(SDL_JoystickGetAxis(j, 0)), AxisValue(SDL_JoystickGetAxis(j, 1)));
        break;
      }
      case SDL_JOYHATMOTION: {
        const int port = PortOf(e.jhat.which);
        if (port < 0 || gPorts[port].controller || e.jhat.hat != 0) break;
        const Uint8 v = e.jhat.value;
        SetPadDpad(port, v & SDL_HAT_LEFT, v & SDL_HAT_RIGHT, v & SDL_HAT_UP, v & SDL_HAT_DOWN);
        break;
      }
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP: {
        const int port = PortOf(e.jbutton.which);
        if (port < 0 || gPorts[port].controller) break;
        SetPadButton(port, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        break;
      }
      default: break;
    }
  }
}

void SdlSetTitle(const char* title) {
  gTitle = title ? title : "";
  if (gWindow) SDL_SetWindowTitle(gWindow, gTitle.c_str());
}

void SdlHideMouse() {
  gHideMouse = true;
  if (gWindow && gFullScreen) SDL_ShowCursor(SDL_DISABLE);
}

int SdlAsk(const char* text, const char* caption) {
  std::string message = text;
  for (char& c : message)
    if (c == '\r') c = '\n';
  const SDL_MessageBoxButtonData buttons[3] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {0, 0, "No"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
#if SDL_VERSION_ATLEAST(2, 0, 12)
  data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
  data.window = gWindow;
  data.title = caption;
  data.message = message.c_str();
  data.numbuttons = 3;
  data.buttons = buttons;
  int id = -1;
  if (SDL_ShowMessageBox(&data, &id) != 0) {
    // Taken as Cancel, the game would quit as if the player had chosen to.
    std::fprintf(stderr,
                 "varko-zeel: cannot show the question box (%s); the questions need a desktop that shows "
                 "message boxes, or --headless with --answers\n",
                 SDL_GetError());
    EndRun(2);
  }
  SdlPumpEvents();
  return id == 1 ? 1 : id == 0 ? 0 : -1;
}

void SdlStop() {
  for (const Port& p : gPorts)
    if (p.joystick) ClosePad(p.id);
  if (gTexture) SDL_DestroyTexture(gTexture);
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  if (gWindow) SDL_DestroyWindow(gWindow);
  gTexture = nullptr;
  gRenderer = nullptr;
  gWindow = nullptr;
  // The sound device is closed by now (EndRun finishes the audio first), so
  // all of SDL can go, its helpers (D-Bus and the like) included.
  if (gStarted) SDL_Quit();
  gStarted = false;
}

namespace {

bool gScripted = false;

void Start(const RunOptions& options) {
  SdlStart();
  // A replay's or --script's events, as in a headless run (frame 0's now).
  gScripted = Replaying() || !options.scriptFile.empty();
  if (gScripted) HeadlessStart(options);
  AudioStart(false);
}

void Pump(long frame) {
  AltFrame(frame);
  SdlPumpEvents();
  if (gScripted) HeadlessApplyScript(frame);
}

// Answers given on the command line stand in for the box in a window too
// (timed runs); once they are used up the box asks.
int Ask(const char* text, const char* caption) {
  static size_t used = 0;
  const std::vector<int>& given = GetRunOptions().answers;
  if (used < given.size()) return given[used++];
  return SdlAsk(text, caption);
}

// Keeps the window alive during long waits.
void Wait(int ms) {
  const int64_t end = RealClockMicros() + int64_t{ms} * 1000;
  for (;;) {
    SdlPumpEvents();
    const int64_t left = end - RealClockMicros();
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::microseconds(left < 10000 ? left : 10000));
  }
}

}  // namespace

const Backend kSdlBackend = {
    Start, SdlOpenDisplay, SdlSetTitle, SdlHideMouse, SdlShowFrame, Pump, Ask,
    RealClockMicros, RealClockSleepUntil, Wait, SdlStop, false,
};

const Backend& ChooseBackend(bool headless) { return headless ? kHeadlessBackend : kSdlBackend; }

}  // namespace vzp
