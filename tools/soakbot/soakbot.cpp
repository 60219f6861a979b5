// soakbot: writes a seeded random-input script for the headless harness,
// four players at once, for soak runs of many levels.
//
//   soakbot --seed S --frames N [--out FILE]
//
// The bot cannot see the game, so everything it does has to be harmless in
// every screen it may land on:
// - Each player's device is worked on its own: keyboard set A (arrows, right
//   Ctrl/Shift), set B (W A S D, Space/left Alt), joystick ports 0 and 1
//   (axes anywhere in -1..1, exactly on the half-way mark too; buttons 0-3).
//   Directions and jumps are held for random times, tapped, or let go.
// - Now and then a global event: the cheat toggle (left Shift + left Ctrl +
//   F11), F11 (level complete while cheating), F9/F10 (level number), F12
//   held across a level start, P pauses of random length (ended by P or
//   Escape), Alt+Enter, a stray key, and a quit with Escape.
// - A quit lands on the title screen, and so do game over and the credits,
//   which the bot cannot predict: every few thousand frames it joins four
//   players and starts (jump on each device, then player one's jump again),
//   which is only a few jumps during play.
// - Escape is the one key that can end the run: on the title screen with
//   nobody joined it quits the game. The bot presses right Ctrl well before
//   each Escape, so a title screen that is already showing has player one
//   joined and Escape only sends the players away. A title screen that
//   opens in between can still quit; the soak script then starts another
//   run, so the frames still add up.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Rng {
  uint64_t s;
  uint64_t Next() {
    // splitmix64: small, fast and the same everywhere.
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  long Range(long lo, long hi) { return lo + static_cast<long>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(int percent) { return Range(0, 99) < percent; }
};

struct Event {
  long frame;
  long order;  // keeps the order written within one frame
  std::string text;
};

struct Script {
  long frames;
  std::vector<Event> events;
  long order = 0;
  void Add(long frame, const std::string& text) {
    if (frame < 0 || frame > frames) return;
    events.push_back({frame, order++, text});
  }
  void Down(long f, const char* key) { Add(f, std::string("down ") + key); }
  void Up(long f, const char* key) { Add(f, std::string("up ") + key); }
  void Tap(long f, const char* key) { Add(f, std::string("tap ") + key); }
  void Button(long f, int port, int button, bool down) {
    char line[64];
    std::snprintf(line, sizeof line, "button %d %d %s", port, button, down ? "down" : "up");
    Add(f, line);
  }
  void Axis(long f, int port, double x, double y) {
    char line[64];
    std::snprintf(line, sizeof line, "axis %d %.3f %.3f", port, x, y);
    Add(f, line);
  }
};

// Segment lengths: mostly short, sometimes long.
long Hold(Rng& r) {
  const int kind = static_cast<int>(r.Range(0, 9));
  if (kind < 5) return r.Range(1, 20);
  if (kind < 9) return r.Range(20, 150);
  return r.Range(150, 900);
}

struct KeySet {
  const char* left;
  const char* right;
  const char* up;
  const char* down;
  const char* jump[2];
};

// One keyboard player: held directions (one, two or three keys, opposite
// sides too) and jumps on either jump key.
void KeyboardPlayer(Script& s, Rng& r, const KeySet& k) {
  const char* dirs[4] = {k.left, k.right, k.up, k.down};
  bool held[4] = {false, false, false, false};
  for (long f = r.Range(0, 30); f < s.frames; f += Hold(r)) {
    bool want[4] = {false, false, false, false};
    const int pick = static_cast<int>(r.Range(0, 11));
    if (pick <= 1) {
      // let go
    } else if (pick <= 5) {
      want[r.Range(0, 1)] = true;  // run left or right
    } else if (pick <= 7) {
      want[r.Range(0, 1)] = true;  // roll
      want[3] = true;
    } else if (pick == 8) {
      want[r.Range(2, 3)] = true;  // look up or down
    } else if (pick == 9) {
      want[2] = true;
      want[r.Range(0, 1)] = true;
    } else {
      for (bool& w : want) w = r.Chance(50);  // anything, opposite sides too
    }
    for (int i = 0; i < 4; ++i) {
      if (want[i] && !held[i]) s.Down(f, dirs[i]);
      if (!want[i] && held[i]) s.Up(f, dirs[i]);
      held[i] = want[i];
    }
  }
  for (int i = 0; i < 4; ++i)
    if (held[i]) s.Up(s.frames, dirs[i]);
  for (long f = r.Range(0, 60); f < s.frames;) {
    const char* jump = k.jump[r.Chance(70) ? 0 : 1];
    if (r.Chance(30)) {
      s.Tap(f, jump);
      f += 2;
    } else {
      const long hold = r.Range(2, 60);
      s.Down(f, jump);
      s.Up(f + hold, jump);
      f += hold + 1;
    }
    f += r.Chance(20) ? r.Range(100, 600) : r.Range(1, 80);
  }
}

// One joystick player: axes stepped or swept, buttons 0-3.
void JoystickPlayer(Script& s, Rng& r, int port) {
  static const double kValues[] = {-1.0, -0.75, -0.5, -0.3, 0.0, 0.3, 0.5, 0.75, 1.0};
  for (long f = r.Range(0, 30); f < s.frames; f += Hold(r)) {
    double x, y;
    if (r.Chance(70)) {
      x = kValues[r.Range(0, 8)];
      y = r.Chance(60) ? 0.0 : kValues[r.Range(0, 8)];
    } else {
      x = static_cast<double>(r.Range(-1000, 1000)) / 1000.0;
      y = static_cast<double>(r.Range(-1000, 1000)) / 1000.0;
    }
    s.Axis(f, port, x, y);
  }
  s.Axis(s.frames, port, 0.0, 0.0);
  for (long f = r.Range(0, 60); f < s.frames;) {
    const int button = static_cast<int>(r.Chance(60) ? 0 : r.Range(1, 3));
    const long hold = r.Chance(30) ? 1 : r.Range(2, 60);
    s.Button(f, port, button, true);
    s.Button(f + hold, port, button, false);
    f += hold + 1 + (r.Chance(20) ? r.Range(100, 600) : r.Range(1, 80));
  }
}

// Joins players on the title screen and starts; during play these are only
// jumps. Mostly all four; now and then player one alone, whose three lives
// are soon gone once cheating is off, so that games end in game over too.
void Rejoin(Script& s, Rng& r, long f) {
  s.Tap(f, "RCtrl");
  if (r.Chance(70)) {
    s.Tap(f, "Space");
    for (int port = 0; port < 2; ++port) {
      s.Button(f, port, 0, true);
      s.Button(f + 1, port, 0, false);
    }
  }
  s.Tap(f + 8, "RCtrl");
}

// Stray keys: letters, digits, function keys and others the game does not
// use, never Escape (see the top of the file).
const char* StrayKey(Rng& r) {
  static const char* const kKeys[] = {"Q", "E", "Z", "X", "M", "1", "9", "Tab", "Backspace", "F1",
                                      "F5", "Enter", "RAlt", "LAlt", "LCtrl", "LShift", "200", "255"};
  return kKeys[r.Range(0, sizeof kKeys / sizeof kKeys[0] - 1)];
}

// The cheat keys only work while cheat mode is on, and bare F11 presses made
// while it is off pile up and make the next toggle fail (it only clears the
// count). So the bot keeps track of what it believes the mode to be: F9, F10
// and F11 only while it believes cheating is on, which is most of the time
// (the levels go by); stretches without it let the players get hurt, die and
// reach game over. A wrong belief corrects itself at a later toggle.
void GlobalEvents(Script& s, Rng& r) {
  long nextRejoin = r.Range(1500, 4000);
  bool cheatOn = false;
  long nextToggle = r.Range(50, 300);
  auto toggle = [&](long f) {
    s.Down(f, "LShift");
    s.Down(f + 1, "LCtrl");
    s.Tap(f + 3, "F11");
    s.Up(f + 9, "LCtrl");
    s.Up(f + 10, "LShift");
    cheatOn = !cheatOn;
    // On for a long while, off for a shorter one.
    nextToggle = f + (cheatOn ? r.Range(3000, 40000) : r.Range(4000, 30000));
  };
  for (long f = r.Range(100, 400); f < s.frames; f += r.Range(40, 700)) {
    if (f >= nextToggle) {
      toggle(f);
      f += 12;
      continue;
    }
    if (f >= nextRejoin) {
      Rejoin(s, r, f);
      nextRejoin = f + r.Range(1500, 5000);
      f += 20;
      continue;
    }
    const int pick = static_cast<int>(r.Range(0, 99));
    if (pick < 3) {
      toggle(f);  // now and then at random, too
    } else if (pick < 35) {
      if (cheatOn) s.Tap(f, "F11");  // level complete
    } else if (pick < 48) {
      if (!cheatOn) continue;
      const int n = static_cast<int>(r.Chance(80) ? 1 : r.Range(2, 30));
      const char* key = r.Chance(65) ? "F10" : "F9";
      for (int i = 0; i < n; ++i) s.Tap(f + 2 * i, key);
    } else if (pick < 52) {
      // The bonus tile set: F12 held while the next level starts.
      if (!cheatOn) continue;
      const long hold = r.Range(100, 700);
      s.Down(f, "F12");
      s.Tap(f + 2, "F11");
      s.Up(f + hold, "F12");
    } else if (pick < 66) {
      // A pause; keys pressed while paused must do nothing.
      const long length = r.Chance(70) ? r.Range(1, 120) : r.Range(120, 1500);
      s.Tap(f, "P");
      for (int i = static_cast<int>(r.Range(0, 4)); i > 0; --i) s.Tap(f + r.Range(1, length), StrayKey(r));
      if (r.Chance(80)) {
        s.Tap(f + length + 2, "P");
      } else {
        s.Tap(f + length + 2, "RCtrl");
        s.Tap(f + length + 40, "Escape");  // ends the pause, does not quit
      }
      f += length + 40;
    } else if (pick < 69) {
      // Quit the level; the title screen follows the fade.
      s.Tap(f, "RCtrl");
      s.Tap(f + 40, "Escape");
      Rejoin(s, r, f + 40 + r.Range(140, 260));
      nextRejoin = f + 40 + r.Range(600, 1200);
      f += 300;
    } else if (pick < 76) {
      s.Down(f, "LAlt");
      s.Tap(f + 1, "Enter");
      s.Up(f + 3, "LAlt");
    } else if (pick < 88) {
      s.Tap(f, StrayKey(r));
    } else {
      // A quiet stretch with no global event.
      f += r.Range(200, 2500);
    }
  }
}

int Usage() {
  std::fputs("usage: soakbot --seed S --frames N [--out FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  long frames = 0;
  const char* outPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
      outPath = argv[++i];
    } else {
      return Usage();
    }
  }
  if (frames <= 0) return Usage();

  Script s{frames, {}};
  // One stream per source, so that a change in one does not shift the rest.
  Rng global{seed * 0x100000001b3ull + 1};
  Rng players[4] = {{seed * 4 + 11}, {seed * 4 + 12}, {seed * 4 + 13}, {seed * 4 + 14}};
  const KeySet setA = {"Left", "Right", "Up", "Down", {"RCtrl", "RShift"}};
  const KeySet setB = {"A", "D", "W", "S", {"Space", "LAlt"}};
  KeyboardPlayer(s, players[0], setA);
  KeyboardPlayer(s, players[1], setB);
  JoystickPlayer(s, players[2], 0);
  JoystickPlayer(s, players[3], 1);
  GlobalEvents(s, global);

  std::stable_sort(s.events.begin(), s.events.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  std::FILE* out = outPath ? std::fopen(outPath, "w") : stdout;
  if (!out) {
    std::fprintf(stderr, "soakbot: cannot write %s\n", outPath);
    return 1;
  }
  std::fprintf(out, "# soakbot --seed %llu --frames %ld\n", static_cast<unsigned long long>(seed), frames);
  for (const Event& e : s.events) std::fprintf(out, "%ld %s\n", e.frame, e.text.c_str());
  if (out != stdout && std::fclose(out) != 0) {
    std::fprintf(stderr, "soakbot: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}
