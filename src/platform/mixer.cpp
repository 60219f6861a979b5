// The software mixer and its channels.
//
// A fixed table of 256 channels, handles 1..256. A fresh channel is the next
// one, round robin, that is neither reserved nor busy (playing or cued), so a
// new sound never cuts off one that is still sounding; when all are busy the
// sound is dropped (handle 0). AllocChannel reserves a channel for good. A
// channel taken fresh starts at full volume, centred; volume and pan then
// stay with the channel until it is taken fresh again.
//
// Playing sound handle 0 changes nothing: a given channel is handed back as
// it is, and with none given the answer is 0, not a channel playing nothing
// (an effect could take that channel over, and the game's later stop of it
// would cut the effect off).
//
// Pan law: constant power, so an effect is as loud wherever it is placed:
// the sides take sqrt(2) cos and sqrt(2) sin of (pan + 1) pi / 4. At the
// centre both play at exactly full gain, so centred sounds (all the music)
// play as mastered; a sound panned fully to one side plays there at +3 dB.
// Values beyond -1..1 count as fully to that side.
//
// A cued channel waits paused at its start and does not count as playing
// until it is resumed.
//
// Gapless hand-over: a sound started right after a cue (the next start call,
// nothing in between) leads the cued channel. When the leader runs out, the
// cued channel starts on the very next sample, inside the same buffer, unless
// the leader was muted (a paused game keeps the cued part waiting). A resume
// that comes while the leader has only a few milliseconds left waits for that
// sample too. The game's own resume then finds the channel playing, which
// changes nothing, so tunes hand over with no gap whatever the frame timing.
//
// Voices: an effect marked grouped (SetSoundVoicing) shares one level with
// the other voices of its kind (the same sound, or sounds named to share its
// crowd) sounding with it, 1/n each, so a crowd of coins or jumps is no
// louder than one; the crowd thins out over a second after they end. One marked to take over silences
// (in 6 ms) an earlier voice of the same sound heard from nearly the same
// place when it starts: the same player's next jump, ring or roll, as far as
// a mixer can tell players apart. A voice taken over stays busy, silent, to
// its end, so channels are handed out and reported exactly as before.
//
// The channels are summed 64 frames (1.45 ms) ahead of what is sent out, and
// every call that changes what is heard (start, stop, resume, volume, pan)
// corrects those frames too: a change still applies from the next frame sent.
// The limiter reads those frames ahead: below -3 dBFS nothing is touched (the
// output is sample for sample what plain summing gives); above it, the gain
// glides down over the 64 frames before a peak to what a soft knee allows
// (every peak under -1.5 dBFS) and returns within about a tenth of a second,
// the same on both sides so the image holds. It allocates nothing.
//
// The game thread and the device's callback share the table under one mutex;
// the callback holds it only for one buffer of mixing (well under a
// millisecond), and the waits for decoding happen before it is taken.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <utility>
#include <thread>
#include <vector>

#include "platform/audio_seam.h"
#include "platform/audio_sounds.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int CHANNELS = 256;
constexpr int BLOCK = 1024;
constexpr int AHEAD = 64;  // frames summed before they are sent: the limiter's look-ahead
constexpr int RAMP = 256;  // a voice's level glides this many frames (6 ms) to a new one
constexpr float TAKEOVER_SPAN = 0.6f;  // "the same place": pans this close

enum : int { CH_IDLE = 0, CH_PAUSED, CH_PLAYING };

struct Channel {
  const int16_t* data = nullptr;
  const std::atomic<int>* ready = nullptr;  // a long tune, maybe still decoding
  int frames = 0;
  int pos = 0;
  int channels = 2;
  bool loop = false;
  bool reserved = false;
  int state = CH_IDLE;
  float volume = 1.0f;
  float pan = 0.0f;
  float gainL = 1.0f;
  float gainR = 1.0f;
  unsigned serial = 0;   // counts the sounds started on this channel
  int next = 0;          // the cued channel that takes over at the end
  unsigned nextSerial = 0;
  bool resumeAtEnd = false;  // next: asked to resume, waiting for the end
  unsigned mixedIn = 0;  // the mixing pass it was last mixed in
  int group = SOUND_EFFECTS;  // of the sound it plays
  int sound = 0;
  int voicing = VOICE_PLAIN;
  // Its frames already summed ahead: `ahead` of them from frame aheadFrom
  // of the sum on, from aheadPos of its sound (a sound that ended may still
  // have some there).
  int ahead = 0;
  int aheadFrom = 0;
  int aheadPos = 0;
  int tailFrom = 0;      // where in the sum it joined during this pass
  int endAt = 0;         // where in the sum it ended during this pass
  // The voice's own level (voice management), gliding towards its target.
  float voice = 1.0f;
  float voiceTarget = 1.0f;
  float voiceStep = 0.0f;
  int voiceLeft = 0;
  bool fresh = false;    // started since the last block: may take over
  bool takenOver = false;
};

