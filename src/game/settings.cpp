#include "game/settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/harness.h"
#include "platform/platform.h"

Settings DefaultSettings() {
  Settings s{};
  s.musicVolume = 100;
  s.effectsVolume = 100;
  s.keys[0] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RCONTROL, VK_RSHIFT};
  s.keys[1] = {'A', 'D', 'W', 'S', VK_SPACE, VK_LMENU};
  return s;
}

Settings gSettings = DefaultSettings();

namespace {

constexpr int MAX_FILE = 8192;
std::string gPath;  // the settings file in use; empty: none

// `what` is the user's text: cut short in the message.
void Fail(char* error, int size, const char* fmt, const char* what) {
  if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), fmt, Shown(what ? what : "").c_str());
}

// Keys the game itself reads on these screens cannot be bound.
bool Reserved(int key) {
  return key == VK_ESCAPE || key == 'P' || key == VK_F1 || (key >= VK_F5 && key <= VK_F8);
}

bool ParseVolume(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < 0 || v > 100) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseKeys(const char* text, KeySet& out, char* error, int size) {
  int keys[6];
  int n = 0;
  char word[32];
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    int len = 0;
    while (*p && *p != ' ' && *p != '\t') {
      if (len < static_cast<int>(sizeof word) - 1) word[len++] = *p;
      ++p;
    }
    word[len] = 0;
    if (n == 6) {
      Fail(error, size, "more than six keys (%s)", text);
      return false;
    }
    const int key = KeyFromName(word);
    if (key < 0) {
      Fail(error, size, "unknown key %s", word);
      return false;
    }
    if (Reserved(key)) {
      Fail(error, size, "%s is one of the game's own keys", word);
      return false;
    }
    keys[n++] = key;
  }
  if (n != 6) {
    Fail(error, size, "needs six keys: left right up down jump jump (%s)", text);
    return false;
  }
  out = {keys[0], keys[1], keys[2], keys[3], keys[4], keys[5]};
  return true;
}

void Trim(std::string& s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  s.erase(0, i);
}

// Reads the file into text; false when it is missing or too big to be ours.
bool ReadAll(const char* path, std::string& text, bool& tooBig) {
  tooBig = false;
  const long size = FileSize(path);
  if (size < 0) return false;
  if (size > MAX_FILE) {
    tooBig = true;
    return true;
  }
  const int file = ReadFile(path);
  if (!file) return false;
  text.assign(static_cast<size_t>(size), '\0');
  const int got = ReadBytes(file, text.data(), static_cast<int>(size));
  CloseFile(file);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return true;
}

// Every good line of the text into s. Returns the number of bad lines; the
// first one's "line N: why" goes into error.
int ParseText(const std::string& text, Settings& s, char* error, int size) {
  size_t pos = 0;
  int bad = 0;
  for (int line = 1; pos < text.size(); ++line) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(pos, end - pos);
    pos = end + 1;
    char why[160];
    bool ok = true;
    if (one.find('\0') != std::string::npos) {
      std::snprintf(why, sizeof why, "not text");
      ok = false;
    } else {
      ok = ParseSettingLine(one.c_str(), s, why, sizeof why);
    }
    if (!ok && bad++ == 0) std::snprintf(error, static_cast<size_t>(size), "line %d: %s", line, why);
  }
  return bad;
}

}  // namespace

