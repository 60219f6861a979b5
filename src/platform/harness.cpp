// Run control: the command line, the start and end of a run, and the
// harness outputs (draw log, sound log, state dumps, screenshot, frame
// times). The flags and formats are relied on by scripts and tools outside
// the game, so they change only together with them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "platform/audio_seam.h"
#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"

namespace vzp {
namespace {

RunOptions gOptions;
bool gStarted = false;
void (*gDumper)(std::FILE*) = nullptr;
void (*gFrameHook)(long) = nullptr;
void (*gPresentPump)() = nullptr;
bool (*gStartCheck)() = nullptr;
std::FILE* gDrawLog = nullptr;
std::FILE* gSoundLog = nullptr;
std::FILE* gFrameTimes = nullptr;
std::FILE* gDumpEvery = nullptr;
std::FILE* gDumpFile = nullptr;  // --dump-state without --dump-every, written at the end
std::FILE* gShotFile = nullptr;  // --screenshot, written at the end
long gLastDumpedFrame = -1;

const char* const kUsage =
    "Usage: varko-zeel [options]\n"
    "\n"
    "Plays Varko Zeel in a window. With --headless it runs without a window or\n"
    "sound device on a virtual clock, for tests and scripted runs.\n"
    "\n"
    "  --headless            no window, no sound device, virtual clock\n"
    "  --data DIR            working folder holding Data/ and the save file\n"
    "  --assets DIR          read pictures and sounds from DIR/Data/ first (an\n"
    "                        installed game; the working folder keeps the rest)\n"
    "  --settings FILE       settings file (default settings.txt in the working\n"
    "                        folder; headless runs use none unless given)\n"
    "  --music-volume N      music volume, 0-100 (this run only)\n"
    "  --effects-volume N    effects volume, 0-100 (this run only)\n"
    "  --keys-a KEYS         keyboard set A: left,right,up,down,jump,jump\n"
    "  --keys-b KEYS         keyboard set B, the same way (this run only)\n"
    "  --full-screen ask|on|off  the start-up's full-screen question (this run only)\n"
    "  --calm-flashing on|off    nothing flickers (this run only)\n"
    "  --scaling smooth|sharp  sharp: whole pixels only, letterboxed (this run only)\n"
    "  --colours NAME        standard, okabe-ito or contrast (this run only)\n"
    "  --owner-marks auto|on|off  a shape per player (this run only)\n"
    "  --game-speed N        assist: 50-100 percent in steps of 10, the same game\n"
    "                        shown slower (this run only)\n"
    "  --no-damage on|off    assist: nothing hurts, a fall costs no life (this run only)\n"
    "  --lives N             assist: lives at the start, 3-9 (this run only)\n"
    "  --record FILE         write a replay of the game as played\n"
    "  --replay FILE         play a replay back (with --headless: without a window)\n"
    "  --verify RUN          play a time-attack run again, headless and at full\n"
    "                        speed, and say whether it is as recorded (status 0;\n"
    "                        1 when it is not, 2 when it cannot be read)\n"
    "  --seed N              seed the random generator with N\n"
    "  --answers LIST        answers to the start-up questions: yes,no,cancel,...\n"
    "  --script FILE         scripted input, one event a line\n"
    "  --frames N            end the run after the N-th frame\n"
    "  --level L             start a new game at level L (with --players)\n"
    "  --players K           players joined for --level\n"
    "  --time-attack         with --level: a time-attack run of that level\n"
    "  --joysticks N         virtual joysticks\n"
    "  --dump-state FILE     game state as JSON at the end of the run\n"
    "  --dump-every N        with --dump-state: one line every N frames\n"
    "  --screenshot FILE     the last frame as a PNG\n"
    "  --draw-log FILE       every drawing call, one a line\n"
    "  --sound-log FILE      every sound call, one a line\n"
    "  --log-frames A-B      log only frames A to B\n"
    "  --audio-out FILE      the mixed sound as a 16-bit WAV\n"
    "  --mix-stats FILE      with --audio-out: what the mixer's limiter did\n"
    "  --frame-times FILE    when each frame was shown (microseconds)\n"
    "  --sync-test N         with --level: play on random input, stepping the last\n"
    "                        N frames (1-8) again at every frame, and fail unless\n"
    "                        every frame's state is as in a straight run\n"
    "  --host [PORT]         open an online session (UDP port, default 27960)\n"
    "  --join HOST[:PORT]    join the online session at HOST\n"
    "  --computers N         the host starts with --level once N computers (2-4)\n"
    "                        have joined; each brings its own --players\n"
    "  --input-delay N       frames (0-4, default 2) before a key counts online\n"
    "  --hash-log FILE       online and in the sync test: every confirmed frame's\n"
    "                        state hash, one a line\n"
    "  --input-log FILE      online: every confirmed frame's inputs, one a line\n"
    "  --inputs FILE         the sync test plays an --input-log instead of random\n"
    "                        input\n"
    "  --dump-screen         state dumps hold the screen state (which screen is\n"
    "                        up, its fades and timers) too\n"
    "  --flash-check FILE    measure the flashing of every frame shown; the figures\n"
    "                        go to FILE when the run ends\n"
    "  --check-ranges        check every game table after every frame and fail\n"
    "                        on a value out of range or an allocation during play\n"
    "  --help, --version\n";

bool ParseLong(const char* text, long long min, long long max, long long& out) {
  return ParseWholeNumber(text, min, max, out);
}

// Turns a comma-separated list into 1, 0 and -1 in asking order, the same values AskYesNoCancel
// tells apart. An empty text gives an empty list and counts as good. On a bad word the answers
// before it are left in out.
bool ParseAnswers(const char* text, std::vector<int>& out) {
  out.clear();
  std::string s = text;
  size_t pos = 0;
  // The bound includes s.size() so that an empty word after a last comma is still looked at:
  // "yes," comes back with pos 4 and size 4, finds an empty word and is refused. For "yes,no" pos
  // goes 0, 4, 7 and the loop ends.
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    if (comma == std::string::npos) comma = s.size();
    std::string word = s.substr(pos, comma - pos);
    // tolower is only defined for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "yes" || word == "y")
      out.push_back(1);
    else if (word == "no" || word == "n")
      out.push_back(0);
    else if (word == "cancel" || word == "c")
      out.push_back(-1);
    else if (!(word.empty() && s.empty()))
      return false;
    pos = comma + 1;
  }
  return true;
}

// Never returns null: on failure the process exits with status 2 on the spot, without going
// through EndRun. An existing file is emptied as soon as it is opened, even if the run later
// writes nothing to it.
std::FILE* OpenOutput(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(2);
  }
  return f;
}