std::mutex gMix;
Channel gCh[CHANNELS + 1];  // entry 0 unused
int gNextFresh = 1;
// The sum: frames [0, AHEAD) are summed ahead of the output, a block's new
// frames follow them.
float gAcc[(BLOCK + AHEAD) * 2];
unsigned gPass = 0;        // mixing passes so far
int gLastCue = 0;          // the channel of the last start call if it was a cue
unsigned gLastCueSerial = 0;
float gGroupGain[SOUND_GROUPS] = {1.0f, 1.0f};  // the player's volumes
std::vector<unsigned char> gGroupOf;            // by sound handle; set at start-up
std::vector<unsigned char> gVoicingOf;          // by sound handle; set at start-up
std::vector<float> gCrowd;  // by sound handle: how many voices of it are heard together
std::vector<int> gCrowdOf;  // by sound handle: the sound whose crowd it is heard in
std::vector<int> gCount;    // by sound handle: voices sounding (scratch)

// The limiter: the gain's envelope (instant fall, slow return) and the last
// AHEAD values of it, whose mean is the gain applied.
// The limiter works on steps of STEP frames: the need of each step (its
// loudest frame), the envelope (instant fall, slow return) and the mean of
// its last STEPS_AHEAD values, which is the gain at the step's end; within a
// step the gain moves in a straight line.
constexpr int STEP = 8;
constexpr int STEPS_AHEAD = AHEAD / STEP;
constexpr int MAX_STEPS = (BLOCK + AHEAD) / STEP + 1;
float gEnvelope = 1.0f;
float gRing[STEPS_AHEAD];
double gRingSum = STEPS_AHEAD;
int gRingPos = 0;
int gRingRest = STEPS_AHEAD;  // steps at 1 in a row: the limiter rests at STEPS_AHEAD
bool gRingReady = false;
float gGain = 1.0f;           // the gain at the end of the last step sent
int gDeque[MAX_STEPS];        // the sliding minimum's candidates
float gNeed[MAX_STEPS];       // the gain each step of the sum needs
float gGainOf[BLOCK];         // the gain of each frame sent
MixerStats gStats;

// A resume this close to the leader's end waits for the end.
constexpr int HANDOVER_WAIT = 4410;  // 100 ms
constexpr float KNEE = 23198.0f;     // -3 dBFS
constexpr float CEILING = 27570.0f;  // -1.5 dBFS: peaks between samples stay under full scale

bool ValidChannel(int c) { return c >= 1 && c <= CHANNELS; }

void UpdateGains(Channel& c) {
  const float group = gGroupGain[c.group];
  float l = 1.0f, r = 1.0f;
  if (c.pan != 0.0f) {
    const double angle = (static_cast<double>(c.pan) + 1.0) * 0.25 * std::numbers::pi;
    l = static_cast<float>(std::numbers::sqrt2 * std::cos(angle));
    r = static_cast<float>(std::numbers::sqrt2 * std::sin(angle));
    if (c.pan >= 1.0f) l = 0.0f;
    if (c.pan <= -1.0f) r = 0.0f;
  }
  c.gainL = c.volume * l * group;
  c.gainR = c.volume * r * group;
}

// Four frames at a time through the compiler's vector types (SSE on x86),
// which the optimiser would not do by itself here. Widening to 32-bit
// integers first keeps the conversion in vector registers.
typedef float Floats8 __attribute__((vector_size(32)));
typedef int32_t Ints8 __attribute__((vector_size(32)));
typedef int16_t Shorts8 __attribute__((vector_size(16)));
typedef float Floats4 __attribute__((vector_size(16)));

