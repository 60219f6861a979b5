// The generated sound files: every effect and tune the game loads exists,
// decodes with the game's own loader, is audible, has the length the game's
// timing relies on, and every looping tune joins its end to its start.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "fixture/headless.h"
#include "game/state.h"
#include "platform/harness.h"
#include "platform/platform.h"

namespace {

constexpr int kRate = 44100;
constexpr double kFrameRate = 75.0;  // game frames per second
constexpr int kPeakLimit = 29205;    // -1 dBFS

struct Pcm {
  bool ok = false;
  int rate = 0, channels = 0;
  long long total = 0;        // what the stream header chain claims
  std::vector<int16_t> s;     // interleaved stereo
  size_t frames() const { return s.size() / 2; }
  int L(size_t i) const { return s[2 * i]; }
  int R(size_t i) const { return s[2 * i + 1]; }
};

const std::string kGameDir = VZ_GAME_DIR;

// Decoded once per file; several tests look at the same samples.
const Pcm& Decode(const std::string& rel) {
  static std::map<std::string, Pcm> cache;
  auto it = cache.find(rel);
  if (it != cache.end()) return it->second;
  Pcm& p = cache[rel];
  OggVorbis_File vf;
  if (ov_fopen((kGameDir + "/" + rel).c_str(), &vf) != 0) return p;
  vorbis_info* vi = ov_info(&vf, -1);
  p.rate = vi ? static_cast<int>(vi->rate) : 0;
  p.channels = vi ? vi->channels : 0;
  p.total = ov_pcm_total(&vf, -1);
  char buf[16384];
  int section = 0;
  long got;
  while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
    const int16_t* b = reinterpret_cast<const int16_t*>(buf);
    p.s.insert(p.s.end(), b, b + got / 2);
  }
  p.ok = got == 0 && p.channels == 2;
  ov_clear(&vf);
  return p;
}

double Rms(const Pcm& p, size_t from, size_t count) {
  double sum = 0;
  size_t n = 0;
  const int16_t* s = p.s.data();
  for (size_t i = from, end = std::min(from + count, p.frames()); i < end; ++i, ++n)
    sum += 0.5 * (double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1]);
  return n ? std::sqrt(sum / n) : 0.0;
}

double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9) / 32768.0); }

struct SoundFile {
  std::string path;
  int loop;
};

// The sound table in loading order, as the game loads it.
const std::vector<SoundFile> kEffects = {
    {"Data/Sound/start.ogg", 0},  {"Data/Sound/spring.ogg", 0}, {"Data/Sound/spin.ogg", 0},
    {"Data/Sound/spike.ogg", 0},  {"Data/Sound/slide.ogg", 0},  {"Data/Sound/shoot.ogg", 0},
    {"Data/Sound/ringout.ogg", 0}, {"Data/Sound/ring.ogg", 0},  {"Data/Sound/return.ogg", 0},
    {"Data/Sound/pop.ogg", 0},    {"Data/Sound/jump.ogg", 0},   {"Data/Sound/defeat.ogg", 0},
    {"Data/Sound/allrings.ogg", 0}, {"Data/Sound/1up.ogg", 0},  {"Data/Sound/appear.ogg", 0},
    {"Data/Sound/bosshit.ogg", 0}};
const std::vector<std::string> kZones = {"ombrel", "tasset", "wendle", "corvant", "lumiel", "grisk", "final"};
const std::vector<SoundFile> kOther = {{"Data/Music/morbax.ogg", 1},
                                       {"Data/Music/finish.ogg", 0},
                                       {"Data/Music/glintra.ogg", 0},
                                       {"Data/Music/gameover.ogg", 0},
                                       {"Data/Music/credits.ogg", 0}};

std::vector<SoundFile> AllFiles() {
  std::vector<SoundFile> all = kEffects;
  for (const std::string& z : kZones) {
    all.push_back({"Data/Music/" + z + "_s.ogg", 0});
    all.push_back({"Data/Music/" + z + "_l.ogg", 1});
  }
  all.insert(all.end(), kOther.begin(), kOther.end());
  return all;
}

std::vector<std::string> Loops() {
  std::vector<std::string> loops;
  for (const std::string& z : kZones) loops.push_back("Data/Music/" + z + "_l.ogg");
  loops.push_back("Data/Music/morbax.ogg");
  return loops;
}

class GamePlatform : public ::testing::Environment {
 public:
  void SetUp() override {
    fixture::Options options;
    options.dataDir = kGameDir;
    fixture::StartHeadless(options);
  }
};
[[maybe_unused]] ::testing::Environment* const gEnv =
    ::testing::AddGlobalTestEnvironment(new GamePlatform);