// Closes an output; false (with a message) when anything written to it was
// lost. Only ever writes into the file: nothing is deleted or replaced.
bool CloseOutput(std::FILE*& f, const std::string& path) {
  if (!f) return true;
  // Cleared so that the message below cannot quote an unrelated older error. If only the stream's
  // error flag is set, from a write that failed earlier, errno may stay 0 and the plain "write
  // failed" is printed.
  errno = 0;
  // Flushing pushes out what is still buffered, so a full disk shows up here. The fclose on the
  // next step stands before the && so that the file is closed even when the flush failed.
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  ok = std::fclose(f) == 0 && ok;
  // f is the caller's own variable: clearing it makes a second close harmless, and the log
  // functions see that the log is gone.
  f = nullptr;
  if (!ok)
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "write failed");
  return ok;
}

// Both ends of the range count. The frame passed in is the number of frames already shown, so
// calls made before the first Present belong to frame 0, and Present logs itself before it raises
// the count.
bool FrameLogged(long frame) {
  return gOptions.logFrom < 0 || (frame >= gOptions.logFrom && frame <= gOptions.logTo);
}

// Writes one JSON object without a newline; callers that write one object a line add it
// themselves. Until the game registers a dumper, only the frame and the clock are written.
void WriteDump(std::FILE* f) {
  if (gDumper)
    gDumper(f);
  else
    std::fprintf(f, "{\"frame\":%ld,\"millisecs\":%d}", PresentCount(), MilliSecs());
}