void AddStereo(float* acc, const int16_t* src, int frames, float gl, float gr) {
  const Floats8 gain = {gl, gr, gl, gr, gl, gr, gl, gr};
  int i = 0;
  for (; i + 4 <= frames; i += 4) {
    Shorts8 s;
    Floats8 a;
    std::memcpy(&s, src + 2 * i, sizeof s);
    std::memcpy(&a, acc + 2 * i, sizeof a);
    a += __builtin_convertvector(__builtin_convertvector(s, Ints8), Floats8) * gain;
    std::memcpy(acc + 2 * i, &a, sizeof a);
  }
  for (; i < frames; ++i) {
    acc[2 * i] += static_cast<float>(src[2 * i]) * gl;
    acc[2 * i + 1] += static_cast<float>(src[2 * i + 1]) * gr;
  }
}

void AddMono(float* acc, const int16_t* src, int frames, float gl, float gr) {
  const Floats4 gain = {gl, gr, gl, gr};
  int i = 0;
  for (; i + 2 <= frames; i += 2) {
    const float v0 = src[i], v1 = src[i + 1];
    const Floats4 v = {v0, v0, v1, v1};
    Floats4 a;
    std::memcpy(&a, acc + 2 * i, sizeof a);
    a += v * gain;
    std::memcpy(acc + 2 * i, &a, sizeof a);
  }
  for (; i < frames; ++i) {
    const float v = src[i];
    acc[2 * i] += v * gl;
    acc[2 * i + 1] += v * gr;
  }
}

// Frames of a voice whose level glides: one at a time (a few hundred frames
// now and then).
void AddGliding(float* acc, const Channel& c, const int16_t* src, int frames, float v, float step) {
  for (int i = 0; i < frames; ++i, v += step) {
    const float l = c.channels == 2 ? src[2 * i] : src[i];
    const float r = c.channels == 2 ? src[2 * i + 1] : src[i];
    acc[2 * i] += l * c.gainL * v;
    acc[2 * i + 1] += r * c.gainR * v;
  }
}

// frames of c's sound from `from` on, at gains gl, gr, added at acc.
void AddFrames(float* acc, const Channel& c, int from, int frames, float gl, float gr) {
  if (frames <= 0 || (gl == 0.0f && gr == 0.0f)) return;
  if (c.channels == 2)
    AddStereo(acc, c.data + 2 * from, frames, gl, gr);
  else
    AddMono(acc, c.data + from, frames, gl, gr);
}

// Adds c's frames already summed ahead once more at gains gl, gr: with the
// negated gains they come out of the sum, with a difference they change level.
void AddAhead(const Channel& c, float gl, float gr) {
  if (c.ahead <= 0 || !c.data) return;
  float* acc = gAcc + 2 * c.aheadFrom;
  int at = c.aheadPos, count = c.ahead;
  while (count > 0) {  // a loop may wrap within them
    const int k = std::min(count, c.frames - at);
    if (k <= 0) break;
    AddFrames(acc, c, at, k, gl, gr);
    acc += 2 * k;
    count -= k;
    at = 0;
  }
}

// A change of c's gains (volume, pan, the group's volume) heard from the
// next frame sent.
template <typename Change>
void Regain(Channel& c, Change change) {
  const float oldL = c.gainL, oldR = c.gainR;
  change();
  UpdateGains(c);
  if (c.gainL != oldL || c.gainR != oldR) AddAhead(c, (c.gainL - oldL) * c.voice, (c.gainR - oldR) * c.voice);
}

void Unsum(Channel& c) {
  AddAhead(c, -c.gainL * c.voice, -c.gainR * c.voice);
  c.ahead = 0;
}

// The largest magnitude among count floats, four lanes at a time (a
// running max is one long chain of dependent steps otherwise).
float PeakAbs(const float* x, int count) {
  Floats4 hi = {0, 0, 0, 0}, lo = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    Floats4 v;
    std::memcpy(&v, x + i, sizeof v);
    hi = v > hi ? v : hi;
    lo = v < lo ? v : lo;
  }
  float top = std::max(std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3])),
                       -std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3])));
  for (; i < count; ++i) top = std::max(top, std::fabs(x[i]));
  return top;
}

// Clamped to 16 bits and rounded to the nearest (ties to even, as lrintf):
// adding and taking away 1.5 x 2^23 leaves the rounded value, in a loop
// the compiler turns into vector code (lrintf is a library call a sample).
inline float Rounded(float v) {
  constexpr float kShift = 12582912.0f;
  v = std::min(std::max(v, -32768.0f), 32767.0f);
  return (v + kShift) - kShift;
}