// ---- every file --------------------------------------------------------------

TEST(SoundFiles, EveryFileLoadsWithTheGamesLoaderAndDecodesWhole) {
  for (const SoundFile& f : AllFiles()) {
    SCOPED_TRACE(f.path);
    int sound = LoadSound(f.path.c_str(), f.loop);
    ASSERT_NE(sound, 0);
    const Pcm& p = Decode(f.path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.rate, kRate);
    EXPECT_EQ(p.total, static_cast<long long>(p.frames()));
    EXPECT_EQ(SoundFrames(sound), static_cast<int>(p.frames()));
  }
}

TEST(SoundFiles, EveryFileIsAudibleAndNoneClips) {
  for (const SoundFile& f : AllFiles()) {
    SCOPED_TRACE(f.path);
    const Pcm& p = Decode(f.path);
    ASSERT_TRUE(p.ok);
    int peak = 0;
    for (const int16_t *v = p.s.data(), *end = v + p.s.size(); v < end; ++v)
      peak = std::max(peak, std::abs(static_cast<int>(*v)));
    EXPECT_LT(peak, kPeakLimit);
    // Loudest 50 ms well above silence: a silent or near-silent render fails
    // (the quietest file, the enemy's soft appearance, sits near -25 dB).
    double loudest = 0;
    for (size_t at = 0; at + 2205 <= p.frames(); at += 1102) loudest = std::max(loudest, Rms(p, at, 2205));
    EXPECT_GT(Db(loudest), -30.0);
  }
}

TEST(SoundFiles, TunesShareOneLoudness) {
  // Whole-file loudness of every zone loop and the long one-part tunes lies
  // within a few dB of the others, so no tune jumps out after another.
  std::vector<std::string> tunes = Loops();
  tunes.push_back("Data/Music/credits.ogg");
  std::vector<double> db;
  for (const std::string& t : tunes) {
    const Pcm& p = Decode(t);
    ASSERT_TRUE(p.ok) << t;
    db.push_back(Db(Rms(p, 0, p.frames())));
  }
  auto [lo, hi] = std::minmax_element(db.begin(), db.end());
  EXPECT_LT(*hi - *lo, 3.0) << "loudest " << tunes[hi - db.begin()] << ", quietest " << tunes[lo - db.begin()];
}

// ---- effects -------------------------------------------------------------------

TEST(SoundFiles, EffectsAreShortAndStartAndEndWithoutAClick) {
  for (const SoundFile& f : kEffects) {
    SCOPED_TRACE(f.path);
    const Pcm& p = Decode(f.path);
    ASSERT_TRUE(p.ok);
    bool jingle = f.path.find("allrings") != std::string::npos || f.path.find("1up") != std::string::npos;
    EXPECT_LT(p.frames(), static_cast<size_t>(jingle ? 3 * kRate : kRate));
    EXPECT_GT(p.frames(), static_cast<size_t>(kRate / 20));
    // The first sample and the last few milliseconds are near silence
    // (faded edges; a sound that starts or stops at full level clicks).
    EXPECT_LT(std::max(std::abs(p.L(0)), std::abs(p.R(0))), 1036);  // -30 dBFS
    EXPECT_LT(Db(Rms(p, p.frames() - 88, 88)), -40.0);
  }
}

TEST(SoundFiles, RingPickupIsShortEnoughToRepeatQuickly) {
  // Rings are collected several times a second: the pickup's body is over
  // within a quarter of a second.
  const Pcm& p = Decode("Data/Sound/ring.ogg");
  ASSERT_TRUE(p.ok);
  EXPECT_LT(p.frames(), static_cast<size_t>(kRate / 2));
  double early = Rms(p, 0, kRate / 8), late = Rms(p, kRate / 4, kRate / 8);
  EXPECT_LT(Db(late), Db(early) - 20.0);
}

// ---- music ----------------------------------------------------------------------

TEST(SoundFiles, IntroLengthsMatchTheLoopHandOverToTheMillisecond) {
  for (size_t t = 0; t < kZones.size(); ++t) {
    std::string path = "Data/Music/" + kZones[t] + "_s.ogg";
    SCOPED_TRACE(path);
    const Pcm& p = Decode(path);
    ASSERT_TRUE(p.ok);
    long long ms = std::llround(static_cast<double>(p.frames()) * 1000.0 / kRate);
    EXPECT_EQ(ms, kMusicIntroLength[t]);
  }
}