// FNV-1a over the state as --dump-state writes it (the game's state only,
// whatever the run dumps): what a replay's end line holds.
uint64_t StateHash() {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  if (!f) return 0;
  const bool screen = gOptions.dumpScreen;
  gOptions.dumpScreen = false;
  WriteDump(f);
  gOptions.dumpScreen = screen;
  std::fclose(f);
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ull;
  std::free(text);
  return h;
}

}  // namespace

void WriteStateDump(std::FILE* f) { WriteDump(f); }

bool gDrawLogActive = false;
void UpdateDrawLogActive() { gDrawLogActive = gDrawLog && FrameLogged(PresentCount()); }

void DrawLog(const char* fmt, ...) {
  if (!gDrawLog) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(gDrawLog, fmt, ap);
  va_end(ap);
  std::fputc('\n', gDrawLog);
}

// Reads "A-B", or a single number as a range of one frame: "7" gives 7 to 7. from and to are
// changed only when the whole text is good.
bool ParseFrameRange(const char* text, long& from, long& to) {
  if (!text) return false;
  const char* dash = std::strchr(text, '-');
  if (!dash) {
    long long v;
    // The upper limit keeps the value within a long of 32 bits, so the cast below loses nothing.
    if (!ParseLong(text, 0, 2147483647L, v)) return false;
    from = to = static_cast<long>(v);
    return true;
  }
  // Cut at the first dash, so "10-20" gives "10" and "20". "-5" leaves the first part empty and
  // "10--5" makes the second negative; ParseLong refuses both. "20-10" fails because the end comes
  // before the start.
  std::string a(text, dash), b(dash + 1);
  long long va, vb;
  if (!ParseLong(a.c_str(), 0, 2147483647L, va) || !ParseLong(b.c_str(), 0, 2147483647L, vb) || vb < va)
    return false;
  from = static_cast<long>(va);
  to = static_cast<long>(vb);
  return true;
}

bool HarnessKeepsLastFrame() { return gShotFile != nullptr; }

// Called by Present once the frame is shown and the clock has moved on.
void HarnessAfterPresent(long frame) {
  if (gFrameTimes) std::fprintf(gFrameTimes, "%ld %lld\n", frame, static_cast<long long>(ClockMicros()));
  if (gDumpEvery && gOptions.dumpEvery > 0 && frame % gOptions.dumpEvery == 0) {
    WriteDump(gDumpEvery);
    std::fputc('\n', gDumpEvery);
    gLastDumpedFrame = frame;
  }
  if (gPresentPump) gPresentPump();
  if (gFrameHook) gFrameHook(frame);
  if (gOptions.frames >= 0 && frame >= gOptions.frames) EndRun(0);
  // A replay that should have ended during the frame before has gone its
  // own way: it ends, and says so.
  const long end = ReplayEndFrames();
  if (end >= 0 && frame > end) EndRun(0);
}

}  // namespace vzp

using namespace vzp;

// 64 bits wherever the game runs (a browser's long has 32).
bool ParseWholeNumber(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || *end || v < min || v > max) return false;
  out = v;
  return true;
}

std::string Shown(const std::string& value) {
  constexpr size_t kMost = 80;
  return value.size() <= kMost ? value : value.substr(0, kMost) + "...";
}

void SoundLog(const char* fmt, ...) {
  // Unlike DrawLog, this checks the frame range itself, so callers need not ask first. Each line
  // starts with the frame count and the clock in milliseconds, which draw log lines do not carry.
  if (!gSoundLog || !FrameLogged(PresentCount())) return;
  std::fprintf(gSoundLog, "%ld %d ", PresentCount(), MilliSecs());
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(gSoundLog, fmt, ap);
  va_end(ap);
  std::fputc('\n', gSoundLog);
}