void ClipInto(int16_t* out, const float* in, int count) {
  for (int i = 0; i < count; ++i) out[i] = static_cast<int16_t>(static_cast<int32_t>(Rounded(in[i])));
}

// The cued channel that follows c, if the link still holds.
Channel* Follower(const Channel& c) {
  if (!c.next) return nullptr;
  Channel& f = gCh[c.next];
  return f.serial == c.nextSerial && f.state == CH_PAUSED ? &f : nullptr;
}

// Adds frames [from, to) of the sum of one channel; ends or wraps the
// channel at its end, and there starts its follower.
void MixChannel(Channel& c, int from, int to) {
  c.mixedIn = gPass;
  int done = from;
  while (done < to) {
    // A tune still decoding: wait for the frames this buffer needs. The
    // decoder runs a hundred times faster than playing, so this is only
    // ever a moment at a tune's start, and the sound comes out the same as
    // if it had been decoded beforehand.
    if (c.ready) {
      const int need = std::min(c.frames, c.pos + (to - done));
      while (c.ready->load(std::memory_order_acquire) < need) {
#ifdef __EMSCRIPTEN__
        if (!DecodeSomeMore()) break;  // no decoding threads in the browser
#else
        std::this_thread::yield();
#endif
      }
    }
    int k = std::min(to - done, c.frames - c.pos);
    float* acc = gAcc + 2 * done;
    if (c.voiceLeft > 0 && k > 0) {
      const int g = std::min(k, c.voiceLeft);
      AddGliding(acc, c, c.data + c.channels * c.pos, g, c.voice, c.voiceStep);
      c.voiceLeft -= g;
      c.voice = c.voiceLeft ? c.voice + c.voiceStep * g : c.voiceTarget;
      c.pos += g;
      done += g;
      acc += 2 * g;
      k -= g;
    }
    AddFrames(acc, c, c.pos, k, c.gainL * c.voice, c.gainR * c.voice);
    c.pos += k;
    done += k;
    if (c.pos >= c.frames) {
      if (c.loop && c.frames > 0) {
        c.pos = 0;
      } else {
        c.state = CH_IDLE;  // its data stays for the frames summed ahead
        c.endAt = done;
        Channel* f = Follower(c);
        const bool muted = c.gainL == 0.0f && c.gainR == 0.0f;
        c.next = 0;
        if (f && (f->resumeAtEnd || !muted)) {
          f->state = CH_PLAYING;
          f->resumeAtEnd = false;
          f->tailFrom = done;
          MixChannel(*f, done, to);
        }
        break;
      }
    }
  }
}

// After a pass that summed up to frame `end` (`shift` frames sent): which
// of each channel's frames lie in the AHEAD frames before it, which become
// the frames summed ahead.
void CountAhead(int end, int shift) {
  const int window = end - AHEAD;
  for (int i = 1; i <= CHANNELS; ++i) {
    Channel& c = gCh[i];
    if (c.mixedIn == gPass) {
      const int stop = c.state == CH_PLAYING ? end : c.endAt;
      const int from = std::max(c.tailFrom, window);
      c.ahead = std::max(0, stop - from);
      c.aheadFrom = from - window;
      c.aheadPos = c.pos - (stop - from);
      if (c.aheadPos < 0 && c.frames > 0) c.aheadPos = (c.aheadPos % c.frames + c.frames) % c.frames;  // wrapped
    } else if (c.ahead > 0 && shift > 0) {
      const int cut = std::min(c.ahead, std::max(0, shift - c.aheadFrom));
      c.ahead -= cut;
      c.aheadPos += cut;
      if (c.loop && c.aheadPos >= c.frames) c.aheadPos -= c.frames;
      c.aheadFrom = std::max(0, c.aheadFrom - shift);
    }
    if (c.state == CH_IDLE && c.ahead <= 0) c.data = nullptr;
  }
}

// A channel that starts sounding now: its first frames are summed ahead.
void SumAhead(Channel& c) {
  ++gPass;
  c.tailFrom = 0;
  MixChannel(c, 0, AHEAD);
  CountAhead(AHEAD, 0);
}

size_t CrowdOf(int sound) { return static_cast<size_t>(gCrowdOf[static_cast<size_t>(sound)]); }

bool Voiced(const Channel& c) { return c.state == CH_PLAYING && c.data && c.voicing != VOICE_PLAIN; }

