// Rollback: every computer runs the whole game on every player's input.
// A remote input not yet here is guessed as the last one received; when the
// real one arrives and differs, the state saved at that frame is loaded and
// the frames up to the present are stepped again, within the same shown
// frame. Nothing here touches a socket: the session feeds inputs in.
#pragma once

#include <cstdint>

#include "game/frame_input.h"
#include "game/state.h"

constexpr int MAX_ROLLBACK = 8;   // frames stepped again at most; beyond, a computer waits
constexpr int STATE_RING = 32;    // saved states: a drop may reach further back than a rollback
constexpr int INPUT_RING = 256;   // frames of inputs kept, local ones up to the input delay ahead
constexpr int MAX_INPUT_DELAY = 4;

// What the session adds to the game state, saved and loaded with it.
struct OnlineRules {
  int32_t paused;       // someone pressed P; the next P, or Escape on the host, goes on
  int32_t hostPlayers;  // bit p: player p plays at the host (only their Escape counts)
  int32_t leftPlayers;  // bit p: player p's computer has left; the player is out
};
static_assert(std::is_trivially_copyable_v<OnlineRules>);

// One frame under the session's rules: pause and Escape from the inputs,
// then the level's update with everyone's input. Reads no device or clock.
void StepOnlineFrame(const PlayerInput inputs[PLAYERS], OnlineRules& rules);

// The hash the computers compare: the game state without what is each
// computer's own (sound channels, the clock the music is timed by, what
// depends on the display it chose).
uint64_t OnlineHash(const GameState& state, const OnlineRules& rules);

// Effects keyed by (frame, sound, how many of that sound the frame asked
// for before): stepping a frame again does not start its effects twice,
// and one the corrected frames no longer ask for is stopped.
class EffectLedger {
 public:
  // The frame about to be stepped; again = it was stepped before.
  void BeginFrame(long frame, bool again);
  // A frame's step asks for an effect: started unless it already was.
  void Request(int effect, float pan);
  // After frames [from, to) were stepped again: those whose effects they
  // no longer asked for are stopped.
  void EndRestep(long from, long to);
  // Frames before `frame` are final: their entries are forgotten.
  void Settle(long frame);
  int Started() const { return started_; }
  int Stopped() const { return stopped_; }
  // Starts and stops go to these (tests count them); defaults: the mixer.
  void SetOutput(int (*start)(int effect, float pan), void (*stop)(int channel));

 private:
  struct Entry {
    long frame;
    int effect;
    int occurrence;
    int channel;
    bool asked;
  };
  static constexpr int kEntries = 96;
  Entry entries_[kEntries] = {};
  int count_ = 0;
  long frame_ = 0;
  bool again_ = false;
  int seen_[16] = {};
  int started_ = 0, stopped_ = 0;
  int (*start_)(int, float) = nullptr;
  void (*stop_)(int) = nullptr;
};

// What one shown frame did.
struct AdvanceResult {
  int steppedAgain = 0;  // frames re-stepped after a correction
  bool stepped = false;  // the present moved one frame on
  bool waited = false;   // too far ahead of the others' inputs: stood still
  bool held = false;     // told to stand still (time sync)
};

class RollbackCore {
 public:
  // players: bit p = player p takes part; local: bit p = played here.
  // The game state gs (set up for the level) is frame `start`.
  RollbackCore(unsigned players, unsigned local, const OnlineRules& rules, long start);
  // As new, without making one (the core is large: it is made once).
  void Reset(unsigned players, unsigned local, const OnlineRules& rules, long start);

  long Now() const { return now_; }              // the next frame to step; gs is its state
  long Confirmed() const { return confirmed_; }  // every input of the frames before is known
  const OnlineRules& Rules() const { return rules_; }
  unsigned Players() const { return players_; }
  unsigned Local() const { return local_; }

  // Input of player p for a frame. A local one is final; a remote one
  // too, once here (a second, different copy is ignored and counted). False:
  // not taken (a frame already confirmed differently, outside the ring, not
  // that player's turn to be given).
  bool AddInput(int p, long frame, PlayerInput in);
  bool HaveInput(int p, long frame) const;
  // Known, or the guess: the last input received before it, presses off.
  PlayerInput InputAt(int p, long frame) const;
  // From frame `from` on, players in `mask` are gone (their computer left):
  // their input is INPUT_LEAVE. Returns false if that frame can no longer
  // be stepped again.
  bool DropPlayers(unsigned mask, long from);
  // The latest frame for which player p's input is known, -1 none yet.
  long LastKnown(int p) const { return last_[p]; }

  // One shown frame: corrections first, then one step unless this
  // computer must wait (holdBack: time sync asks it to).
  AdvanceResult Advance(bool holdBack = false);
  // Only the corrections: the frames stepped again (0 when none were due).
  int Correct();
  // The next level starts at the present frame (gs set up for it): nothing
  // before it is stepped again. The inputs known so far are kept.
  void RestartAt(long frame);
  // Steps frames [frame, now) again from the state saved at frame (the
  // sync test; corrections do it by themselves). False outside the ring.
  bool RollBackTo(long frame);

  // The level has ended on a frame every computer agrees on.
  bool LevelOverConfirmed() const;
  // A confirmed frame's hash (OnlineHash of its state), kept for the last
  // STATE_RING frames; false when not kept.
  bool ConfirmedHash(long frame, uint64_t& out) const;
  const GameState* SavedState(long frame) const;
  int Mispredictions() const { return mispredictions_; }
  int Duplicates() const { return duplicates_; }
  int Waits() const { return waits_; }  // frames stood still for want of inputs
  int Holds() const { return holds_; }  // frames stood still for time sync
  int LongestRollback() const { return longest_; }

  EffectLedger& Effects() { return effects_; }

  // A copy of gs (with its hash) into the ring as frame `frame`, and back:
  // what every step and every correction does; public for the benchmarks.
  void Save(long frame);
  bool Load(long frame);

 private:
  struct Saved {
    long frame = -1;
    GameState game;
    OnlineRules rules;
    uint64_t hash = 0;
  };
  struct InputSlot {
    long frame = -1;          // which frame this slot holds
    PlayerInput value = 0;
    PlayerInput used = 0;     // what the step used (a guess, perhaps)
    bool known = false;
    bool usedSet = false;
  };

  void StepOne(bool again);
  void UpdateConfirmed();
  InputSlot& Slot(int p, long frame) { return inputs_[frame % INPUT_RING][p]; }
  const InputSlot& Slot(int p, long frame) const { return inputs_[frame % INPUT_RING][p]; }

  unsigned players_, local_;
  OnlineRules rules_;
  long now_, start_, confirmed_;
  long correctFrom_ = -1;  // earliest frame whose guess proved wrong, -1 none
  long last_[PLAYERS];
  unsigned dropped_ = 0;
  long dropFrom_[PLAYERS];
  Saved saved_[STATE_RING];
  InputSlot inputs_[INPUT_RING][PLAYERS];
  int mispredictions_ = 0, duplicates_ = 0, waits_ = 0, holds_ = 0, longest_ = 0;
  EffectLedger effects_;
};