int ParseCommandLine(int argc, char** argv, RunOptions& out) {
  out = RunOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool haveValue = false;
    const size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      haveValue = true;
    }
    auto takesValue = [&](const char*) {
      if (haveValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto bad = [&](const char* why) {
      std::fprintf(stderr, "varko-zeel: %s %s (see --help)\n", Shown(arg).c_str(), why);
      return 2;
    };
    long long n = 0;
    static const char* const kBare[] = {"--help", "-h", "--version", "--headless", "--check-ranges",
                                        "--dump-screen", "--time-attack"};
    for (const char* flag : kBare)
      if (haveValue && arg == flag) return bad("takes no value");
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    } else if (arg == "--version") {
      std::printf("Varko Zeel %s\n", VZ_VERSION);
      return 1;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--data") {
      if (!takesValue("DIR") || value.empty()) return bad("needs a folder");
      out.dataDir = value;
    } else if (arg == "--assets") {
      if (!takesValue("DIR") || value.empty()) return bad("needs a folder");
      out.assetsDir = value;
    } else if (arg == "--settings") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.settingsFile = value;
    } else if (arg == "--music-volume" || arg == "--effects-volume" || arg == "--keys-a" || arg == "--keys-b" ||
               arg == "--full-screen" || arg == "--calm-flashing" || arg == "--game-speed" || arg == "--no-damage" ||
               arg == "--lives" || arg == "--colours" || arg == "--owner-marks" || arg == "--scaling") {
      // Checked by the game, which knows the settings; a line of the file.
      if (!takesValue("VALUE") || value.empty()) return bad("needs a value");
      for (char& c : value)
        if (c == ',') c = ' ';
      out.settings.push_back(arg.substr(2) + " = " + value);
    } else if (arg == "--record" || arg == "--replay") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      (arg == "--record" ? out.recordFile : out.replayFile) = value;
    } else if (arg == "--verify") {
      if (!takesValue("RUN") || value.empty()) return bad("needs a recorded run");
      out.verifyFile = value;
      out.headless = true;
    } else if (arg == "--seed") {
      if (!takesValue("N") || !ParseLong(value.c_str(), kSeedMin, kSeedMax, n))
        return bad("needs a whole number");
      out.haveSeed = true;
      out.seed = static_cast<uint32_t>(n);
    } else if (arg == "--answers") {
      if (!takesValue("LIST") || !ParseAnswers(value.c_str(), out.answers))
        return bad("needs a list of yes, no and cancel, separated by commas");
    } else if (arg == "--script") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.scriptFile = value;
    } else if (arg == "--frames") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 0, 2147483647L, n)) return bad("needs a count of 0 or more");
      out.frames = static_cast<long>(n);
    } else if (arg == "--level") {
      if (!takesValue("L") || !ParseLong(value.c_str(), 1, 61, n)) return bad("needs a level from 1 to 61");
      out.level = static_cast<int>(n);
    } else if (arg == "--players") {
      if (!takesValue("K") || !ParseLong(value.c_str(), 1, 4, n)) return bad("needs 1 to 4 players");
      out.players = static_cast<int>(n);
    } else if (arg == "--joysticks") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 0, MAX_PADS, n)) return bad("needs 0 to 8 joysticks");
      out.joysticks = static_cast<int>(n);
    } else if (arg == "--dump-state") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.dumpState = value;
    } else if (arg == "--dump-every") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 1, 2147483647L, n)) return bad("needs a count of 1 or more");
      out.dumpEvery = static_cast<int>(n);
    } else if (arg == "--screenshot") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.screenshot = value;
    } else if (arg == "--draw-log") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.drawLog = value;
    } else if (arg == "--sound-log") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.soundLog = value;
    } else if (arg == "--log-frames") {
      if (!takesValue("A-B") || !ParseFrameRange(value.c_str(), out.logFrom, out.logTo))
        return bad("needs a frame range A-B");
    } else if (arg == "--audio-out") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.audioOut = value;
    } else if (arg == "--flash-check") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.flashCheck = value;
    } else if (arg == "--time-attack") {
      out.timeAttack = true;
    } else if (arg == "--mix-stats") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.mixStats = value;
    } else if (arg == "--check-ranges") {
      out.checkRanges = true;
    } else if (arg == "--sync-test") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 0, 8, n)) return bad("needs 0 to 8 frames");
      out.syncTest = static_cast<int>(n);
    } else if (arg == "--host") {
      out.host = true;
      // The port is optional: a number right after the flag is taken for it.
      if (!haveValue && i + 1 < argc && ParseLong(argv[i + 1], 1, 65535, n)) {
        ++i;
        haveValue = true;
        value = argv[i];
      }
      if (haveValue) {
        if (!ParseLong(value.c_str(), 1, 65535, n)) return bad("needs a port from 1 to 65535");
        out.port = static_cast<int>(n);
      }
    } else if (arg == "--join") {
      if (!takesValue("HOST") || value.empty()) return bad("needs the host's address");
      const size_t colon = value.rfind(':');
      // A bare IPv6 address has colons of its own; [addr]:port names a port.
      if (colon != std::string::npos && value.find(':') == colon) {
        if (!ParseLong(value.c_str() + colon + 1, 1, 65535, n)) return bad("needs a port from 1 to 65535");
        out.port = static_cast<int>(n);
        value = value.substr(0, colon);
      }
      if (value.empty()) return bad("needs the host's address");
      out.join = value;
    } else if (arg == "--computers") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 2, 4, n)) return bad("needs 2 to 4 computers");
      out.computers = static_cast<int>(n);
    } else if (arg == "--hash-log" || arg == "--input-log" || arg == "--inputs") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      (arg == "--hash-log" ? out.hashLog : arg == "--input-log" ? out.inputLog : out.inputsFile) = value;
    } else if (arg == "--input-delay") {
      if (!takesValue("N") || !ParseLong(value.c_str(), 0, 4, n)) return bad("needs 0 to 4 frames");
      out.inputDelay = static_cast<int>(n);
    } else if (arg == "--dump-screen") {
      out.dumpScreen = true;
    } else if (arg == "--frame-times") {
      if (!takesValue("FILE") || value.empty()) return bad("needs a file");
      out.frameTimes = value;
    } else {
      std::fprintf(stderr, "varko-zeel: unknown option %s (see --help)\n", Shown(argv[i]).c_str());
      return 2;
    }
  }
  if (!out.replayFile.empty() && !out.scriptFile.empty()) {
    std::fprintf(stderr, "varko-zeel: --replay and --script cannot go together\n");
    return 2;
  }
  if (out.timeAttack && out.level == 0) {
    std::fprintf(stderr, "varko-zeel: --time-attack needs --level L (and --players K)\n");
    return 2;
  }
  if (out.host && !out.join.empty()) {
    std::fprintf(stderr, "varko-zeel: --host and --join cannot go together\n");
    return 2;
  }
  if (out.syncTest >= 0 && (out.level == 0 || out.host || !out.join.empty())) {
    std::fprintf(stderr, "varko-zeel: --sync-test needs --level and no session\n");
    return 2;
  }
  if (out.dumpEvery > 0 && out.dumpState.empty()) {
    std::fprintf(stderr, "varko-zeel: --dump-every needs --dump-state FILE\n");
    return 2;
  }
  return 0;
}