// The level each voice of a crowd of n of one sound plays at: 1/n, so that
// the crowd is no louder than one. The crowd is the voices sounding, and
// thins out slowly (a quarter of a second) after they end, so that a flurry
// of short ones is heard as one.
float SharedLevel(float crowd) { return 1.0f / std::max(crowd, 1.0f); }
constexpr float CROWD_RELEASE = 1.0f;  // s

void Glide(Channel& c, float target) {
  if (target == c.voiceTarget) return;
  c.voiceTarget = target;
  c.voiceLeft = RAMP;
  c.voiceStep = (target - c.voice) / RAMP;
}

// Once a block: voices taken over, and the level each voice of a sound
// shares with the others sounding with it.
void ManageVoices(int frames) {
  int active[CHANNELS];
  int n = 0;
  for (int i = 1; i <= CHANNELS; ++i)
    if (Voiced(gCh[i])) active[n++] = i;
  for (int a = 0; a < n; ++a) {
    Channel& f = gCh[active[a]];
    if (!f.fresh || f.voicing != VOICE_TAKES_OVER) continue;
    for (int b = 0; b < n; ++b) {
      Channel& o = gCh[active[b]];
      if (!o.fresh && !o.takenOver && o.sound == f.sound && std::fabs(o.pan - f.pan) <= TAKEOVER_SPAN) {
        o.takenOver = true;
        // The newcomer counted it in the crowd when it started.
        float& crowd = gCrowd[CrowdOf(o.sound)];
        crowd = std::max(0.0f, crowd - 1.0f);
      }
    }
  }
  for (size_t k = 0; k < gCount.size(); ++k) gCount[k] = 0;
  for (int a = 0; a < n; ++a)
    if (!gCh[active[a]].takenOver) ++gCount[CrowdOf(gCh[active[a]].sound)];
  const float keep = std::exp(-static_cast<float>(frames) / (CROWD_RELEASE * 44100.0f));
  for (size_t k = 0; k < gCrowd.size(); ++k) {
    const float now = static_cast<float>(gCount[k]);
    gCrowd[k] = now >= gCrowd[k] ? now : now + (gCrowd[k] - now) * keep;
    if (gCrowd[k] < 0.001f) gCrowd[k] = 0.0f;
  }
  for (int a = 0; a < n; ++a) {
    Channel& c = gCh[active[a]];
    c.fresh = false;
    Glide(c, c.takenOver ? 0.0f : SharedLevel(gCrowd[CrowdOf(c.sound)]));
  }
}

int StartVoicing(int sound) {
  return sound >= 0 && static_cast<size_t>(sound) < gVoicingOf.size() ? int{gVoicingOf[sound]} : int{VOICE_PLAIN};
}

// Called with gMix held.
int TakeChannel(bool reserve) {
  for (int k = 0; k < CHANNELS; ++k) {
    int c = (gNextFresh - 1 + k) % CHANNELS + 1;
    if (!gCh[c].reserved && gCh[c].state == CH_IDLE) {
      gNextFresh = c % CHANNELS + 1;
      Channel& ch = gCh[c];
      ch.reserved = reserve;
      ch.volume = 1.0f;
      ch.pan = 0.0f;
      UpdateGains(ch);
      return c;
    }
  }
  return 0;
}