// What a join is measured against, inside one file: how often each size of
// step from sample to sample and of bend (the step's change) occurs, and
// the largest change of level from one 20 ms to the next. Counted once per
// file; the sizes are small integers, so counts give the same percentiles
// as sorting every step would.
constexpr size_t kJoinWindow = 882;
struct Inside {
  std::vector<uint32_t> steps = std::vector<uint32_t>(65536), bends = std::vector<uint32_t>(131071);
  double levelChange = 0;
};

const Inside& InsideOf(const Pcm& p) {
  static std::map<const Pcm*, Inside> cache;
  auto it = cache.find(&p);
  if (it != cache.end()) return it->second;
  Inside& in = cache[&p];
  const int16_t* s = p.s.data();
  uint32_t* steps = in.steps.data();
  uint32_t* bends = in.bends.data();
  for (size_t i = 4, end = p.s.size(); i < end; ++i) {
    const int a = s[i - 4], b = s[i - 2], x = s[i];  // the same side, a frame apart
    ++steps[std::abs(x - b)];
    ++bends[std::abs(x - (2 * b - a))];
  }
  // Windows every half window: the one a window back is two steps back.
  const size_t w = kJoinWindow;
  std::vector<double> level;
  for (size_t at = 0; at + w <= p.frames(); at += w / 2) level.push_back(Db(Rms(p, at, w)));
  for (size_t k = 2; k < level.size(); ++k)
    in.levelChange = std::max(in.levelChange, std::fabs(level[k] - level[k - 2]));
  return in;
}

// The value at quantile q (the element at q * (n - 1) of them all sorted) of
// what two count tables hold together.
int Quantile(const std::vector<uint32_t>& one, const std::vector<uint32_t>& two, double q) {
  uint64_t n = 0;
  for (size_t v = 0; v < one.size(); ++v) n += one[v] + two[v];
  const auto k = static_cast<uint64_t>(q * static_cast<double>(n - 1));
  uint64_t below = 0;
  for (size_t v = 0; v < one.size(); ++v) {
    below += one[v] + two[v];
    if (below > k) return static_cast<int>(v);
  }
  return static_cast<int>(one.size()) - 1;
}

// Whether `after` may follow `before` without a click or a gap: the first
// samples move from the last ones no further than the rare large steps
// (99.9th percentile) inside the two, and the level across the join changes
// no more than it changes from one 20 ms to the next anywhere in them (a
// downbeat after a breath is fine, a drop-out is not).
::testing::AssertionResult Seamless(const Pcm& before, const Pcm& after) {
  const Inside &x = InsideOf(before), &y = InsideOf(after);
  const double inside = std::max(x.levelChange, y.levelChange);
  const int stepLimit = Quantile(x.steps, y.steps, 0.999), bendLimit = Quantile(x.bends, y.bends, 0.999);
  const size_t w = kJoinWindow;
  const size_t n = before.frames();
  for (int c = 0; c < 2; ++c) {
    int last2 = before.s[2 * (n - 2) + c], last = before.s[2 * (n - 1) + c], first = after.s[c], second = after.s[2 + c];
    if (std::abs(first - last) > stepLimit) return ::testing::AssertionFailure() << "a step on side " << c;
    if (std::abs(first - (2 * last - last2)) > bendLimit || std::abs(second - (2 * first - last)) > bendLimit)
      return ::testing::AssertionFailure() << "a bend on side " << c;
  }
  const double end = Db(Rms(before, n - w, w)), start = Db(Rms(after, 0, w));
  if (end < -60.0 || start < -60.0) return ::testing::AssertionFailure() << "silence at the join";
  if (std::fabs(start - end) > inside + 1.0) return ::testing::AssertionFailure() << "a level jump of " << start - end << " dB";
  return ::testing::AssertionSuccess();
}

TEST(SoundFiles, LoopsJoinTheirEndToTheirStart) {
  for (const std::string& path : Loops()) {
    SCOPED_TRACE(path);
    const Pcm& p = Decode(path);
    ASSERT_TRUE(p.ok);
    const size_t n = p.frames();
    // Long enough to breathe: sections, a breakdown and a build.
    EXPECT_GE(n, static_cast<size_t>(75 * kRate));
    EXPECT_LE(n, static_cast<size_t>(120 * kRate));
    EXPECT_TRUE(Seamless(p, p));
  }
}

TEST(SoundFiles, IntrosRunIntoTheFirstSampleOfTheirLoop) {
  // The mixer starts the loop on the sample after the intro's last.
  for (const std::string& z : kZones) {
    SCOPED_TRACE(z);
    const Pcm& intro = Decode("Data/Music/" + z + "_s.ogg");
    const Pcm& loop = Decode("Data/Music/" + z + "_l.ogg");
    ASSERT_TRUE(intro.ok && loop.ok);
    EXPECT_TRUE(Seamless(intro, loop));
  }
}

