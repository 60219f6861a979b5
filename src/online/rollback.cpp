// The rollback core: a ring of saved states, the inputs of every player by
// frame (known or guessed), corrections, and the effects of re-stepped
// frames.
#include "online/rollback.h"

#include <algorithm>
#include <cstring>

#include "audio/audio.h"
#include "level/level.h"
#include "platform/platform.h"
#include "player/player.h"
#include "shell/shell.h"

// ---- the frame under the session's rules --------------------------------------

void StepOnlineFrame(const PlayerInput inputs[PLAYERS], OnlineRules& rules) {
  bool pause = false, quit = false;
  for (int p = 0; p < PLAYERS; ++p) {
    const PlayerInput in = inputs[p];
    if ((in & INPUT_LEAVE) && !(rules.leftPlayers & (1 << p))) {
      rules.leftPlayers |= 1 << p;
      TakeOutOfPlay(p);
    }
    if (in & INPUT_PAUSE) pause = true;
    if ((in & INPUT_QUIT) && (rules.hostPlayers & (1 << p))) quit = true;
  }
  if (rules.paused) {
    // As at one computer: P or Escape ends the pause, and that Escape
    // does not also end the level.
    if (pause || quit) rules.paused = 0;
    return;
  }
  // The tiles settle at the start of the frame rather than after its
  // picture, so the state a step leaves is the one that is drawn.
  AnimateTiles();
  if (quit) gs.levelEnd = LEVEL_QUIT;
  PlayerInput given[PLAYERS];
  for (int p = 0; p < PLAYERS; ++p) given[p] = (rules.leftPlayers & (1 << p)) ? 0 : inputs[p];
  GivePlayerInputs(given);
  UpdateLevel();
  GivePlayerInputs(nullptr);
  KeepCheatLives();
  if (pause) rules.paused = 1;
}

uint64_t OnlineHash(const GameState& state, const OnlineRules& rules) {
  static GameState s;  // static: the state value is large for a browser's stack
  s = state;
  s.musicChannel = 0;
  s.musicLoopChannel = 0;
  s.musicStartTime = 0;
  // Each computer has its own display: the size, the banner's slide across
  // it and how far a player looks up or down are what it shows, not play.
  s.screenWidth = 0;
  s.bannerNameX = 0;
  s.bannerCircleX = 0;
  for (int32_t& look : s.playerLook) look = 0;
  uint64_t h = HashState(s);
  // Who hosts is fixed for the session, the same everywhere: not hashed,
  // so that one computer's run of the inputs compares with it.
  for (int32_t v : {rules.paused, rules.leftPlayers}) {
    h ^= static_cast<uint32_t>(v);
    h *= 1099511628211ull;
  }
  return h;
}

// ---- effects --------------------------------------------------------------------

void EffectLedger::SetOutput(int (*start)(int, float), void (*stop)(int)) {
  start_ = start;
  stop_ = stop;
}

void EffectLedger::BeginFrame(long frame, bool again) {
  frame_ = frame;
  again_ = again;
  std::memset(seen_, 0, sizeof seen_);
  if (!again) return;
  for (int i = 0; i < count_; ++i)
    if (entries_[i].frame == frame) entries_[i].asked = false;
}

void EffectLedger::Request(int effect, float pan) {
  if (effect < 0 || effect >= 16) return;
  const int occurrence = seen_[effect]++;
  if (again_) {
    for (int i = 0; i < count_; ++i) {
      Entry& e = entries_[i];
      if (e.frame == frame_ && e.effect == effect && e.occurrence == occurrence) {
        e.asked = true;
        return;
      }
    }
  }
  const int channel = start_ ? start_(effect, pan) : StartEffect(effect, pan);
  ++started_;
  // A full ledger forgets its oldest entry: at worst that effect, if
  // corrected away, plays to its end.
  if (count_ == kEntries) {
    std::memmove(entries_, entries_ + 1, sizeof(Entry) * (kEntries - 1));
    --count_;
  }
  entries_[count_++] = Entry{frame_, effect, occurrence, channel, true};
}

void EffectLedger::EndRestep(long from, long to) {
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    const Entry& e = entries_[i];
    if (e.frame >= from && e.frame < to && !e.asked) {
      if (stop_)
        stop_(e.channel);
      else
        StopChannel(e.channel);
      ++stopped_;
      continue;
    }
    entries_[kept++] = e;
  }
  count_ = kept;
}