int Start(const char* call, int sound, int channel, bool paused) {
  if (OutputMuted()) return 0;
  SoundData d;
  const bool have = AcquireSound(sound, d);  // may wait for decoding; not under the lock
  int result = 0;
  {
    std::lock_guard<std::mutex> l(gMix);
    if (!ValidChannel(channel) && channel != 0) {
      result = 0;
    } else if (!have) {
      result = channel;  // nothing to play: a given channel is left as it is
    } else {
      result = channel ? channel : TakeChannel(false);
      if (result) {
        Channel& ch = gCh[result];
        Unsum(ch);  // what it played before goes, from the next frame sent
        ch.data = d.samples;
        ch.ready = d.ready;
        ch.frames = d.frames;
        ch.channels = d.channels;
        ch.loop = d.loop;
        ch.pos = 0;
        ch.sound = sound;
        ch.group = sound >= 0 && static_cast<size_t>(sound) < gGroupOf.size() ? int{gGroupOf[sound]} : int{SOUND_EFFECTS};
        ch.voicing = ch.group == SOUND_EFFECTS ? StartVoicing(sound) : int{VOICE_PLAIN};
        ch.fresh = true;
        ch.takenOver = false;
        ch.voice = 1.0f;
        if (ch.voicing != VOICE_PLAIN) {
          // Joins the others of its sound at their shared level at once;
          // those started since the last block (not heard yet) join it too.
          const size_t kind = CrowdOf(sound);
          int together = 1;
          for (int c = 1; c <= CHANNELS; ++c)
            together += c != result && Voiced(gCh[c]) && CrowdOf(gCh[c].sound) == kind && !gCh[c].takenOver;
          float& crowd = gCrowd[kind];
          crowd = std::max(crowd, static_cast<float>(together));
          ch.voice = SharedLevel(crowd);
          for (int c = 1; c <= CHANNELS; ++c) {
            Channel& o = gCh[c];
            if (c == result || !Voiced(o) || CrowdOf(o.sound) != kind || o.takenOver || !o.fresh) continue;
            AddAhead(o, o.gainL * (ch.voice - o.voice), o.gainR * (ch.voice - o.voice));
            o.voice = o.voiceTarget = ch.voice;
            o.voiceLeft = 0;
          }
        }
        ch.voiceTarget = ch.voice;
        ch.voiceLeft = 0;
        UpdateGains(ch);
        ch.state = d.frames > 0 ? (paused ? CH_PAUSED : CH_PLAYING) : CH_IDLE;
        ++ch.serial;
        ch.next = 0;
        ch.resumeAtEnd = false;
        ch.ahead = 0;
        if (!paused && !ch.loop && gLastCue && gLastCue != result &&
            gCh[gLastCue].serial == gLastCueSerial && gCh[gLastCue].state == CH_PAUSED) {
          ch.next = gLastCue;
          ch.nextSerial = gLastCueSerial;
        }
        if (ch.state == CH_PLAYING) SumAhead(ch);
      }
    }
    gLastCue = paused ? result : 0;
    gLastCueSerial = paused && result ? gCh[result].serial : 0;
  }
  SoundLog("%s %s %d -> %d", call, SoundName(sound), channel, result);
  return result;
}

// tanh on [0, 4] from a table (a straight line between its points), 4 and
// over at tanh(4): the knee's shape at a table's cost, and under 1 always.
struct TanhTable {
  static constexpr int kPoints = 256;
  static constexpr float kTop = 4.0f;
  float v[kPoints + 1];
  TanhTable() {
    for (int k = 0; k <= kPoints; ++k) v[k] = static_cast<float>(std::tanh(kTop * k / kPoints));
  }
  float operator()(float x) const {
    if (x >= kTop) return v[kPoints];
    const float at = x * (kPoints / kTop);
    const int k = static_cast<int>(at);
    return v[k] + (v[k + 1] - v[k]) * (at - static_cast<float>(k));
  }
};
const TanhTable kTanh;

// The soft knee from KNEE up, never reaching CEILING: the gain a peak needs.
inline float KneeGain(float peak) {
  if (peak <= KNEE) return 1.0f;
  const float span = CEILING - KNEE;
  return (KNEE + span * kTanh((peak - KNEE) / span)) / peak;
}

void RestLimiter() {
  gEnvelope = 1.0f;
  std::fill(gRing, gRing + STEPS_AHEAD, 1.0f);
  gRingSum = STEPS_AHEAD;
  gRingRest = STEPS_AHEAD;
  gGain = 1.0f;
  gRingReady = true;
}

