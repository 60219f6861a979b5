// Browser keys to the virtual-key codes the game reads (the web build).
#include <gtest/gtest.h>

#include "platform/backend.h"

namespace {

TEST(WebKeyMap, GameKeysGetTheirVirtualKeyCodes) {
  struct Case {
    const char* code;
    const char* key;
    int vk;
  } cases[] = {
      {"KeyA", "a", 'A'},           {"KeyW", "W", 'W'},         {"KeyP", "p", 'P'},
      {"Digit0", "0", '0'},         {"F1", "F1", VK_F1},        {"F9", "F9", VK_F9},
      {"F12", "F12", VK_F12},       {"ArrowLeft", "ArrowLeft", VK_LEFT},
      {"ArrowDown", "ArrowDown", VK_DOWN}, {"Space", " ", VK_SPACE},
      {"Enter", "Enter", VK_RETURN}, {"NumpadEnter", "Enter", VK_RETURN},
      {"Escape", "Escape", VK_ESCAPE},
      // Both keyboard sets need the two sides of each modifier apart.
      {"ShiftLeft", "Shift", VK_LSHIFT}, {"ShiftRight", "Shift", VK_RSHIFT},
      {"ControlLeft", "Control", VK_LCONTROL}, {"ControlRight", "Control", VK_RCONTROL},
      {"AltLeft", "Alt", VK_LMENU}, {"AltRight", "AltGraph", VK_RMENU},
      // Letters follow the layout (an AZERTY "A" key types q) ...
      {"KeyA", "q", 'Q'},
      // ... and the digit row counts as digits whatever it prints.
      {"Digit1", "&", '1'},
      {"Numpad7", "7", 103},
      {"AudioVolumeUp", "AudioVolumeUp", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vzp::VirtualKeyFromWeb(c.code, c.key), c.vk) << c.code;
}

}  // namespace