void SetUpMemory() {
#ifdef __GLIBC__
  // The start-up's loading threads would grow their heaps in many small
  // steps, and each step holds the address space's lock that every thread's
  // mapping waits for (the window's first frame too): large steps instead.
  // Address space only; pages still count once written.
  mallopt(M_TOP_PAD, 32 << 20);
  // One heap for every thread: each further one reserves 64 to 128 MB of
  // address space, which a game run under a limit cannot spare. The loading
  // threads allocate little but their large buffers, which are mapped on
  // their own anyway.
  mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {

// Descriptors 0-2 closed at start (`2>&-`) would be taken by the first
// files opened, and warnings would land in an output file.
void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got >= 0 && got != fd) close(got);  // (cannot happen: the lowest free one is taken)
  }
}

// Whether two paths name one file: the same file on the disk, or the same
// name for one not made yet.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

// A file read and written in one run, or written twice, would be lost
// (an output is emptied when it opens): refused before anything is opened.
bool OutputsApart(const RunOptions& o) {
  const std::pair<const char*, const std::string*> inputs[] = {
      {"--replay", &o.replayFile}, {"--script", &o.scriptFile}, {"--settings", &o.settingsFile},
      {"--verify", &o.verifyFile}};
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--record", &o.recordFile},    {"--dump-state", &o.dumpState}, {"--screenshot", &o.screenshot},
      {"--draw-log", &o.drawLog},     {"--sound-log", &o.soundLog},   {"--audio-out", &o.audioOut},
      {"--frame-times", &o.frameTimes}};
  for (size_t i = 0; i < std::size(outputs); ++i) {
    for (const auto& in : inputs)
      if (SameFile(*in.second, *outputs[i].second)) {
        std::fprintf(stderr, "varko-zeel: %s and %s name the same file (%s): it would be lost\n", in.first,
                     outputs[i].first, Shown(*in.second).c_str());
        return false;
      }
    for (size_t j = i + 1; j < std::size(outputs); ++j)
      if (SameFile(*outputs[i].second, *outputs[j].second)) {
        std::fprintf(stderr, "varko-zeel: %s and %s name the same file (%s)\n", outputs[i].first,
                     outputs[j].first, Shown(*outputs[i].second).c_str());
        return false;
      }
  }
  return true;
}

}  // namespace

