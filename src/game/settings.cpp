#include "game/settings.h"

#include "game/palette.h"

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
  s.fullScreen = FULL_SCREEN_ASK;
  s.sharpScaling = 0;
  s.calmFlashing = 0;
  s.colourPreset = PRESET_STANDARD;
  s.ownerMarks = MARKS_AUTO;
  s.gameSpeed = 100;
  s.noDamage = 0;
  s.startLives = START_LIVES;
  s.ghosts = 1;
  s.inputDisplay = 0;
  s.splitTimer = 0;
  return s;
}

Settings gSettings = DefaultSettings();

namespace {

constexpr int MAX_FILE = 8192;
std::string gPath;  // the settings file in use; empty: none
// What the file holds, and the settings as this run began (the flags over
// the file): a change made in the game is saved over the file's own values,
// so a flag given for one run never reaches the file.
Settings gFile = DefaultSettings();
Settings gBase = DefaultSettings();

template <typename T>
void TakeChange(T& file, T& base, const T& now) {
  if (std::memcmp(&base, &now, sizeof now) == 0) return;
  file = now;
  base = now;
}

void TakeChanges(Settings& file, Settings& base, const Settings& now) {
  TakeChange(file.musicVolume, base.musicVolume, now.musicVolume);
  TakeChange(file.effectsVolume, base.effectsVolume, now.effectsVolume);
  TakeChange(file.keys[0], base.keys[0], now.keys[0]);
  TakeChange(file.keys[1], base.keys[1], now.keys[1]);
  TakeChange(file.fullScreen, base.fullScreen, now.fullScreen);
  TakeChange(file.sharpScaling, base.sharpScaling, now.sharpScaling);
  TakeChange(file.calmFlashing, base.calmFlashing, now.calmFlashing);
  TakeChange(file.colourPreset, base.colourPreset, now.colourPreset);
  TakeChange(file.ownerMarks, base.ownerMarks, now.ownerMarks);
  TakeChange(file.gameSpeed, base.gameSpeed, now.gameSpeed);
  TakeChange(file.noDamage, base.noDamage, now.noDamage);
  TakeChange(file.startLives, base.startLives, now.startLives);
  TakeChange(file.ghosts, base.ghosts, now.ghosts);
  TakeChange(file.inputDisplay, base.inputDisplay, now.inputDisplay);
  TakeChange(file.splitTimer, base.splitTimer, now.splitTimer);
}

// `what` is the user's text: cut short in the message.
void Fail(char* error, int size, const char* fmt, const char* what) {
  if (error && size > 0) std::snprintf(error, static_cast<size_t>(size), fmt, Shown(what ? what : "").c_str());
}


bool ParseVolume(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The number must take up the whole text: "50%" stops at the percent sign and is refused, as is
  // empty text. A number too big for long comes back from strtol as its limit and fails the range
  // test.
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
    if (ReservedKey(key)) {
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

// The casts matter: isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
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
  // An oversized file returns true with tooBig set and text untouched, so that LoadSettings
  // handles it as damaged and not as missing.
  if (size > MAX_FILE) {
    tooBig = true;
    return true;
  }
  const int file = ReadFile(path);
  if (!file) return false;
  text.assign(static_cast<size_t>(size), '\0');
  const int got = ReadBytes(file, text.data(), static_cast<int>(size));
  CloseFile(file);
  // Cuts the text to the bytes really read, so a short read leaves no zero bytes at the end.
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

bool ParseOnOff(const std::string& text, int& out) {
  if (text != "on" && text != "off") return false;
  out = text == "on" ? 1 : 0;
  return true;
}

bool ParseWhole(const std::string& text, int low, int high, int step, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high || (v - low) % step != 0) return false;
  out = static_cast<int>(v);
  return true;
}

const char* const kFullScreenNames[] = {"ask", "on", "off"};
const char* const kMarksNames[] = {"auto", "on", "off"};

// One of three names: its place in `names`.
bool ParseChoice(const std::string& text, const char* const (&names)[3], int& out) {
  for (int i = 0; i < 3; ++i)
    if (text == names[i]) {
      out = i;
      return true;
    }
  return false;
}

}  // namespace

// F2 opens the options from the title and the pause.
bool ReservedKey(int key) {
  return key == VK_ESCAPE || key == 'P' || key == VK_F1 || key == VK_F2 || (key >= VK_F5 && key <= VK_F8);
}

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
  } else if (name == "full-screen") {
    if (!ParseChoice(value, kFullScreenNames, next.fullScreen)) {
      Fail(error, errorSize, "full-screen is ask, on or off, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "scaling") {
    if (value != "smooth" && value != "sharp") {
      Fail(error, errorSize, "scaling is smooth or sharp, not \"%s\"", value.c_str());
      return false;
    }
    next.sharpScaling = value == "sharp" ? 1 : 0;
  } else if (name == "colours") {
    const int preset = PresetFromName(value.c_str());
    if (preset < 0) {
      Fail(error, errorSize, "colours are standard, okabe-ito or contrast, not \"%s\"", value.c_str());
      return false;
    }
    next.colourPreset = preset;
  } else if (name == "owner-marks") {
    if (!ParseChoice(value, kMarksNames, next.ownerMarks)) {
      Fail(error, errorSize, "owner-marks is auto, on or off, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "calm-flashing" || name == "no-damage") {
    if (!ParseOnOff(value, name == "no-damage" ? next.noDamage : next.calmFlashing)) {
      Fail(error, errorSize, "on or off, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "game-speed") {
    if (!ParseWhole(value, GAME_SPEED_MIN, 100, GAME_SPEED_STEP, next.gameSpeed)) {
      Fail(error, errorSize, "the game speed is 50, 60, 70, 80, 90 or 100, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "lives") {
    if (!ParseWhole(value, START_LIVES, MAX_START_LIVES, 1, next.startLives)) {
      Fail(error, errorSize, "the lives at the start are 3 to 9, not \"%s\"", value.c_str());
      return false;
    }
  } else if (name == "ghosts" || name == "input-display" || name == "split-timer") {
    if (value != "on" && value != "off") {
      Fail(error, errorSize, "on or off, not \"%s\"", value.c_str());
      return false;
    }
    (name == "ghosts" ? next.ghosts : name == "split-timer" ? next.splitTimer : next.inputDisplay) = value == "on";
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
      "# Everything here is also on the options screen (F2 on the title or in the pause).\n"
      "# Volumes in percent, 0-100 (in the game: F5 / F6 music down / up, F7 / F8 effects).\n"
      "# Keys: left right up down jump jump, by name (Left Right Up Down RCtrl RShift LCtrl\n"
      "# LShift LAlt RAlt Space Enter Tab Backspace F3 F4 F9-F12, letters A-Z) or by code.\n"
      "# full-screen: ask (the question at start-up), on or off. calm-flashing: on or off.\n"
      "# scaling: smooth (fills the window) or sharp (whole pixels only, letterboxed).\n"
      "# colours: standard, okabe-ito or contrast (both safe for colour-blind players).\n"
      "# owner-marks: auto (with a colour-blind-safe preset), on or off.\n"
      "# Assists, for every new game: game-speed 50-100 in steps of 10 (the same game, shown\n"
      "# slower), no-damage on or off, lives at the start 3-9.\n"
      "music-volume = %d\n"
      "effects-volume = %d\n"
      "keys-a = %s\n"
      "keys-b = %s\n"
      "full-screen = %s\n"
      "scaling = %s\n"
      "calm-flashing = %s\n"
      "colours = %s\n"
      "owner-marks = %s\n"
      "game-speed = %d\n"
      "no-damage = %s\n"
      "lives = %d\n"
      "# Time attack's ghosts (the best run's players), the input display, and a game's\n"
      "# split timer (each level's time against your best, a table by zone at the end).\n"
      "ghosts = %s\n"
      "input-display = %s\n"
      "split-timer = %s\n",
      s.musicVolume, s.effectsVolume, keys[0], keys[1], kFullScreenNames[s.fullScreen >= 0 && s.fullScreen < 3 ? s.fullScreen : 0],
      s.sharpScaling ? "sharp" : "smooth",
      s.calmFlashing ? "on" : "off", PresetName(s.colourPreset), kMarksNames[s.ownerMarks >= 0 && s.ownerMarks < 3 ? s.ownerMarks : 0],
      s.gameSpeed, s.noDamage ? "on" : "off", s.startLives, s.ghosts ? "on" : "off", s.inputDisplay ? "on" : "off",
      s.splitTimer ? "on" : "off");
  return n < size ? n : size - 1;
}

void ApplyDisplaySettings() { SetSharpScaling(gSettings.sharpScaling != 0); }

// Percent becomes a factor from 0 to 1, so 70 gives 0.7. LoadAssets puts the tunes in the music
// group.
void ApplyVolumes() {
  SetGroupVolume(SOUND_MUSIC, static_cast<float>(gSettings.musicVolume) / 100.0f);
  SetGroupVolume(SOUND_EFFECTS, static_cast<float>(gSettings.effectsVolume) / 100.0f);
}

bool SaveSettings() {
  TakeChanges(gFile, gBase, gSettings);
  if (gPath.empty()) return true;
  char text[4096];
  const int len = FormatSettings(gFile, text, sizeof text);
  const bool ok = ReplaceFile(gPath.c_str(), text, len);
  if (!ok) std::fprintf(stderr, "varko-zeel: cannot write the settings to %s\n", gPath.c_str());
  return ok;
}

void LoadSettings() {
  const RunOptions& options = GetRunOptions();
  gSettings = DefaultSettings();
  gFile = gBase = gSettings;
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
      gFile = gBase = gSettings;  // what the file holds now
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
  gBase = gSettings;
  ApplyVolumes();
  ApplyDisplaySettings();
  // A replay being recorded plays back with the same keys and volumes.
  char text[4096];
  FormatSettings(gSettings, text, sizeof text);
  for (char* line = std::strtok(text, "\n"); line; line = std::strtok(nullptr, "\n"))
    if (line[0] != '#') NoteRunSetting(line);
}

void HandleVolumeKeys() {
  // Opposite keys hit in the same frame cancel out, and several hits of one key still count as one
  // step.
  const int music = (KeyHit(VK_F6) > 0 ? VOLUME_STEP : 0) - (KeyHit(VK_F5) > 0 ? VOLUME_STEP : 0);
  const int effects = (KeyHit(VK_F8) > 0 ? VOLUME_STEP : 0) - (KeyHit(VK_F7) > 0 ? VOLUME_STEP : 0);
  if (music == 0 && effects == 0) return;
  // Clamps to 0-100: 95 goes up to 100, and 5 goes down to 0.
  auto step = [](int v, int by) { return v + by < 0 ? 0 : v + by > 100 ? 100 : v + by; };
  gSettings.musicVolume = step(gSettings.musicVolume, music);
  gSettings.effectsVolume = step(gSettings.effectsVolume, effects);
  ApplyVolumes();
  SaveSettings();
}
