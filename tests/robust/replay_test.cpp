// Deterministic replay: the same seed and script give the same game, frame
// by frame. The scripted run (replay.txt) has four players on both keyboard
// sets and two joysticks, the cheat keys, a pause and two level changes;
// the whole state is dumped after every frame and each frame is hashed.
// tests/scripts/robust_replay.sh checks the same run against the golden
// hashes that every build type shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../scenario/harness.h"

namespace {

constexpr int kFrames = 3000;

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

struct Replay {
  std::vector<uint64_t> hashes;     // one per frame
  std::vector<std::string> frames;  // the dumped objects, kept for the checks
};

Replay PlayReplay(int seed, int frames) {
  Harness h;
  const std::string args = "--seed " + std::to_string(seed) +
                           " --level 1 --players 4 --script '" VZ_SOURCE_DIR "/tests/robust/replay.txt'"
                           " --frames " + std::to_string(frames) +
                           " --check-ranges --dump-state dump.jsonl --dump-every 1";
  const int status = h.Run(args);
  EXPECT_EQ(status, 0) << h.ReadText("stderr.txt");
  Replay r;
  r.frames = h.DumpLines("dump.jsonl");
  for (const std::string& line : r.frames) r.hashes.push_back(Fnv1a(line));
  return r;
}

TEST(Replay, SameSeedAndScriptGiveTheSameStateEveryFrame) {
  const Replay a = PlayReplay(7, kFrames);
  const Replay b = PlayReplay(7, kFrames);
  ASSERT_EQ(a.hashes.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(b.hashes.size(), a.hashes.size());
  for (size_t i = 0; i < a.hashes.size(); ++i)
    ASSERT_EQ(a.hashes[i], b.hashes[i]) << "the runs part at frame " << i + 1;

  // The run must be worth comparing: four players in play, the levels change
  // (1, then 2 by F11, then 4 by F10 and F11) and the world moves.
  std::set<long> levels;
  for (const std::string& f : a.frames) levels.insert(Harness::Field(f, "levelNumber"));
  EXPECT_TRUE(levels.count(1) && levels.count(2) && levels.count(4)) << "levels seen: " << levels.size();
  const std::string& mid = a.frames[900];
  for (int p = 0; p < 4; ++p) EXPECT_NE(Harness::Field(mid, "playerState", p), -1) << "player " << p;
  EXPECT_NE(Harness::Field(a.frames[500], "playerX", 0), Harness::Field(a.frames[900], "playerX", 0));
  EXPECT_NE(Harness::Field(a.frames[500], "playerX", 2), Harness::Field(a.frames[900], "playerX", 2))
      << "the joystick players move too";
}

TEST(Replay, AnotherSeedGivesAnotherGame) {
  const Replay a = PlayReplay(7, 200);
  const Replay b = PlayReplay(8, 200);
  ASSERT_EQ(a.hashes.size(), 200u);
  ASSERT_EQ(b.hashes.size(), 200u);
  EXPECT_NE(a.hashes.back(), b.hashes.back()) << "the hash must see the random generator";
}

}  // namespace
