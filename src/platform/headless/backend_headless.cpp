// The headless back-end's input: the script file and the answers to the
// question boxes. An event at frame F is applied right after the F-th
// Present (frame 0 at the start), so the game sees it from frame F + 1.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/audio_seam.h"
#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"

namespace vzp {
namespace {

std::vector<ScriptEvent> gEvents;
size_t gNextEvent = 0;
std::vector<int> gAnswers;
size_t gNextAnswer = 0;

bool SameWord(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool ParseInt(const std::string& s, long min, long max, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (*end || !(v >= -1.0f && v <= 1.0f)) return false;
  out = v;
  return true;
}

}  // namespace

namespace {

struct Named {
  const char* name;
  int code;
};

const Named kNames[] = {
      {"Left", VK_LEFT},      {"Right", VK_RIGHT},   {"Up", VK_UP},         {"Down", VK_DOWN},
      {"RCtrl", VK_RCONTROL}, {"RShift", VK_RSHIFT}, {"LCtrl", VK_LCONTROL}, {"LShift", VK_LSHIFT},
      {"LAlt", VK_LMENU},     {"RAlt", VK_RMENU},    {"Space", VK_SPACE},   {"Enter", VK_RETURN},
      {"Escape", VK_ESCAPE},  {"Tab", VK_TAB},       {"Backspace", VK_BACK}, {"F1", VK_F1},
      {"F2", 113},            {"F3", 114},           {"F4", 115},           {"F5", 116},
      {"F6", 117},            {"F7", 118},           {"F8", 119},           {"F9", VK_F9},
      {"F10", VK_F10},        {"F11", VK_F11},       {"F12", VK_F12},
};

}  // namespace

int ScriptKeyCode(const char* name) {
  if (!name || !*name) return -1;
  long code;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return ParseInt(name, 1, 255, code) ? static_cast<int>(code) : -1;
  if (!name[1] && std::isalpha(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  for (const Named& n : kNames)
    if (SameWord(n.name, name)) return n.code;
  return -1;
}

bool ParseScriptLine(const char* line, std::vector<ScriptEvent>& out, std::string& error) {
  std::string text = line ? line : "";
  const size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  if (words.empty()) return true;
  ScriptEvent ev;
  long frame;
  if (!ParseInt(words[0], 0, 2147483647L, frame)) {
    error = "the line must start with a frame number";
    return false;
  }
  ev.frame = static_cast<int32_t>(frame);
  if (words.size() < 2) {
    error = "an event is missing after the frame number";
    return false;
  }
  const std::string& what = words[1];
  if (what == "down" || what == "up" || what == "tap") {
    if (words.size() != 3) {
      error = what + " takes one key";
      return false;
    }
    ev.kind = SCRIPT_KEY;
    const int key = ScriptKeyCode(words[2].c_str());
    if (key < 0) {
      error = "unknown key " + Shown(words[2]);
      return false;
    }
    ev.code = static_cast<uint8_t>(key);
    ev.down = what != "up";
    out.push_back(ev);
    if (what == "tap") {
      if (ev.frame == 2147483647) {
        error = "a tap needs a frame after it";
        return false;
      }
      ev.frame += 1;
      ev.down = false;
      out.push_back(ev);
    }
    return true;
  }
  long port;
  if (what == "plug" || what == "unplug") {
    ev.kind = what == "plug" ? SCRIPT_PLUG : SCRIPT_UNPLUG;
    if (words.size() != 3 || !ParseInt(words[2], 0, MAX_PADS - 1, port)) {
      error = what + " takes a port 0-7";
      return false;
    }
    ev.code = static_cast<uint8_t>(port);
    out.push_back(ev);
    return true;
  }
  if (what == "unfocus" || what == "close") {
    if (words.size() != 2) {
      error = what + " takes nothing more";
      return false;
    }
    ev.kind = what == "unfocus" ? SCRIPT_UNFOCUS : SCRIPT_CLOSE;
    out.push_back(ev);
    return true;
  }
  if (what == "axis") {
    ev.kind = SCRIPT_AXIS;
    if (words.size() != 5 || !ParseInt(words[2], 0, MAX_PADS - 1, port) || !ParseFloat(words[3], ev.x) ||
        !ParseFloat(words[4], ev.y)) {
      error = "axis takes a port 0-7 and two values from -1 to 1";
      return false;
    }
    ev.code = static_cast<uint8_t>(port);
    out.push_back(ev);
    return true;
  }
  if (what == "button") {
    long button;
    ev.kind = SCRIPT_BUTTON;
    if (words.size() != 5 || !ParseInt(words[2], 0, MAX_PADS - 1, port) ||
        !ParseInt(words[3], 0, PAD_BUTTONS - 1, button) || (words[4] != "down" && words[4] != "up")) {
      error = "button takes a port 0-7, a button 0-31 and down or up";
      return false;
    }
    ev.code = static_cast<uint8_t>(port);
    ev.button = static_cast<uint8_t>(button);
    ev.down = words[4] == "down";
    out.push_back(ev);
    return true;
  }
  error = "unknown event " + Shown(what);
  return false;
}

void HeadlessStart(const RunOptions& options) {
  gAnswers = options.answers;
  gNextAnswer = 0;
  gEvents.clear();
  gNextEvent = 0;
  if (!options.scriptFile.empty()) {
    // A folder opens as an empty stream: it would run with no input at all.
    struct stat st;
    std::ifstream in;
    if (stat(options.scriptFile.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) in.open(options.scriptFile);
    if (!in.is_open() || !in) {
      std::fprintf(stderr, "varko-zeel: cannot read script %s\n", options.scriptFile.c_str());
      std::exit(2);
    }
    // Read twice, a line at a time: once to check it and count its events,
    // then into a table of just that size. A long replay so costs about
    // its own size, not several times it.
    std::string line, error;
    std::vector<ScriptEvent> one;
    size_t count = 0;
    bool inOrder = true;
    int32_t last = 0;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        gEvents.reserve(count);
        in.clear();
        in.seekg(0);
      }
      for (int n = 1; std::getline(in, line); ++n) {
        // The parser sees C strings: a NUL would cut the line short unseen.
        if (line.find('\0') != std::string::npos) {
          std::fprintf(stderr, "varko-zeel: %s line %d: a NUL byte in the line\n", options.scriptFile.c_str(), n);
          std::exit(2);
        }
        one.clear();
        if (!ParseScriptLine(line.c_str(), pass == 0 ? one : gEvents, error)) {
          std::fprintf(stderr, "varko-zeel: %s line %d: %s\n", options.scriptFile.c_str(), n, error.c_str());
          std::exit(2);
        }
        count += one.size();
        for (const ScriptEvent& ev : one) {
          inOrder = inOrder && ev.frame >= last;
          last = ev.frame;
        }
      }
    }
    // Same frame: in the order written. (A recording is in order already.)
    if (!inOrder)
      std::stable_sort(gEvents.begin(), gEvents.end(),
                       [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    gEvents.shrink_to_fit();
  }
  HeadlessApplyScript(0);
}

void HeadlessApplyScript(long frame) {
  while (gNextEvent < gEvents.size() && gEvents[gNextEvent].frame <= frame) {
    const ScriptEvent& ev = gEvents[gNextEvent++];
    switch (ev.kind) {
      case SCRIPT_KEY: InjectKey(ev.code, ev.down); break;
      case SCRIPT_AXIS: InjectJoyAxis(ev.code, ev.x, ev.y); break;
      case SCRIPT_BUTTON: InjectJoyButton(ev.code, ev.button, ev.down); break;
      case SCRIPT_PLUG: SetPadConnected(ev.code, true); break;
      case SCRIPT_UNPLUG: SetPadConnected(ev.code, false); break;
      case SCRIPT_UNFOCUS: LoseFocus(); break;
      case SCRIPT_CLOSE: RequestClose(); break;
    }
  }
}

int HeadlessAnswer() {
  if (gNextAnswer < gAnswers.size()) return gAnswers[gNextAnswer++];
  return 0;
}

namespace {

void Start(const RunOptions& options) {
  HeadlessStart(options);
  AudioStart(true);
}

void NoDisplay(int, int, bool) {}
void NoTitle(const char*) {}
void Nothing() {}
void NoScreen(const uint32_t*, int, int, int) {}
int Answer(const char*, const char*) { return HeadlessAnswer(); }

}  // namespace

const Backend kHeadlessBackend = {
    Start, NoDisplay, NoTitle, Nothing, NoScreen, HeadlessApplyScript, Answer,
    VirtualClockMicros, VirtualClockSleepUntil, VirtualClockDelay, Nothing, true,
};

}  // namespace vzp

using namespace vzp;

int KeyFromName(const char* name) { return ScriptKeyCode(name); }

const char* KeyName(int key) {
  static char number[8];
  for (const Named& n : kNames)
    if (n.code == key) return n.name;
  if (key >= 'A' && key <= 'Z') {
    number[0] = static_cast<char>(key);
    number[1] = 0;
    return number;
  }
  if (key < 1 || key > 255) return "";
  std::snprintf(number, sizeof number, "%d", key);
  return number;
}