bool ParseSettingLine(const char* line, Settings& s, char* error, int errorSize) {
  std::string text = line ? line : "";
  const size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
  Trim(text);
  if (text.empty()) return true;
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    Fail(error, errorSize, "not \"name = value\": %s", text.c_str());
    return false;
  }
  std::string name = text.substr(0, eq), value = text.substr(eq + 1);
  Trim(name);
  Trim(value);
  Settings next = s;
  if (name == "music-volume" || name == "effects-volume") {
    int& v = name == "music-volume" ? next.musicVolume : next.effectsVolume;
    if (!ParseVolume(value.c_str(), v)) {
      Fail(error, errorSize, "a volume is a whole number from 0 to 100, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "keys-a" || name == "keys-b") {
    if (!ParseKeys(value.c_str(), next.keys[name == "keys-a" ? 0 : 1], error, errorSize)) return false;
  } else {
    Fail(error, errorSize, "unknown setting %s", name.c_str());
    return false;
  }
  s = next;
  return true;
}

int FormatSettings(const Settings& s, char* out, int size) {
  if (!out || size <= 0) return 0;
  char keys[2][96];
  for (int set = 0; set < 2; ++set) {
    const KeySet& k = s.keys[set];
    const int codes[6] = {k.left, k.right, k.up, k.down, k.jump, k.jump2};
    int len = 0;
    keys[set][0] = 0;
    for (int i = 0; i < 6; ++i)
      len += std::snprintf(keys[set] + len, sizeof keys[set] - static_cast<size_t>(len), "%s%s", i ? " " : "",
                           KeyName(codes[i]));
  }
  const int n = std::snprintf(
      out, static_cast<size_t>(size),
      "# Varko Zeel settings. The game writes this file; edit it while the game is not running.\n"
      "# Volumes in percent, 0-100 (in the game: F5 / F6 music down / up, F7 / F8 effects).\n"
      "# Keys: left right up down jump jump, by name (Left Right Up Down RCtrl RShift LCtrl\n"
      "# LShift LAlt RAlt Space Enter Tab Backspace F2-F4 F9-F12, letters A-Z) or by code.\n"
      "music-volume = %d\n"
      "effects-volume = %d\n"
      "keys-a = %s\n"
      "keys-b = %s\n",
      s.musicVolume, s.effectsVolume, keys[0], keys[1]);
  return n < size ? n : size - 1;
}

void ApplyVolumes() {
  SetGroupVolume(SOUND_MUSIC, static_cast<float>(gSettings.musicVolume) / 100.0f);
  SetGroupVolume(SOUND_EFFECTS, static_cast<float>(gSettings.effectsVolume) / 100.0f);
}

bool SaveSettings() {
  if (gPath.empty()) return true;
  char text[1024];
  const int len = FormatSettings(gSettings, text, sizeof text);
  const bool ok = ReplaceFile(gPath.c_str(), text, len);
  if (!ok) std::fprintf(stderr, "varko-zeel: cannot write the settings to %s\n", gPath.c_str());
  return ok;
}

void LoadSettings() {
  const RunOptions& options = GetRunOptions();
  gSettings = DefaultSettings();
  // A replay plays with its own settings and leaves the player's file alone.
  gPath = !options.replayFile.empty()    ? ""
          : !options.settingsFile.empty() ? options.settingsFile
          : options.headless              ? ""
                                          : kSettingsFile;
  if (!gPath.empty()) {
    RemoveStaleTemps(gPath.c_str());
    std::string text;
    bool tooBig = false;
    if (!ReadAll(gPath.c_str(), text, tooBig)) {
      if (FileType(gPath.c_str()) == 0) SaveSettings();
    } else if (tooBig) {
      // Not a file the game wrote: left as it is, and not written over.
      std::fprintf(stderr,
                   "varko-zeel: %s is larger than %d bytes; it is left as it is and the default settings are "
                   "used, unsaved\n",
                   gPath.c_str(), MAX_FILE);
      gPath.clear();
    } else {
      char why[200];
      const int bad = ParseText(text, gSettings, why, sizeof why);
      if (bad > 0) {
        // The good lines are kept; the file as it was is kept aside before
        // the settings are written back whole.
        const std::string aside = gPath + ".bad";
        if (ReplaceFile(aside.c_str(), text.data(), static_cast<int>(text.size()))) {
          std::fprintf(stderr,
                       "varko-zeel: %s %s (%d bad line%s left out, the others kept); the file as it was is "
                       "saved as %s\n",
                       gPath.c_str(), why, bad, bad == 1 ? "" : "s", aside.c_str());
          SaveSettings();
        } else {
          std::fprintf(stderr,
                       "varko-zeel: %s %s (%d bad line%s left out, the others kept); no copy can be kept in %s, "
                       "so the file is left as it is and not written\n",
                       gPath.c_str(), why, bad, bad == 1 ? "" : "s", aside.c_str());
          gPath.clear();
        }
      }
    }
  }
  for (const std::string& line : options.settings) {
    char why[200];
    if (!ParseSettingLine(line.c_str(), gSettings, why, sizeof why)) {
      std::fprintf(stderr, "varko-zeel: --%s: %s\n", Shown(line.substr(0, line.find(' '))).c_str(), why);
      EndRun(2);
    }
  }
  ApplyVolumes();
  // A replay being recorded plays back with the same keys and volumes.
  char text[1024];
  FormatSettings(gSettings, text, sizeof text);
  for (char* line = std::strtok(text, "\n"); line; line = std::strtok(nullptr, "\n"))
    if (line[0] != '#') NoteRunSetting(line);
}

void HandleVolumeKeys() {
  const int music = (KeyHit(VK_F6) > 0 ? VOLUME_STEP : 0) - (KeyHit(VK_F5) > 0 ? VOLUME_STEP : 0);
  const int effects = (KeyHit(VK_F8) > 0 ? VOLUME_STEP : 0) - (KeyHit(VK_F7) > 0 ? VOLUME_STEP : 0);
  if (music == 0 && effects == 0) return;
  auto step = [](int v, int by) { return v + by < 0 ? 0 : v + by > 100 ? 100 : v + by; };
  gSettings.musicVolume = step(gSettings.musicVolume, music);
  gSettings.effectsVolume = step(gSettings.effectsVolume, effects);
  ApplyVolumes();
  SaveSettings();
}
