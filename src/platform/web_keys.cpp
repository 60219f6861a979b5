// Browser keys to the virtual-key codes the game reads. A browser names the
// physical key (KeyboardEvent.code: "ControlRight", "KeyW") and what it types
// (KeyboardEvent.key). As on the desktop, letters follow the layout and the
// digit row counts as digits whatever it prints; everything else goes by
// the physical key, so left and right modifiers stay apart.
#include <cstring>

#include "platform/backend.h"

namespace vzp {

int VirtualKeyFromWeb(const char* code, const char* key) {
  if (!code) code = "";
  if (key && key[0] && !key[1]) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= 'A' && c <= 'Z') return c;
  }
  const size_t n = std::strlen(code);
  if (n == 4 && !std::strncmp(code, "Key", 3) && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  if (n == 6 && !std::strncmp(code, "Digit", 5) && code[5] >= '0' && code[5] <= '9') return code[5];
  if (n == 7 && !std::strncmp(code, "Numpad", 6) && code[6] >= '0' && code[6] <= '9') return 96 + (code[6] - '0');
  if ((n == 2 || n == 3) && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int f = n == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (f >= 1 && f <= 12) return VK_F1 + f - 1;
  }
  struct Named {
    const char* code;
    int vk;
  };
  static const Named kKeys[] = {
      {"ArrowLeft", VK_LEFT},      {"ArrowRight", VK_RIGHT},     {"ArrowUp", VK_UP},
      {"ArrowDown", VK_DOWN},      {"Space", VK_SPACE},          {"Enter", VK_RETURN},
      {"NumpadEnter", VK_RETURN},  {"Escape", VK_ESCAPE},        {"Backspace", VK_BACK},
      {"Tab", VK_TAB},             {"ShiftLeft", VK_LSHIFT},     {"ShiftRight", VK_RSHIFT},
      {"ControlLeft", VK_LCONTROL}, {"ControlRight", VK_RCONTROL}, {"AltLeft", VK_LMENU},
      {"AltRight", VK_RMENU},      {"Pause", 19},                {"CapsLock", 20},
      {"PageUp", 33},              {"PageDown", 34},             {"End", 35},
      {"Home", 36},                {"PrintScreen", 44},          {"Insert", 45},
      {"Delete", 46},              {"MetaLeft", 91},             {"MetaRight", 92},
      {"ContextMenu", 93},         {"NumpadMultiply", 106},      {"NumpadAdd", 107},
      {"NumpadSubtract", 109},     {"NumpadDecimal", 110},       {"NumpadDivide", 111},
      {"NumLock", 144},            {"ScrollLock", 145},          {"Semicolon", 186},
      {"Equal", 187},              {"Comma", 188},               {"Minus", 189},
      {"Period", 190},             {"Slash", 191},               {"Backquote", 192},
      {"BracketLeft", 219},        {"Backslash", 220},           {"BracketRight", 221},
      {"Quote", 222},
  };
  for (const Named& k : kKeys)
    if (!std::strcmp(k.code, code)) return k.vk;
  return 0;
}

}  // namespace vzp