void PlatformStart(const RunOptions& options) {
  OpenStandardDescriptors();
  gOptions = options;
  gStarted = true;
  SetUpMemory();
  // Over a file-size limit a write fails (and says so) instead of ending the
  // game on the spot with a half-written file.
  signal(SIGXFSZ, SIG_IGN);
  // Relative paths, the data folder's included, are taken from where the
  // process started, so that a second start (tests) finds the same places.
  static std::string base;
  if (base.empty()) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) base = cwd;
  }
  auto absolute = [&](std::string& p) {
    if (!p.empty() && p[0] != '/' && !base.empty()) p = base + "/" + p;
  };
  absolute(gOptions.scriptFile);
  absolute(gOptions.dumpState);
  absolute(gOptions.screenshot);
  absolute(gOptions.flashCheck);
  absolute(gOptions.drawLog);
  absolute(gOptions.soundLog);
  absolute(gOptions.audioOut);
  absolute(gOptions.mixStats);
  absolute(gOptions.frameTimes);
  absolute(gOptions.assetsDir);
  absolute(gOptions.settingsFile);
  absolute(gOptions.recordFile);
  absolute(gOptions.replayFile);
  absolute(gOptions.verifyFile);
  absolute(gOptions.hashLog);
  absolute(gOptions.inputLog);
  absolute(gOptions.inputsFile);
  if (!OutputsApart(gOptions)) std::exit(2);
  if (!gOptions.settingsFile.empty() && FileType(gOptions.settingsFile.c_str()) == 2) {
    std::fprintf(stderr, "varko-zeel: --settings %s is a folder, not a file\n", Shown(gOptions.settingsFile).c_str());
    std::exit(2);
  }
  if (!PrepareReplay(gOptions)) std::exit(2);
  // A recorded game needs its seed written down: one from the clock.
  if (!gOptions.recordFile.empty() && !gOptions.haveSeed) {
    gOptions.haveSeed = true;
    gOptions.seed = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
  }
  // An installed game started as it is (from the menu, or by its name in
  // any folder) reads the install and keeps the player's files in the
  // player's folder; --data or --assets say otherwise.
  if (gOptions.dataDir.empty() && gOptions.assetsDir.empty()) {
    const std::string installed = InstalledDataDir();
    if (!installed.empty()) {
      const std::string player = PlayerDir();
      if (player.empty()) {
        std::fprintf(stderr, "varko-zeel: cannot tell where to keep the save: HOME is not set; "
                             "name a folder with --data DIR\n");
        std::exit(2);
      }
      // The unlock marker is written into Data/Graphics there.
      if (!MakeFolders(player + "/Data/Graphics")) {
        std::fprintf(stderr, "varko-zeel: cannot make the folder %s: %s; name another with --data DIR\n",
                     player.c_str(), std::strerror(errno));
        std::exit(2);
      }
      gOptions.assetsDir = installed;
      gOptions.dataDir = player;
    }
  }
  AssetsDir() = gOptions.assetsDir;
  std::string data = gOptions.dataDir;
  absolute(data);
  if (!data.empty() && chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "varko-zeel: cannot use data folder %s: %s\n", gOptions.dataDir.c_str(),
                 std::strerror(errno));
    std::exit(2);
  }
  if (gStartCheck && !gStartCheck()) std::exit(2);
  for (std::FILE** f : {&gDrawLog, &gSoundLog, &gFrameTimes, &gDumpEvery, &gDumpFile, &gShotFile}) {
    if (*f) std::fclose(*f);
    *f = nullptr;
  }
  gLastDumpedFrame = -1;
  // Every output is opened now, so that a path that cannot be written ends
  // the run before it starts rather than after it.
  if (!gOptions.drawLog.empty()) gDrawLog = OpenOutput(gOptions.drawLog);
  UpdateDrawLogActive();
  if (!gOptions.soundLog.empty()) gSoundLog = OpenOutput(gOptions.soundLog);
  if (!gOptions.frameTimes.empty()) gFrameTimes = OpenOutput(gOptions.frameTimes);
  if (!gOptions.dumpState.empty()) (gOptions.dumpEvery > 0 ? gDumpEvery : gDumpFile) = OpenOutput(gOptions.dumpState);
  if (!gOptions.screenshot.empty()) gShotFile = OpenOutput(gOptions.screenshot);
  SetVirtualJoystickCount(gOptions.joysticks);
  CatchEndSignals();
  UseBackend(ChooseBackend(gOptions.headless));
  RecorderFinish();
  RecorderStart(gOptions);
  // A game recorded or replayed in a window reads the time in frames, as
  // headless runs do, so that the one plays exactly like the other.
  UseFrameClock(!gOptions.headless && (!gOptions.recordFile.empty() || Replaying()));
  StartClock();
  ActiveBackend().start(gOptions);
}

