// Sounds opened ahead on worker threads: a load takes the file opened for
// its path and ends up as a load of its own would, with the handle of its
// own moment and its warnings written then, not when the file was opened.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "audio_fixture.h"
#include "platform/ahead.h"

namespace {

std::string Ogg(const std::string& name, int frames, int channels, int rate, double hz) {
  std::vector<float> s(static_cast<size_t>(frames) * channels);
  uint32_t x = 5;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      x = x * 1664525u + 1013904223u;
      // A tone with hiss: hiss keeps the encoder from making a long file small.
      s[static_cast<size_t>(i) * channels + c] = static_cast<float>(
          0.3 * std::sin(2 * 3.14159265358979 * hz * (c + 1) * i / rate) + (static_cast<double>(x >> 8) / (1 << 24) - 0.5) * 0.3);
    }
  const std::string path = TestFolder() + "/" + name;
  EXPECT_TRUE(EncodeOgg(path, s, channels, rate, 0.6f)) << path;
  return path;
}

// What a sound sounds like: played alone from its start.
std::vector<int16_t> Heard(int sound, int frames) {
  const int ch = PlaySound(sound);
  EXPECT_NE(ch, 0);
  std::vector<int16_t> mix = Mix(frames);
  StopChannel(ch);
  return mix;
}