// Sends frames [0, n) of the sum, reading the AHEAD frames after them.
void LimitInto(int16_t* out, int n) {
  if (!gRingReady) RestLimiter();
  const int span = n + AHEAD;
  float top = PeakAbs(gAcc, 2 * n);
  gStats.peakIn = std::max(gStats.peakIn, top);
  top = std::max(top, PeakAbs(gAcc + 2 * n, 2 * AHEAD));
  gStats.frames += n;
  if (gRingRest >= STEPS_AHEAD && top <= KNEE) {
    ClipInto(out, gAcc, 2 * n);
    return;
  }
  // Each step's need; the least need within the look-ahead (a sliding
  // minimum over the steps up to AHEAD frames on); that falls at once and
  // climbs back with a 40 ms time constant; the gain is its mean over the
  // last STEPS_AHEAD steps, so it glides down before a peak and is at or
  // under the peak's need there.
  constexpr float release = 1.0f - 0.99547537f;  // 1 - exp(-STEP / (0.04 * 44100))
  gStats.working += n;
  const int steps = (span + STEP - 1) / STEP;
  for (int j = 0; j < steps; ++j) {
    gNeed[j] = KneeGain(PeakAbs(gAcc + 2 * j * STEP, 2 * (std::min(span, (j + 1) * STEP) - j * STEP)));
  }
  int head = 0, tail = 0;
  auto push = [&](int j) {
    if (j >= steps) return;
    while (tail > head && gNeed[gDeque[tail - 1]] >= gNeed[j]) --tail;
    gDeque[tail++] = j;
  };
  for (int j = 0; j < STEPS_AHEAD; ++j) push(j);
  float env = gEnvelope;
  for (int j = 0; j * STEP < n; ++j) {
    push(j + STEPS_AHEAD);
    while (gDeque[head] < j) ++head;
    env += (1.0f - env) * release;
    if (env > 0.998f) env = 1.0f;  // 0.02 dB from rest: at rest
    env = std::min(env, gNeed[gDeque[head]]);
    gRingSum += static_cast<double>(env) - gRing[gRingPos];
    gRing[gRingPos] = env;
    gRingPos = (gRingPos + 1) % STEPS_AHEAD;
    gRingRest = env == 1.0f ? gRingRest + 1 : 0;
    if (gRingRest >= STEPS_AHEAD) gRingSum = STEPS_AHEAD;  // no drift once at rest
    const float end = gRingRest >= STEPS_AHEAD ? 1.0f : static_cast<float>(gRingSum * (1.0 / STEPS_AHEAD));
    // A sound started since the last block may bring a peak into frames
    // read ahead before it was there: the step's own need holds it then.
    const float cap = gNeed[j];
    const int from = j * STEP, to = std::min(n, from + STEP);
    const float slope = (end - gGain) * (1.0f / STEP);
    float* g = gGainOf + from;
    for (int k = 0; k < to - from; ++k) g[k] = std::min(gGain + slope * static_cast<float>(k + 1), cap);
    // The figures by the step: the gain is a straight line in it, so its
    // least is at one end (or the cap) and its frames under a mark are
    // counted only when the step crosses the mark.
    const float least = std::min(std::min(g[0], g[to - from - 1]), cap);
    gStats.leastGain = std::min(gStats.leastGain, least);
    for (const auto& [mark, count] : {std::pair{0.8912509f, &gStats.over1dB}, std::pair{0.7079458f, &gStats.over3dB}}) {
      if (least >= mark) continue;
      for (int k = 0; k < to - from; ++k) *count += g[k] < mark;
    }
    gGain = to - from == STEP ? end : g[to - from - 1];
  }
  gEnvelope = env;
  for (int i = 0; i < n; ++i) {
    gAcc[2 * i] *= gGainOf[i];
    gAcc[2 * i + 1] *= gGainOf[i];
  }
  ClipInto(out, gAcc, 2 * n);
}

}  // namespace

int AllocChannel() {
  int c;
  {
    std::lock_guard<std::mutex> l(gMix);
    c = TakeChannel(true);
  }
  SoundLog("AllocChannel -> %d", c);
  return c;
}

int PlaySound(int sound, int channel) { return Start("PlaySound", sound, channel, false); }

int CueSound(int sound, int channel) { return Start("CueSound", sound, channel, true); }

void ResumeChannel(int channel) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    std::lock_guard<std::mutex> l(gMix);
    Channel& ch = gCh[channel];
    if (ch.state == CH_PAUSED) {
      // Led by a sound about to end: start on the sample after its last.
      const Channel* leader = nullptr;
      for (int c = 1; c <= CHANNELS && !leader; ++c)
        if (gCh[c].state == CH_PLAYING && Follower(gCh[c]) == &ch) leader = &gCh[c];
      if (leader && leader->frames - leader->pos <= HANDOVER_WAIT) {
        ch.resumeAtEnd = true;
      } else {
        ch.state = CH_PLAYING;
        SumAhead(ch);
      }
    }
  }
  SoundLog("ResumeChannel %d", channel);
}

void StopChannel(int channel) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    std::lock_guard<std::mutex> l(gMix);
    Unsum(gCh[channel]);
    gCh[channel].state = CH_IDLE;
    gCh[channel].data = nullptr;
  }
  SoundLog("StopChannel %d", channel);
}

bool ChannelPlaying(int channel) {
  bool playing = false;
  if (ValidChannel(channel)) {
    std::lock_guard<std::mutex> l(gMix);
    const Channel& ch = gCh[channel];
    playing = ch.state == CH_PLAYING || (ch.state == CH_PAUSED && ch.resumeAtEnd);
  }
  SoundLog("ChannelPlaying %d -> %d", channel, playing ? 1 : 0);
  return playing;
}