TEST(SoundFiles, OnePartTunesFitTheScreensTheyPlayOver) {
  struct Fit {
    const char* path;
    double minSeconds, maxSeconds;
  };
  // The finish fanfare plays during the 475-frame fade, the game-over tune
  // over 875 + 164 frames, the emerald jingle over the 340-frame award; the
  // credits carry seven pages (502 frames + 1 s each) and six scenes
  // (800, 700, 500, 700, 700, 800 frames + 102 + 1 s each).
  const double pages = 7 * (502 / kFrameRate + 1.0);
  const double scenes = (800 + 700 + 500 + 700 + 700 + 800 + 6 * 102) / kFrameRate + 6.0;
  const Fit fits[] = {
      {"Data/Music/finish.ogg", 3.0, 475 / kFrameRate},
      {"Data/Music/glintra.ogg", 2.0, 340 / kFrameRate},
      {"Data/Music/gameover.ogg", 6.0, (875 + 164) / kFrameRate},
      {"Data/Music/credits.ogg", pages + scenes - 5.0, pages + scenes + 3.0},
  };
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.path);
    const Pcm& p = Decode(f.path);
    ASSERT_TRUE(p.ok);
    double seconds = static_cast<double>(p.frames()) / kRate;
    EXPECT_GE(seconds, f.minSeconds);
    EXPECT_LE(seconds, f.maxSeconds);
    // Each ends cleanly: the last tenth of a second fades to near silence.
    EXPECT_LT(Db(Rms(p, p.frames() - 441, 441)), -40.0);
  }
}

// Long tunes stay compressed in memory until played, so the music may run
// to a quarter of an hour.
TEST(SoundFiles, AllMusicTogetherStaysWithinFifteenMinutes) {
  double seconds = 0;
  for (const SoundFile& f : AllFiles()) {
    if (f.path.find("Data/Music/") != 0) continue;
    const Pcm& p = Decode(f.path);
    ASSERT_TRUE(p.ok) << f.path;
    seconds += static_cast<double>(p.frames()) / kRate;
  }
  EXPECT_LE(seconds, 900.0);
  EXPECT_GE(seconds, 600.0);
}

// ---- the generator ------------------------------------------------------------------

std::vector<char> Bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(SoundGenerator, SameSourcesGiveTheSameBytes) {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(VZ_BINARY_DIR) / "tools/soundgen/soundgen";
  const fs::path src = fs::path(VZ_SOURCE_DIR) / "sound";
  const fs::path out = fs::temp_directory_path() / ("vz_soundgen_" + std::to_string(::getpid()));
  ASSERT_TRUE(fs::exists(tool));
  // A tune with noise drums, echo and a loop, and two effects.
  const std::string scores = (src / "music/tasset.txt").string() + " " + (src / "sfx/ring.txt").string() + " " +
                             (src / "sfx/pop.txt").string();
  std::string cmd = tool.string() + " --data " + out.string() + " " + scores + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* f : {"Music/tasset_s.ogg", "Music/tasset_l.ogg", "Sound/ring.ogg", "Sound/pop.ogg"}) {
    SCOPED_TRACE(f);
    std::vector<char> fresh = Bytes(out / f), built = Bytes(fs::path(kGameDir) / "Data" / f);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(fresh == built);
  }
  std::error_code ec;
  fs::remove_all(out, ec);
}

TEST(SoundGenerator, AScoreMistakeStopsTheBuildWithFileAndLine) {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(VZ_BINARY_DIR) / "tools/soundgen/soundgen";
  const fs::path dir = fs::temp_directory_path() / ("vz_soundgen_bad_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* body;
    const char* expect;  // in the message
  };
  const Case cases[] = {
      // a bar line that does not fall on a bar: one beat too many in bar 1
      {"inst a wave=pulse\nsection s 8\na: o5 c4 d4 e4 f4 g4 | a1\nsong x s\nrender loop Music/x.ogg x\n",
       "bad.txt:3: bar line"},
      // a line longer than its section
      {"inst a wave=pulse\nsection s 4\na: c1 d1\nsong x s\nrender loop Music/x.ogg x\n", "bad.txt:3: line ends"},
      {"section s 4\nlead: c1\n", "bad.txt:2: unknown instrument"},
      {"inst a wave=organ\n", "bad.txt:1: unknown wave"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    { std::ofstream(dir / "bad.txt") << c.body; }
    std::string cmd = tool.string() + " --data " + (dir / "out").string() + " " + (dir / "bad.txt").string() +
                      " 2> " + (dir / "err.txt").string();
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::ifstream err(dir / "err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.expect), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir / "out/Music/x.ogg"));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