void EffectLedger::Settle(long frame) {
  int kept = 0;
  for (int i = 0; i < count_; ++i)
    if (entries_[i].frame >= frame) entries_[kept++] = entries_[i];
  count_ = kept;
}

namespace {
EffectLedger* gLedger = nullptr;
void KeepEffect(int effect, float pan) {
  if (gLedger) gLedger->Request(effect, pan);
}
}  // namespace

// ---- the core ---------------------------------------------------------------------

RollbackCore::RollbackCore(unsigned players, unsigned local, const OnlineRules& rules, long start) {
  Reset(players, local, rules, start);
}

void RollbackCore::Reset(unsigned players, unsigned local, const OnlineRules& rules, long start) {
  players_ = players & 15;
  local_ = local & players_;
  rules_ = rules;
  now_ = start_ = confirmed_ = start;
  correctFrom_ = -1;
  dropped_ = 0;
  for (int p = 0; p < PLAYERS; ++p) {
    last_[p] = -1;
    dropFrom_[p] = 0;
  }
  for (Saved& s : saved_) s.frame = -1;
  for (auto& row : inputs_)
    for (InputSlot& slot : row) slot = InputSlot{};
  mispredictions_ = duplicates_ = waits_ = holds_ = longest_ = 0;
  effects_ = EffectLedger{};
  UpdateConfirmed();
}

bool RollbackCore::HaveInput(int p, long frame) const {
  if (p < 0 || p >= PLAYERS || frame < 0) return false;
  // Before the level's first frame everything was settled.
  if (frame < start_) return frame < confirmed_;
  if (!(players_ & (1u << p))) return true;
  if ((dropped_ & (1u << p)) && frame >= dropFrom_[p]) return true;
  const InputSlot& s = Slot(p, frame);
  return s.frame == frame && s.known;
}

PlayerInput RollbackCore::InputAt(int p, long frame) const {
  if (!(players_ & (1u << p))) return 0;
  if ((dropped_ & (1u << p)) && frame >= dropFrom_[p]) return INPUT_LEAVE;
  const InputSlot& s = Slot(p, frame);
  if (s.frame == frame && s.known) return s.value;
  // The guess: the latest input known before this frame, without presses.
  for (long f = std::min(frame - 1, last_[p]); f >= start_ && f > frame - INPUT_RING; --f) {
    const InputSlot& k = Slot(p, f);
    if (k.frame == f && k.known) return static_cast<PlayerInput>(k.value & ~INPUT_PRESSES);
  }
  return 0;
}

bool RollbackCore::AddInput(int p, long frame, PlayerInput in) {
  if (p < 0 || p >= PLAYERS || !(players_ & (1u << p))) return false;
  if (frame < start_ || frame >= now_ + INPUT_RING - MAX_ROLLBACK - 2) return false;
  if ((dropped_ & (1u << p)) && frame >= dropFrom_[p]) return false;
  // Every packet repeats what was not yet acknowledged: frames long final
  // are simply passed over.
  if (frame < confirmed_ - MAX_ROLLBACK) return true;
  InputSlot& s = Slot(p, frame);
  if (s.frame == frame && s.known) {
    if (s.value != in) ++duplicates_;
    return s.value == in;
  }
  // Inputs arrive in order of frames from each computer; one that skips
  // ahead leaves a gap that a later packet fills.
  if (s.frame != frame) s = InputSlot{};
  s.frame = frame;
  s.value = in;
  s.known = true;
  if (frame > last_[p]) last_[p] = frame;
  if (frame < now_ && s.usedSet && s.used != in) {
    ++mispredictions_;
    if (correctFrom_ < 0 || frame < correctFrom_) correctFrom_ = frame;
  }
  // Guesses of later frames were made from an older input: they are
  // checked against this one when their own inputs arrive.
  UpdateConfirmed();
  return true;
}

bool RollbackCore::DropPlayers(unsigned mask, long from) {
  mask &= players_ & ~dropped_;
  if (!mask) return true;
  if (from < now_ - (STATE_RING - 1)) return false;
  from = std::max(from, start_);
  for (int p = 0; p < PLAYERS; ++p)
    if (mask & (1u << p)) {
      dropped_ |= 1u << p;
      dropFrom_[p] = from;
    }
  if (from < now_ && (correctFrom_ < 0 || from < correctFrom_)) correctFrom_ = from;
  if (from < confirmed_) confirmed_ = from;
  UpdateConfirmed();
  return true;
}

