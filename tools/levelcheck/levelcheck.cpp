// Level checker: plays every level with the game's own player code and proves
// that each ring can be collected by the player it belongs to, starting from
// that player's start position, and that every start position stands safely.
//
// The search runs one player at a time on copies of the game state. A node is
// the player's record plus the pressed springs; from each node the checker
// holds one of a few inputs (nothing, left, right, jump, jump with a side)
// for a few frames, steps the player as the frame loop does and the
// tiles as AnimateTiles does, and keeps the new node unless an equal one was
// seen. Nodes where the player is hurt, dies or falls out are dropped. A ring
// counts as reached when the player's drawn frame overlaps it as the pickup
// test sees it. Every node is a real game state, so a ring reported reachable
// really is; a ring reported unreachable may in rare cases only need a finer
// search, which the message says.
//
//   levelcheck --data GAME_DIR [--levels A-B] [--cap NODES] [--pictures DIR] [--file LEVEL.txt]...
//
// --pictures writes levelNN.png for each level checked, and levels.png and
// silhouettes.png with all of them side by side.
//
// Exit 0 when every checked level passes, 1 when one fails, 2 on bad use.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <queue>
#include <utility>
#include <string>
#include <unordered_set>
#include <vector>

#include "difficulty.h"
#include "fairness.h"
#include "game/assets.h"
#include "game/state.h"
#include "level/level.h"
#include "objects/objects.h"
#include "levelparse.h"
#include "pictures.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "player/player.h"