void SetChannelVolume(int channel, float volume) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    std::lock_guard<std::mutex> l(gMix);
    Channel& c = gCh[channel];
    Regain(c, [&] { c.volume = v; });
  }
  SoundLog("SetChannelVolume %d %g", channel, static_cast<double>(volume));
}

void SetChannelPan(int channel, float pan) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    std::lock_guard<std::mutex> l(gMix);
    Channel& c = gCh[channel];
    Regain(c, [&] { c.pan = p; });
  }
  SoundLog("SetChannelPan %d %g", channel, static_cast<double>(pan));
}

bool MixerHolds(const int16_t* samples) {
  std::lock_guard<std::mutex> l(gMix);
  for (int c = 1; c <= CHANNELS; ++c)
    if ((gCh[c].state != CH_IDLE || gCh[c].ahead > 0) && gCh[c].data == samples) return true;
  return false;
}

void SetSoundGroup(int sound, int group) {
  if (sound < 1 || group < 0 || group >= SOUND_GROUPS) return;
  std::lock_guard<std::mutex> l(gMix);
  if (gGroupOf.size() <= static_cast<size_t>(sound)) gGroupOf.resize(static_cast<size_t>(sound) + 1, SOUND_EFFECTS);
  gGroupOf[sound] = static_cast<unsigned char>(group);
}

void SetSoundVoicing(int sound, int voicing, int crowdOf) {
  if (sound < 1 || voicing < VOICE_PLAIN || voicing > VOICE_TAKES_OVER || crowdOf < 0) return;
  std::lock_guard<std::mutex> l(gMix);
  const size_t need = static_cast<size_t>(std::max(sound, crowdOf)) + 1;
  if (gVoicingOf.size() < need) {
    const size_t had = gVoicingOf.size();
    gVoicingOf.resize(need, VOICE_PLAIN);
    gCrowd.resize(need, 0.0f);
    gCount.resize(need, 0);
    gCrowdOf.resize(need);
    for (size_t k = had; k < need; ++k) gCrowdOf[k] = static_cast<int>(k);
  }
  gVoicingOf[sound] = static_cast<unsigned char>(voicing);
  gCrowdOf[sound] = crowdOf ? crowdOf : sound;
}

void SetGroupVolume(int group, float volume) {
  if (group < 0 || group >= SOUND_GROUPS) return;
  const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  std::lock_guard<std::mutex> l(gMix);
  gGroupGain[group] = v;
  for (Channel& c : gCh)
    if (c.group == group) Regain(c, [] {});
}

float GroupVolume(int group) {
  if (group < 0 || group >= SOUND_GROUPS) return 0.0f;
  std::lock_guard<std::mutex> l(gMix);
  return gGroupGain[group];
}

MixerStats GetMixerStats() {
  std::lock_guard<std::mutex> l(gMix);
  return gStats;
}

void MixAudio(int16_t* out, int frameCount) {
  if (!out || frameCount <= 0) return;
  std::lock_guard<std::mutex> l(gMix);
  while (frameCount > 0) {
    const int n = std::min(frameCount, BLOCK);
    std::fill(gAcc + 2 * AHEAD, gAcc + 2 * (AHEAD + n), 0.0f);
    ++gPass;
    ManageVoices(n);
    bool any = false;
    for (int c = 1; c <= CHANNELS; ++c) {
      Channel& ch = gCh[c];
      if (ch.state == CH_PLAYING && ch.mixedIn != gPass) {
        ch.tailFrom = ch.ahead > 0 ? ch.aheadFrom : AHEAD;
        MixChannel(ch, AHEAD, AHEAD + n);
        any = true;
      }
    }
    CountAhead(AHEAD + n, n);
    if (!any) {
      // Nothing sounding: once the frames summed ahead are silent too, the
      // limiter has nothing to recover from.
      bool silent = true;
      for (int i = 0; i < 2 * (AHEAD + n) && silent; ++i) silent = gAcc[i] == 0.0f;
      if (silent) RestLimiter();
    }
    LimitInto(out, n);
    std::memmove(gAcc, gAcc + 2 * n, sizeof(float) * 2 * AHEAD);
    out += 2 * n;
    frameCount -= n;
  }
}
