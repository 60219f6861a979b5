// --sync-test N: proof without a network that stepping frames again gives
// the same game. A straight run on random input records every frame's
// hash; then the same input is played again, and at every frame the last
// N frames are loaded and stepped once more, each frame's hash checked
// against the straight run's. The second run is shown, one picture a
// frame, so its draw and sound logs can be set beside those of N = 0.
#include "online/sync_test.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "online/frame_show.h"
#include "online/input_log.h"
#include "online/rollback.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

uint64_t Mix64(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int StartNothing(int, float) { return 0; }
void StopNothing(int) {}

}  // namespace

std::vector<PlayerInput> RandomInputs(uint32_t seed, long frames, int players) {
  std::vector<PlayerInput> out(static_cast<size_t>(frames) * PLAYERS, 0);
  uint64_t s = seed * 0x2545f4914f6cdd1dull + 1;
  for (int p = 0; p < players; ++p) {
    PlayerInput held = 0;
    long until = 0;
    for (long f = 0; f < frames; ++f) {
      if (f >= until) {
        // A direction (or none) held for a while, the jump now and then.
        const uint64_t r = Mix64(s);
        held = MakeInput(static_cast<int>(r % 9), (r >> 8) % 3 == 0);
        until = f + 4 + static_cast<long>((r >> 16) % 40);
      }
      PlayerInput in = held;
      // P about every 600 frames: pauses come and go.
      if (Mix64(s) % 600 == 0) in |= INPUT_PAUSE;
      out[static_cast<size_t>(f) * PLAYERS + p] = in;
    }
  }
  return out;
}

void RunSyncTest(int firstLevel, int players) {
  const RunOptions& options = GetRunOptions();
  const int back = options.syncTest;
  // The run's length: up to --frames presents in all (those of the start-up
  // included), else 1500 frames of play.
  long frames = 1500;
  if (options.frames >= 0) frames = options.frames - PresentCount();
  if (frames < 1) return;
  const uint32_t seed = options.haveSeed ? options.seed : 1;
  std::vector<PlayerInput> inputs;
  if (!options.inputsFile.empty()) {
    // An online game's inputs, played again here: its level, seed and players.
    InputLogHead head;
    std::string why;
    if (!ReadInputLog(options.inputsFile, head, inputs, why)) {
      std::fprintf(stderr, "varko-zeel: %s\n", why.c_str());
      EndRun(2);
    }
    firstLevel = head.level;
    players = head.players;
    SeedRandom(static_cast<int>(head.seed));
    const long logged = static_cast<long>(inputs.size() / PLAYERS);
    frames = options.frames >= 0 ? std::min(frames, logged) : logged;
  } else {
    SeedRandom(static_cast<int>(seed));
    inputs = RandomInputs(seed, frames, players);
  }
  const unsigned mask = (1u << players) - 1;
  std::vector<uint64_t> straight(static_cast<size_t>(frames) + 1, 0);

  KeepPicturesApart();
  JoinDirectPlayers(players);
  StartDirectGame(firstLevel);
  const GameState start = gs;
  const OnlineRules rules{0, static_cast<int32_t>(mask), 0};

  // The straight run, silent and unseen.
  static RollbackCore core(mask, mask, rules, 0);
  core.Effects().SetOutput(StartNothing, StopNothing);
  long played = 0;
  straight[0] = OnlineHash(gs, core.Rules());
  while (played < frames) {
    for (int p = 0; p < PLAYERS; ++p) core.AddInput(p, played, inputs[static_cast<size_t>(played) * PLAYERS + p]);
    if (!core.Advance().stepped) break;  // the level is over
    ++played;
    straight[static_cast<size_t>(played)] = OnlineHash(gs, core.Rules());
  }

  if (!options.hashLog.empty()) {
    if (std::FILE* log = std::fopen(options.hashLog.c_str(), "w")) {
      for (long f = 0; f <= played; ++f)
        std::fprintf(log, "%ld %016llx\n", f, static_cast<unsigned long long>(straight[static_cast<size_t>(f)]));
      if (std::fclose(log) != 0) EndRun(2);
    } else {
      std::fprintf(stderr, "varko-zeel: cannot write %s\n", options.hashLog.c_str());
      EndRun(2);
    }
  }

  // The same input again, stepping back at every frame.
  gs = start;
  core.Reset(mask, mask, rules, 0);
  long checked = 0;
  for (long f = 0; f < played; ++f) {
    for (int p = 0; p < PLAYERS; ++p) core.AddInput(p, f, inputs[static_cast<size_t>(f) * PLAYERS + p]);
    core.Advance();
    const uint64_t first = OnlineHash(gs, core.Rules());
    if (back > 0) core.RollBackTo(core.Now() - back);
    const uint64_t again = OnlineHash(gs, core.Rules());
    if (first != straight[static_cast<size_t>(f) + 1] || again != first) {
      std::fprintf(stderr,
                   "varko-zeel: sync test: level %d, %d players: frame %ld differs after stepping %d frames again "
                   "(straight %016llx, first %016llx, again %016llx)\n",
                   firstLevel, players, f + 1, back, static_cast<unsigned long long>(straight[static_cast<size_t>(f) + 1]),
                   static_cast<unsigned long long>(first), static_cast<unsigned long long>(again));
      EndRun(3);
    }
    ++checked;
    if (options.frames >= 0 && PresentCount() + 1 >= options.frames) break;
    ShowOnlineFrame(core.Rules());
  }
  std::printf("sync test: level %d, %d players, %ld frames stepped %d again at every frame: all equal (%d effects, "
              "%d stopped)\n",
              firstLevel, players, checked, back, core.Effects().Started(), core.Effects().Stopped());
  std::fflush(stdout);
  ShowOnlineFrame(core.Rules());
}