const RunOptions& GetRunOptions() { return gOptions; }

const char* GameVersion() { return VZ_VERSION; }

void SetStateDumper(void (*writeJson)(std::FILE* out)) { gDumper = writeJson; }
void SetFrameHook(void (*hook)(long frame)) { gFrameHook = hook; }
void SetPresentPump(void (*pump)()) { gPresentPump = pump; }
void SetFrameLimit(long frames) { gOptions.frames = frames; }
void SetStartCheck(bool (*check)()) { gStartCheck = check; }

void EndRun(int status) {
  bool written = true;
  if (gDumpEvery) {
    if (gLastDumpedFrame != PresentCount()) {
      WriteDump(gDumpEvery);
      std::fputc('\n', gDumpEvery);
    }
    written = CloseOutput(gDumpEvery, gOptions.dumpState) && written;
  }
  if (gDumpFile) {
    WriteDump(gDumpFile);
    written = CloseOutput(gDumpFile, gOptions.dumpState) && written;
  }
  if (gShotFile) {
    if (!FramePixels())
      std::fprintf(stderr, "varko-zeel: no screenshot: the display was never opened\n");
    else
      written = WritePngTo(gShotFile, FramePixels(), DisplayWidth(), DisplayHeight()) && written;
    written = CloseOutput(gShotFile, gOptions.screenshot) && written;
  }
  written = CloseOutput(gDrawLog, gOptions.drawLog) && written;
  UpdateDrawLogActive();
  written = CloseOutput(gSoundLog, gOptions.soundLog) && written;
  written = CloseOutput(gFrameTimes, gOptions.frameTimes) && written;
  written = AudioFinish() && written;
  const bool checked = Recording() || Replaying();
  const uint64_t hash = checked ? StateHash() : 0;
  written = RecorderFinish(PresentCount(), hash) && written;
  if (!ReplayEndedAsRecorded(PresentCount(), hash) && status == 0) status = 3;
  ActiveBackend().stop();
  std::fflush(stdout);
  // Whoever reads the outputs must not take a run that lost some for whole.
  if (!written && status == 0) status = 2;
  std::exit(status);
}