// The stderr of one call.
template <class F>
std::string Written(F call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

TEST_F(AudioTest, PrefetchedSoundsEqualTheirOwnLoadsWithHandlesInLoadOrder) {
  const std::string stereo = Ogg("pf_stereo.ogg", 20000, 2, 44100, 440);
  const std::string mono = Ogg("pf_mono.ogg", 15000, 1, 22050, 300);  // resampled: a note at its load
  const std::string tune = Ogg("pf_tune.ogg", 12 * 44100, 2, 44100, 200);
  {
    std::ifstream f(tune, std::ios::binary | std::ios::ate);
    ASSERT_GT(static_cast<long>(f.tellg()), 256 * 1024) << "long enough to be kept compressed";
  }
  const int ownStereo = LoadSound(stereo.c_str(), 0);
  std::string ownNote;
  const int ownMono = [&] {
    int s = 0;
    ownNote = Written([&] { s = LoadSound(mono.c_str(), 0); });
    return s;
  }();
  const int ownTune = LoadSound(tune.c_str(), 1);
  ASSERT_TRUE(ownStereo && ownMono && ownTune);
  ASSERT_NE(ownNote.find("resampled"), std::string::npos) << ownNote;

  EXPECT_EQ(Written([&] {
              for (const std::string* p : {&tune, &mono, &stereo}) PrefetchSound(p->c_str());
              usleep(20000);
            }),
            "")
      << "nothing is written before the loads";
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(Written([&] { a = LoadSound(stereo.c_str(), 0); }), "");
  EXPECT_EQ(Written([&] { b = LoadSound(mono.c_str(), 0); }), ownNote) << "the note once, at its load";
  EXPECT_EQ(Written([&] { c = LoadSound(tune.c_str(), 1); }), "");
  ASSERT_NE(a, 0);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  EXPECT_EQ(SoundFrames(a), SoundFrames(ownStereo));
  EXPECT_EQ(SoundFrames(b), SoundFrames(ownMono));
  EXPECT_EQ(SoundFrames(c), SoundFrames(ownTune));
  EXPECT_EQ(Heard(a, 20000), Heard(ownStereo, 20000));
  EXPECT_EQ(Heard(b, 30000), Heard(ownMono, 30000));
  EXPECT_EQ(Heard(c, 40000), Heard(ownTune, 40000));

  // Taken once: a second load of the path opens the file itself.
  const int again = LoadSound(stereo.c_str(), 0);
  EXPECT_EQ(again, c + 1);
  EXPECT_EQ(Heard(again, 20000), Heard(ownStereo, 20000));
}

// Where no thread can be started (a small address-space limit), every
// sound still loads and plays: the short ones decoded by whoever needs
// them, a long tune as it is first played. One line says why it is slower.
TEST_F(AudioTest, WithoutWorkerThreadsEverySoundStillLoadsAndPlays) {
  const std::string shortOne = Ogg("nw_short.ogg", 20000, 2, 44100, 440);
  const std::string mono = Ogg("nw_mono.ogg", 15000, 1, 22050, 300);
  const std::string tune = Ogg("nw_tune.ogg", 12 * 44100, 2, 44100, 200);
  vzp::CapWorkerThreads(0);
  int a = 0, b = 0, c = 0;
  const std::string said = Written([&] {
    for (const std::string* p : {&shortOne, &mono, &tune}) PrefetchSound(p->c_str());
    a = LoadSound(shortOne.c_str(), 0);
    b = LoadSound(mono.c_str(), 0);
    c = LoadSound(tune.c_str(), 1);
    WaitForAllSounds();
  });
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;  // the thread, and the resampled note
  EXPECT_NE(said.find("cannot start a worker thread"), std::string::npos) << said;
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(SoundsPending(), 0);
  EXPECT_EQ(SoundFrames(a), 20000);
  EXPECT_EQ(SoundFrames(b), 30000);
  EXPECT_EQ(SoundFrames(c), 12 * 44100);
  for (const int sound : {a, b, c}) {
    const std::vector<int16_t> heard = Heard(sound, 10000);
    EXPECT_GT(std::count_if(heard.begin(), heard.end(), [](int16_t v) { return std::abs(v) > 1000; }), 1000)
        << "sound " << sound << " is heard";
  }
}

TEST_F(AudioTest, PrefetchedMissingOrBrokenFilesWarnOnceAtTheirLoad) {
  const std::string good = Ogg("pf_good.ogg", 8000, 2, 44100, 500);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto write = [](const std::string& name, const std::string& data) {
    const std::string path = TestFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  };
  std::string headers = bytes;
  for (size_t i = 40; i < 160; ++i) headers[i] = static_cast<char>(headers[i] ^ 0x5a);
  const std::string cases[] = {
      TestFolder() + "/pf_missing.ogg",
      write("pf_noise.ogg", std::string(3000, 'x')),
      write("pf_headers.ogg", headers),
      TestFolder(),  // a folder
  };
  // What each one writes when loaded by itself.
  std::vector<std::string> own;
  for (const std::string& path : cases)
    own.push_back(Written([&] { EXPECT_EQ(LoadSound(path.c_str(), 0), 0) << path; }));

  EXPECT_EQ(Written([&] {
              for (const std::string& path : cases) PrefetchSound(path.c_str());
              PrefetchSound(good.c_str());
              usleep(20000);
            }),
            "");
  const int before = LoadSound(good.c_str(), 0);  // the prefetched one
  ASSERT_NE(before, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string warned = Written([&] { EXPECT_EQ(LoadSound(cases[i].c_str(), 0), 0) << cases[i]; });
    EXPECT_EQ(warned, own[i]);
    EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
  }
  // The failed loads took no handle.
  EXPECT_EQ(LoadSound(good.c_str(), 0), before + 1);
}

// A long file (kept compressed) is checked in memory rather than from the
// file: the same refusals and notes as a short one.
TEST_F(AudioTest, LongFilesAreRefusedAndNotedAsShortOnes) {
  auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto write = [](const std::string& name, const std::string& data) {
    const std::string path = TestFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  };
  const std::string shortOgg = Ogg("lf_short.ogg", 8000, 2, 44100, 500);
  const std::string longOgg = Ogg("lf_long.ogg", 10 * 44100, 2, 44100, 500);
  ASSERT_GT(bytesOf(longOgg).size(), 256u * 1024);
  struct Damage {
    const char* what;
    size_t from, to;  // bytes XORed
  };
  for (const Damage& d : {Damage{"first page", 10, 20}, Damage{"headers", 40, 160}, Damage{"setup header", 200, 400}}) {
    SCOPED_TRACE(d.what);
    std::string s = bytesOf(shortOgg), l = bytesOf(longOgg);
    for (size_t i = d.from; i < d.to; ++i) {
      s[i] = static_cast<char>(s[i] ^ 0x5a);
      l[i] = static_cast<char>(l[i] ^ 0x5a);
    }
    const std::string sp = write("lf_bad_s.ogg", s), lp = write("lf_bad_l.ogg", l);
    std::string shortSaid = Written([&] { EXPECT_EQ(LoadSound(sp.c_str(), 0), 0); });
    std::string longSaid = Written([&] { EXPECT_EQ(LoadSound(lp.c_str(), 0), 0); });
    ASSERT_NE(shortSaid.find("lf_bad_s.ogg"), std::string::npos) << shortSaid;
    shortSaid.replace(shortSaid.find("lf_bad_s.ogg"), 12, "lf_bad_l.ogg");
    EXPECT_EQ(longSaid, shortSaid);
  }
  // At another rate a long file is decoded whole, with its note.
  const std::string slow = Ogg("lf_slow.ogg", 30 * 22050, 2, 22050, 300);
  ASSERT_GT(bytesOf(slow).size(), 256u * 1024);
  int s = 0;
  const std::string said = Written([&] { s = LoadSound(slow.c_str(), 0); });
  ASSERT_NE(s, 0);
  EXPECT_NE(said.find("lf_slow.ogg: 22050 Hz, resampled to 44100 Hz"), std::string::npos) << said;
  EXPECT_EQ(SoundFrames(s), 30 * 44100);
}

}  // namespace