namespace {

constexpr int kMaxNodes = 1500000;  // per player and level
constexpr int kHold = 6;            // frames an input is held

int gMaxNodes = kMaxNodes;
// Each level's per-player difficulty figures, written by the child process
// that checks it and read by the parent for the curve.
difficulty::Figures* gShared = nullptr;
int MaxNodes() { return gMaxNodes; }

struct Input {
  bool left, right, down, jump;
};
constexpr Input kInputs[] = {
    {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
    {false, false, false, true},  {true, false, false, true},  {false, true, false, true},
};

// The part of the state one player's moves can change: the player's record
// and the pressed springs.
struct Node {
  PlayerRecord r;
  int32_t springTimer;
  int16_t pressed[2];  // cells of pressed springs, -1 = none
};

// Most nodes press nothing: one branch-free pass tells (AVX2 where there).
#if defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
bool AnySpringPressed() {
  int any = 0;
  for (int k = 0; k < LEVEL_CELLS; ++k) any |= gs.levelMap[k] == TILE_SPRING_PRESSED;
  return any != 0;
}

void Save(int p, Node& n) {
  n.r = GetPlayerRecord(gs, p);
  n.springTimer = gs.springTimer;
  n.pressed[0] = n.pressed[1] = -1;
  if (!AnySpringPressed()) return;
  int found = 0;
  for (int k = 0; k < LEVEL_CELLS && found < 2; ++k)
    if (gs.levelMap[k] == TILE_SPRING_PRESSED) n.pressed[found++] = int16_t(k);
}

// base: the level as loaded, with the player in play.
void Restore(int p, const Node& n, const GameState& base) {
  std::memcpy(gs.levelMap, base.levelMap, sizeof gs.levelMap);
  for (int16_t k : n.pressed)
    if (k >= 0) {
      gs.levelMap[k] = TILE_SPRING_PRESSED;
      gs.levelMap[k + LEVEL_COLUMNS] = TILE_SPRING_BASE_PRESSED;
    }
  gs.springTimer = n.springTimer;
  SetPlayerRecord(gs, p, n.r);
}

// What makes two nodes play the same from here on. The animation frame, the
// ball clock and the view offset only change the picture, and the state
// clocks only matter where they drive motion.
uint64_t Key(const Node& n) {
  const PlayerRecord& r = n.r;
  int timer = r.playerTimer;
  switch (r.playerState) {
    case PLAYER_JUMP: timer = timer > 31 ? 31 : timer; break;
    case PLAYER_SPRUNG: break;
    case PLAYER_SKID: break;
    default: timer = 0;
  }
  // The pace and step clocks are left out and positions are taken in steps
  // of a few pixels: nodes that close play alike, and telling them apart
  // multiplies the search many times over for nothing.
  const int32_t v[] = {r.playerJumpHeld, r.playerState, timer, r.playerFacing, r.playerPace,
                       r.playerStraightUp, r.playerJumpLatch, r.playerX >> 2, r.playerY >> 1,
                       r.playerAirTime > 25 ? 26 : r.playerAirTime / 4, n.springTimer,
                       n.pressed[0], n.pressed[1]};
  uint64_t h = 1469598103934665603ull;
  for (int32_t x : v) {
    h ^= uint32_t(x);
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}

void HoldInput(const Input& in) {
  InjectKey(VK_LEFT, in.left);
  InjectKey(VK_RIGHT, in.right);
  InjectKey(VK_DOWN, in.down);
  InjectKey(VK_UP, false);
  InjectKey(VK_RCONTROL, in.jump);
  InjectKey(VK_RSHIFT, false);
}

bool OutOfAction(int p) {
  const int st = gs.playerState[p];
  return st >= PLAYER_DYING || st == PLAYER_OUT || gs.playerY[p] > 890;
}

// One frame of play for player p alone, as the frame loop runs it.
void StepFrame(int p) {
  StepPlayer(p);
  AnimateTiles();
}

struct RingSet {
  std::vector<int> index;  // ring slots owned by the player
  std::vector<bool> reached;
  std::vector<size_t> effort;  // nodes made before each ring was reached
  std::vector<uint32_t> from;  // the node whose move reached each ring
  size_t nodes = 0;
  int left = 0;
};

// The game's pickup test, for the player's own rings not yet seen; at is the
// node whose move is being played.
void TouchRings(int p, RingSet& rs, uint32_t at) {
  for (size_t j = 0; j < rs.index.size(); ++j) {
    if (rs.reached[j]) continue;
    // The player's frame and the ring's probe are both under 64 pixels a
    // side, so a ring further off cannot touch: most tests end here.
    const int i = rs.index[j];
    if (std::abs(gs.ringX[i] - gs.playerX[p]) >= 64 || std::abs(gs.ringY[i] - gs.playerY[p]) >= 64) continue;
    if (PlayerTouchesRing(p, i)) {
      rs.reached[j] = true;
      rs.effort[j] = rs.nodes;
      rs.from[j] = at;
      --rs.left;
    }
  }
}

// Puts player p alone into play at its start position, as the level start does.
void StartPlayer(int p) {
  for (int q = 0; q < PLAYERS; ++q) gs.playerControl[q] = CONTROL_NONE;
  gs.playerControl[p] = CONTROL_KEYS_A;
  NewGamePlayers();
  gs.playerState[p] = PLAYER_STAND;  // joined, so the level start puts it in play
  LevelStartPlayers();
  gs.springTimer = 0;
}

struct Result {
  difficulty::Figures figures[PLAYERS];
  bool startSafe = true;
  std::string startProblem;
  std::vector<int> unreached;  // ring slots
  long nodes = 0;
  bool capped = false;
};

// Standing still at the start for a while must leave the player standing there.
bool CheckStart(int p, const GameState& base, std::string& why) {
  gs = base;
  StartPlayer(p);
  const int y0 = gs.playerY[p];
  HoldInput(kInputs[0]);
  for (int f = 0; f < 120; ++f) {
    StepFrame(p);
    if (OutOfAction(p)) {
      why = "is hurt or falls at the start";
      return false;
    }
  }
  if (gs.playerY[p] != y0 || (gs.playerState[p] != PLAYER_STAND && gs.playerState[p] != PLAYER_BALANCE)) {
    why = "does not stand still at the start (y " + std::to_string(y0) + " -> " +
          std::to_string(gs.playerY[p]) + ", state " + std::to_string(gs.playerState[p]) + ")";
    return false;
  }
  return true;
}

void Search(int p, const GameState& loaded, Result& res) {
  RingSet rs;
  for (int i = 0; i < RING_SLOTS; ++i)
    if (loaded.ringOwner[i] == 4 * p) rs.index.push_back(i);
  rs.reached.assign(rs.index.size(), false);
  rs.effort.assign(rs.index.size(), 0);
  rs.from.assign(rs.index.size(), 0);
  rs.left = int(rs.index.size());
  if (rs.left == 0) return;

  gs = loaded;
  StartPlayer(p);
  const GameState base = gs;
  std::vector<Node> nodes;
  nodes.reserve(1 << 16);
  std::unordered_set<uint64_t> seen;
  seen.reserve(1 << 20);
  // Two queues take turns: one expands the node nearest to a ring not yet
  // reached, so rings are found quickly; the other the node in the least
  // visited part of the level, so the search also spreads out (to a spring
  // across the room, say) instead of digging under a ring it cannot reach
  // that way. An unreachable ring makes the search run until nothing new is
  // left or the cap is hit.
  using Entry = std::pair<int, uint32_t>;  // priority, node index
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> nearest, spread;
  std::vector<bool> expanded;
  // For the difficulty figures: each node's parent, whether the move into
  // it started a jump, and whether one of its moves hurt.
  std::vector<uint32_t> parent;
  std::vector<bool> startedJump, risky;
  long tried = 0, hurt = 0;
  std::vector<int> cellVisits(64 * 64 * 2, 0);
  auto distance = [&](const Node& n) {
    int best = 1 << 30;
    const int cx = n.r.playerX + 22, cy = n.r.playerY + 23;
    for (size_t j = 0; j < rs.index.size(); ++j) {
      if (rs.reached[j]) continue;
      const int i = rs.index[j];
      const int d = std::abs(loaded.ringX[i] + 8 - cx) + std::abs(loaded.ringY[i] + 8 - cy);
      if (d < best) best = d;
    }
    return best;
  };
  auto cellOf = [](const Node& n) {
    const int cx = std::clamp((n.r.playerX + 22) >> 4, 0, 63), cy = std::clamp((n.r.playerY + 23) >> 4, 0, 63);
    return (cx * 64 + cy) * 2 + (n.r.playerState == PLAYER_JUMP || n.r.playerState == PLAYER_SPRUNG);
  };
  auto push = [&](const Node& n, uint32_t from, bool jumped) {
    nodes.push_back(n);
    expanded.push_back(false);
    parent.push_back(from);
    startedJump.push_back(jumped);
    risky.push_back(false);
    const uint32_t at = uint32_t(nodes.size() - 1);
    nearest.push({distance(n), at});
    int& visits = cellVisits[cellOf(n)];
    spread.push({visits++, at});
    rs.nodes = nodes.size();
  };
  Node start;
  Save(p, start);
  seen.insert(Key(start));
  TouchRings(p, rs, 0);
  push(start, 0, false);
  bool turn = false;
  while ((!nearest.empty() || !spread.empty()) && rs.left > 0) {
    if (nodes.size() >= size_t(MaxNodes())) {
      res.capped = true;
      break;
    }
    turn = !turn;
    auto& queue = (turn && !nearest.empty()) || spread.empty() ? nearest : spread;
    const uint32_t at = queue.top().second;
    queue.pop();
    if (expanded[at]) continue;
    expanded[at] = true;
    const Node from = nodes[at];
    const bool airborne = from.r.playerState == PLAYER_JUMP || from.r.playerState == PLAYER_SPRUNG;
    for (const Input& in : kInputs) {
      Restore(p, from, base);
      HoldInput(in);
      bool alive = true;
      for (int f = 0; f < kHold && alive; ++f) {
        StepFrame(p);
        alive = !OutOfAction(p);
        if (alive) TouchRings(p, rs, at);
      }
      ++tried;
      if (!alive) {
        ++hurt;
        risky[at] = true;
        continue;
      }
      Node n;
      Save(p, n);
      if (seen.insert(Key(n)).second) push(n, at, !airborne && n.r.playerState == PLAYER_JUMP);
    }
  }
  // The route: every node on the way from the start to a node whose move
  // reached a ring, each counted once (the tree the search walked to the
  // rings, so a ring off the way costs its branch).
  std::vector<bool> onRoute(nodes.size(), false);
  long steps = 0, riskySteps = 0, jumps = 0;
  for (size_t j = 0; j < rs.index.size(); ++j) {
    if (!rs.reached[j]) continue;
    for (uint32_t k = rs.from[j];; k = parent[k]) {
      if (onRoute[k]) break;
      onRoute[k] = true;
      ++steps;
      riskySteps += risky[k];
      jumps += startedJump[k];
      if (k == 0) break;
    }
  }
  difficulty::Figures& fig = res.figures[p];
  fig.hurtShare = tried ? double(hurt) / double(tried) : 0;
  fig.riskyShare = steps ? double(riskySteps) / double(steps) : 0;
  fig.routeSeconds = double(steps) * kHold / 75.0;
  fig.jumps = double(jumps);
  res.nodes += long(nodes.size());
  for (size_t j = 0; j < rs.index.size(); ++j) {
    if (!rs.reached[j]) res.unreached.push_back(rs.index[j]);
    // With LEVELCHECK_TRACE, rings that took a long search are named: they
    // are the ones a player will find hard too.
    if (rs.reached[j] && rs.effort[j] > 20000 && std::getenv("LEVELCHECK_TRACE")) {
      const int i = rs.index[j];
      std::fprintf(stderr, "  hard: ring of player %d at column %d, row %d after %zu states\n", p + 1,
                   (loaded.ringX[i] - 8) / 32, (loaded.ringY[i] - 12) / 32, rs.effort[j]);
    }
  }
}


// The level now loaded as the game draws it: tiles, rings and the players at
// their starts; rings in unreached get a red frame so they stand out.
levelpics::Picture DrawLevel(const std::vector<int>& unreached) {
  SetViewport(0, 0, 1024, 768);
  SetOrigin(0, 0);
  SetClearColour(40, 56, 88);
  Clear();
  SetBlend(BLEND_MASK);
  SetColour(255, 255, 255);
  SetAlpha(1.0f);
  for (int k = 0; k < LEVEL_CELLS; ++k)
    if (gs.levelMap[k] >= 0)
      DrawFrame(imgTiles, 32 * (k % 32), 32 * (k / 32), gs.levelMap[k] + TILE_KINDS * gs.tileSet);
  for (int i = 0; i < RING_SLOTS; ++i)
    if (gs.ringOwner[i] >= 0) DrawFrame(imgRings, gs.ringX[i], gs.ringY[i], gs.ringOwner[i]);
  for (int p = 0; p < PLAYERS; ++p)
    DrawFrame(imgPlayer[p], PlayerStartX(p), PlayerStartY(gs.levelNumber), p < 2 ? FACING_RIGHT : FACING_LEFT);
  SetBlend(BLEND_SOLID);
  SetColour(255, 0, 0);
  for (int i : unreached) {
    DrawRect(gs.ringX[i] - 3, gs.ringY[i] - 3, 22, 2);
    DrawRect(gs.ringX[i] - 3, gs.ringY[i] + 17, 22, 2);
    DrawRect(gs.ringX[i] - 3, gs.ringY[i] - 3, 2, 22);
    DrawRect(gs.ringX[i] + 17, gs.ringY[i] - 3, 2, 22);
  }
  SetColour(255, 255, 255);
  // The back buffer's rows are padded past the picture's width.
  return levelpics::FromRows(BackBufferPixels(), BackBufferStride(), 1024, 768);
}

void DrawPicture(const std::string& path, const Result& res) {
  const levelpics::Picture pic = DrawLevel(res.unreached);
  if (!WritePng(path.c_str(), pic.px.data(), pic.width, pic.height))
    std::fprintf(stderr, "levelcheck: cannot write %s\n", path.c_str());
}

// Every level checked on one sheet, as drawn (levels.png) and as
// silhouettes (silhouettes.png), eight to a row.
void DrawSheets(const std::string& dir, int first, int last) {
  const int count = last - first + 1;
  levelpics::Sheet drawn(256, 192, count, 8), shapes(256, 192, count, 8);
  for (int n = first; n <= last; ++n) {
    gs.levelNumber = n;
    LoadLevel();
    drawn.Put(n - first, n, DrawLevel({}));
    shapes.Put(n - first, n, levelpics::Silhouette(gs.levelMap, 8));
  }
  for (auto [sheet, name] : {std::pair{&drawn, "/levels.png"}, std::pair{&shapes, "/silhouettes.png"}})
    if (!sheet->Write(dir + name)) std::fprintf(stderr, "levelcheck: cannot write %s%s\n", dir.c_str(), name);
}

bool LoadImages() {
  SetMaskColour(0, 255, 0);
  static const char* kPlayers[4] = {"Data/Graphics/varko1.png", "Data/Graphics/varko2.png",
                                    "Data/Graphics/varko3.png", "Data/Graphics/varko4.png"};
  for (int p = 0; p < 4; ++p) imgPlayer[p] = LoadStrip(kPlayers[p], 45, 47, 0, 66);
  imgProbe = LoadPicture("Data/Graphics/detect1x1.png");
  SetMaskColour(0, 0, 255);
  imgTiles = LoadStrip("Data/Graphics/tileset.png", 32, 32, 0, 140);
  imgTileMasks = LoadStrip("Data/Graphics/tiledetect.png", 32, 32, 0, 140);
  imgRings = LoadStrip("Data/Graphics/rings.png", 16, 16, 0, 36);
  imgRingProbe = LoadPicture("Data/Graphics/detectring.png");
  bool ok = imgProbe && imgTileMasks && imgRingProbe;
  for (int p = 0; p < 4; ++p) ok = ok && imgPlayer[p];
  return ok;
}

std::string FiguresLine(const char* who, const difficulty::Figures& f) {
  char line[160];
  std::snprintf(line, sizeof line, "  %s: hurt %.2f%% of moves, risky %.1f%% of route steps, route %.1f s, %.0f jumps\n",
                who, 100 * f.hurtShare, 100 * f.riskyShare, f.routeSeconds, f.jumps);
  return line;
}

// The level's figures, and each player's where they stray from the level's
// by more than a sixth.
std::string FiguresReport(const Result& res) {
  const difficulty::Figures mean = difficulty::Mean(res.figures, PLAYERS);
  std::string out = FiguresLine("difficulty", mean);
  const auto m = difficulty::Values(mean);
  for (int p = 0; p < PLAYERS; ++p) {
    const auto v = difficulty::Values(res.figures[p]);
    bool differs = false;
    for (size_t k = 0; k < v.size(); ++k) differs = differs || std::abs(v[k] - m[k]) > m[k] / 6 + 1e-9;
    if (differs) out += FiguresLine(("  player " + std::to_string(p + 1)).c_str(), res.figures[p]);
  }
  return out;
}

// The composite of every level and the curve's rules, over levels 1-60.
bool CheckCurve() {
  std::vector<difficulty::Entry> entries;
  for (int n = 1; n <= 60; ++n)
    if (n != 10) entries.push_back({n, difficulty::Mean(gShared + PLAYERS * n, PLAYERS), 0});
  difficulty::Score(entries);
  std::string report = "composite difficulty:";
  for (const difficulty::Entry& e : entries) {
    char item[32];
    std::snprintf(item, sizeof item, "%s%d %+.2f", (e.level - 1) % 10 == 0 ? "\n " : "  ", e.level, e.composite);
    report += item;
  }
  report += "\n";
  const std::vector<std::string> broken = difficulty::CheckCurve(entries, &report);
  for (const std::string& b : broken) report += "curve: " + b + "\n";
  report += broken.empty() ? "curve: ok\n" : "curve: FAILED\n";
  std::fputs(report.c_str(), stdout);
  return broken.empty();
}

// Checks the level now in the live tables; returns true when it passes.
bool CheckLoadedLevel(const std::string& name, const std::string& picture) {
  const GameState loaded = gs;
  Result res;
  for (int p = 0; p < PLAYERS; ++p) {
    std::string why;
    if (!CheckStart(p, loaded, why)) {
      res.startSafe = false;
      res.startProblem += " player " + std::to_string(p + 1) + " " + why + ";";
    }
  }
  for (int p = 0; p < PLAYERS; ++p) Search(p, loaded, res);
  gs = loaded;
  std::sort(res.unreached.begin(), res.unreached.end());
  std::string effort;
  const bool fair = ReportRingEffort(gs.levelNumber, gs.ringX, gs.ringY, gs.ringOwner, RING_SLOTS, effort);
  const bool ok = res.startSafe && res.unreached.empty() && fair;
  // One write per level, so reports of levels checked side by side stay whole.
  std::string out = name + ": " + (ok ? "ok" : "FAILED") + " (" + std::to_string(res.nodes) +
                    " states" + (res.capped ? ", search capped" : "") + ")\n" + effort + FiguresReport(res);
  if (gShared)
    for (int p = 0; p < PLAYERS; ++p) gShared[PLAYERS * gs.levelNumber + p] = res.figures[p];
  if (!res.startSafe) out += "  start:" + res.startProblem + "\n";
  for (int i : res.unreached) {
    const int c = (gs.ringX[i] - 8) / 32, r = (gs.ringY[i] - 12) / 32;
    out += "  ring of player " + std::to_string(gs.ringOwner[i] / 4 + 1) + " at column " +
           std::to_string(c) + ", row " + std::to_string(r) + " (x " + std::to_string(gs.ringX[i]) +
           ", y " + std::to_string(gs.ringY[i]) + ") was not reached" +
           (res.capped ? " (the search was capped)" : "") + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (!picture.empty()) DrawPicture(picture, res);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, pictures;
  int first = 1, last = LEVEL_COUNT;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (a == "--cap" && i + 1 < argc) {
      gMaxNodes = std::atoi(argv[++i]);
    } else if (a == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else if (a == "--levels" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d-%d", &first, &last) == 1) last = first;
    } else if (a == "--file" && i + 1 < argc) {
      std::string f = argv[++i];
      if (f[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) f = std::string(cwd) + "/" + f;
      }
      files.push_back(f);
    } else {
      std::fprintf(stderr,
                   "usage: levelcheck --data GAME_DIR [--levels A-B] [--cap NODES] [--pictures DIR] [--file LEVEL.txt]...\n");
      return 2;
    }
  }
  if (dataDir.empty() || first < 1 || last > LEVEL_COUNT || first > last) {
    std::fprintf(stderr, "levelcheck: give --data and levels within 1-61\n");
    return 2;
  }
  if (!pictures.empty()) {
    std::error_code ec;
    pictures = std::filesystem::absolute(pictures, ec).string();
    std::filesystem::create_directories(pictures, ec);
  }
  RunOptions opts;
  opts.headless = true;
  opts.dataDir = dataDir;
  PlatformStart(opts);
  InitGameState();
  OpenDisplay(1024, 768, 0, 75);
  if (!LoadImages()) {
    std::fprintf(stderr, "levelcheck: the player, probe and mask pictures are missing under %s/Data/Graphics\n",
                 dataDir.c_str());
    return 2;
  }
  gs.screenWidth = 1024;
  bool allOk = true;
  if (!files.empty()) {
    for (const std::string& f : files) {
      levelsrc::Level lv;
      levelsrc::Errors errors;
      if (!levelsrc::ParseLevel(f, 0, lv, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        allOk = false;
        continue;
      }
      auto rec = levelsrc::Record(lv);
      gs.levelNumber = 1;
      LoadLevelRecord(rec.data());
      allOk = CheckLoadedLevel(f, pictures.empty() ? "" : pictures + "/fixture.png") && allOk;
    }
    return allOk ? 0 : 1;
  }
  // Levels are independent: check several at once in child processes.
  void* shared = mmap(nullptr, sizeof(difficulty::Figures) * PLAYERS * (LEVEL_COUNT + 1), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::perror("levelcheck: mmap");
    return 2;
  }
  gShared = static_cast<difficulty::Figures*>(shared);
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  const int workers = int(std::clamp(cpus, 1L, 8L));
  int running = 0, failed = 0;
  auto reap = [&]() {
    int status = 0;
    if (wait(&status) > 0) {
      --running;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
  };
  for (int n = first; n <= last; ++n) {
    while (running >= workers) reap();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      gs.levelNumber = n;
      LoadLevel();
      char name[64], pic[32];
      std::snprintf(name, sizeof name, "level %d", n);
      std::snprintf(pic, sizeof pic, "/level%02d.png", n);
      const bool ok = CheckLoadedLevel(name, pictures.empty() ? "" : pictures + pic);
      std::fflush(stdout);
      _exit(ok ? 0 : 1);
    }
    if (child < 0) {
      std::perror("levelcheck: fork");
      return 2;
    }
    ++running;
  }
  while (running > 0) reap();
  allOk = failed == 0;
  std::printf("levelcheck: %d of %d levels failed\n", failed, last - first + 1);
  // The curve is a rule of the whole table: judged when every level was checked.
  if (allOk && first == 1 && last == LEVEL_COUNT) allOk = CheckCurve();
  if (!pictures.empty()) DrawSheets(pictures, first, last);
  return allOk ? 0 : 1;
}