void RollbackCore::UpdateConfirmed() {
  for (;;) {
    bool all = true;
    for (int p = 0; p < PLAYERS && all; ++p) all = HaveInput(p, confirmed_);
    if (!all || confirmed_ >= now_ + INPUT_RING - 1) break;
    ++confirmed_;
  }
}

void RollbackCore::Save(long frame) {
  Saved& s = saved_[frame % STATE_RING];
  s.frame = frame;
  s.game = gs;
  s.rules = rules_;
  s.hash = OnlineHash(gs, rules_);
}

bool RollbackCore::Load(long frame) {
  const Saved& s = saved_[frame % STATE_RING];
  if (s.frame != frame) return false;
  // The music is not rolled back: it follows the confirmed frames, and its
  // channels and clock are this computer's own.
  const int32_t channel = gs.musicChannel, loop = gs.musicLoopChannel, started = gs.musicStartTime;
  gs = s.game;
  gs.musicChannel = channel;
  gs.musicLoopChannel = loop;
  gs.musicStartTime = started;
  rules_ = s.rules;
  return true;
}

void RollbackCore::StepOne(bool again) {
  Save(now_);
  PlayerInput in[PLAYERS];
  for (int p = 0; p < PLAYERS; ++p) {
    in[p] = InputAt(p, now_);
    InputSlot& s = Slot(p, now_);
    if (s.frame != now_) s = InputSlot{now_, 0, 0, false, false};
    s.used = in[p];
    s.usedSet = true;
  }
  effects_.BeginFrame(now_, again);
  EffectLedger* outer = gLedger;
  gLedger = &effects_;
  SetEffectKeeper(KeepEffect);
  StepOnlineFrame(in, rules_);
  SetEffectKeeper(nullptr);
  gLedger = outer;
  ++now_;
}

bool RollbackCore::RollBackTo(long frame) {
  if (frame >= now_) return true;
  if (frame < start_ || frame < now_ - (STATE_RING - 1)) return false;
  const long present = now_;
  if (!Load(frame)) return false;
  now_ = frame;
  while (now_ < present) StepOne(true);
  effects_.EndRestep(frame, present);
  longest_ = std::max(longest_, static_cast<int>(present - frame));
  return true;
}

int RollbackCore::Correct() {
  if (correctFrom_ < 0) return 0;
  const long from = correctFrom_;
  correctFrom_ = -1;
  // A correction older than the ring cannot happen: nothing is stepped
  // more than MAX_ROLLBACK past the confirmed frame, and a drop is checked
  // when it is given.
  return RollBackTo(from) ? static_cast<int>(now_ - from) : 0;
}

AdvanceResult RollbackCore::Advance(bool holdBack) {
  AdvanceResult r;
  r.steppedAgain = Correct();
  // Kept for as far back as a state is: the sync test steps even confirmed
  // frames again.
  effects_.Settle(now_ - STATE_RING);
  // The level's end waits for every input of its frame: a guess may yet
  // take it back.
  if (gs.levelEnd != LEVEL_PLAYING) return r;
  if (now_ - confirmed_ >= MAX_ROLLBACK) {
    r.waited = true;
    ++waits_;
    return r;
  }
  if (holdBack) {
    r.held = true;
    ++holds_;
    return r;
  }
  StepOne(false);
  r.stepped = true;
  return r;
}

void RollbackCore::RestartAt(long frame) {
  now_ = start_ = frame;
  if (confirmed_ < frame) confirmed_ = frame;
  correctFrom_ = -1;
  for (Saved& s : saved_) s.frame = -1;
  UpdateConfirmed();
}

bool RollbackCore::LevelOverConfirmed() const {
  return gs.levelEnd != LEVEL_PLAYING && confirmed_ >= now_ && correctFrom_ < 0;
}

bool RollbackCore::ConfirmedHash(long frame, uint64_t& out) const {
  // A frame's state is settled once the inputs of the frames before it are.
  if (frame > confirmed_ || frame > now_ || frame < start_) return false;
  // A correction not stepped yet: the saved states past it are stale.
  if (correctFrom_ >= 0 && frame > correctFrom_) return false;
  if (frame == now_) {
    out = OnlineHash(gs, rules_);
    return true;
  }
  const Saved& s = saved_[frame % STATE_RING];
  if (s.frame != frame) return false;
  out = s.hash;
  return true;
}

const GameState* RollbackCore::SavedState(long frame) const {
  const Saved& s = saved_[frame % STATE_RING];
  return s.frame == frame ? &s.game : nullptr;
}
