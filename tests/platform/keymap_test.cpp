// SDL keys to the virtual-key codes the game reads.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend.h"

namespace {

TEST(KeyMap, GameKeysGetTheirVirtualKeyCodes) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int vk;
  } cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 'A'},           {SDL_SCANCODE_Z, SDLK_z, 'Z'},
      {SDL_SCANCODE_W, SDLK_w, 'W'},           {SDL_SCANCODE_P, SDLK_p, 'P'},
      {SDL_SCANCODE_0, SDLK_0, '0'},           {SDL_SCANCODE_9, SDLK_9, '9'},
      {SDL_SCANCODE_F1, SDLK_F1, 112},         {SDL_SCANCODE_F9, SDLK_F9, VK_F9},
      {SDL_SCANCODE_F12, SDLK_F12, 123},       {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT}, {SDL_SCANCODE_UP, SDLK_UP, VK_UP},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN}, {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_RSHIFT},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_RCONTROL},
      {SDL_SCANCODE_LALT, SDLK_LALT, VK_LMENU}, {SDL_SCANCODE_RALT, SDLK_RALT, VK_RMENU},
      // Letters follow the layout (an AZERTY "A" key sends q) ...
      {SDL_SCANCODE_A, SDLK_q, 'Q'},
      // ... and the digit row counts as digits whatever it prints.
      {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vzp::VirtualKeyFromSdl(c.scancode, c.keycode), c.vk) << SDL_GetScancodeName(c.scancode);
}

}  // namespace
