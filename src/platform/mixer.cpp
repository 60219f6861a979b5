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
// Pan law: a balance control. At the centre both sides play at full gain, so
// centred sounds (all the music) play exactly as mastered; moving the pan
// towards one side turns the other side down linearly, to silence at -1 or 1.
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
// The master sum goes through a limiter: below -3 dBFS nothing is touched
// (the output is sample for sample what plain summing gives); above it a soft
// knee bends every peak under -1.5 dBFS, and the gain it took returns within
// about a tenth of a second, the same on both sides so the image holds.
//
// The game thread and the device's callback share the table under one mutex;
// the callback holds it only for one buffer of mixing (well under a
// millisecond), and the waits for decoding happen before it is taken.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_seam.h"
#include "platform/audio_sounds.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int CHANNELS = 256;
constexpr int BLOCK = 1024;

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
  unsigned mixedIn = 0;  // the block it was last mixed in
  int group = SOUND_EFFECTS;  // of the sound it plays
};

std::mutex gMix;
Channel gCh[CHANNELS + 1];  // entry 0 unused
int gNextFresh = 1;
float gAcc[BLOCK * 2];
unsigned gBlock = 0;       // blocks mixed so far
int gLastCue = 0;          // the channel of the last start call if it was a cue
unsigned gLastCueSerial = 0;
float gLimitGain = 1.0f;   // the limiter's gain, 1 when it rests
float gGroupGain[SOUND_GROUPS] = {1.0f, 1.0f};  // the player's volumes
std::vector<unsigned char> gGroupOf;            // by sound handle; set at start-up

// A resume this close to the leader's end waits for the end.
constexpr int HANDOVER_WAIT = 4410;  // 100 ms
constexpr float KNEE = 23198.0f;     // -3 dBFS
constexpr float CEILING = 27570.0f;  // -1.5 dBFS: peaks between samples stay under full scale

bool ValidChannel(int c) { return c >= 1 && c <= CHANNELS; }

void UpdateGains(Channel& c) {
  const float group = gGroupGain[c.group];
  c.gainL = c.volume * std::min(1.0f, 1.0f - c.pan) * group;
  c.gainR = c.volume * std::min(1.0f, 1.0f + c.pan) * group;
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
        ch.data = d.samples;
        ch.ready = d.ready;
        ch.frames = d.frames;
        ch.channels = d.channels;
        ch.loop = d.loop;
        ch.pos = 0;
        ch.group = sound >= 0 && static_cast<size_t>(sound) < gGroupOf.size() ? int{gGroupOf[sound]} : int{SOUND_EFFECTS};
        UpdateGains(ch);
        ch.state = d.frames > 0 ? (paused ? CH_PAUSED : CH_PLAYING) : CH_IDLE;
        ++ch.serial;
        ch.next = 0;
        ch.resumeAtEnd = false;
        if (!paused && !ch.loop && gLastCue && gLastCue != result &&
            gCh[gLastCue].serial == gLastCueSerial && gCh[gLastCue].state == CH_PAUSED) {
          ch.next = gLastCue;
          ch.nextSerial = gLastCueSerial;
        }
      }
    }
    gLastCue = paused ? result : 0;
    gLastCueSerial = paused && result ? gCh[result].serial : 0;
  }
  SoundLog("%s %s %d -> %d", call, SoundName(sound), channel, result);
  return result;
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

inline int16_t Clip(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrintf(v));
}

// The cued channel that follows c, if the link still holds.
Channel* Follower(const Channel& c) {
  if (!c.next) return nullptr;
  Channel& f = gCh[c.next];
  return f.serial == c.nextSerial && f.state == CH_PAUSED ? &f : nullptr;
}

// Adds n frames of one channel to gAcc from frame `from` of the block; ends
// or wraps the channel at its end, and there starts its follower.
void MixChannel(Channel& c, int from, int n) {
  c.mixedIn = gBlock;
  int done = from;
  while (done < n) {
    // A tune still decoding: wait for the frames this buffer needs. The
    // decoder runs a hundred times faster than playing, so this is only
    // ever a moment at a tune's start, and the sound comes out the same as
    // if it had been decoded beforehand.
    if (c.ready) {
      const int need = std::min(c.frames, c.pos + (n - done));
      while (c.ready->load(std::memory_order_acquire) < need) {
#ifdef __EMSCRIPTEN__
        if (!DecodeSomeMore()) break;  // no decoding threads in the browser
#else
        std::this_thread::yield();
#endif
      }
    }
    const int k = std::min(n - done, c.frames - c.pos);
    const float gl = c.gainL, gr = c.gainR;
    if (k > 0 && (gl != 0.0f || gr != 0.0f)) {
      float* acc = gAcc + 2 * done;
      if (c.channels == 2)
        AddStereo(acc, c.data + 2 * c.pos, k, gl, gr);
      else
        AddMono(acc, c.data + c.pos, k, gl, gr);
    }
    c.pos += k;
    done += k;
    if (c.pos >= c.frames) {
      if (c.loop && c.frames > 0) {
        c.pos = 0;
      } else {
        c.state = CH_IDLE;
        c.data = nullptr;
        Channel* f = Follower(c);
        const bool muted = c.gainL == 0.0f && c.gainR == 0.0f;
        c.next = 0;
        if (f && (f->resumeAtEnd || !muted)) {
          f->state = CH_PLAYING;
          f->resumeAtEnd = false;
          MixChannel(*f, done, n);
        }
        break;
      }
    }
  }
}

// Soft knee from KNEE up, never reaching CEILING.
inline float KneeGain(float peak) {
  if (peak <= KNEE) return 1.0f;
  const float span = CEILING - KNEE;
  return (KNEE + span * std::tanh((peak - KNEE) / span)) / peak;
}

void LimitInto(int16_t* out, int n) {
  float top = 0.0f;
  for (int i = 0; i < 2 * n; ++i) top = std::max(top, std::fabs(gAcc[i]));
  if (gLimitGain == 1.0f && top <= KNEE) {
    for (int i = 0; i < 2 * n; ++i) out[i] = Clip(gAcc[i]);
    return;
  }
  // The gain drops at once to what the knee allows and climbs back with a
  // 40 ms time constant.
  constexpr float release = 1.0f - 0.99943330f;  // 1 - exp(-1 / (0.04 * 44100))
  float g = gLimitGain;
  for (int i = 0; i < n; ++i) {
    const float l = gAcc[2 * i], r = gAcc[2 * i + 1];
    g += (1.0f - g) * release;
    if (g > 0.99995f) g = 1.0f;
    g = std::min(g, KneeGain(std::max(std::fabs(l), std::fabs(r))));
    out[2 * i] = Clip(l * g);
    out[2 * i + 1] = Clip(r * g);
  }
  gLimitGain = g;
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
      if (leader && leader->frames - leader->pos <= HANDOVER_WAIT) ch.resumeAtEnd = true;
      else ch.state = CH_PLAYING;
    }
  }
  SoundLog("ResumeChannel %d", channel);
}

void StopChannel(int channel) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    std::lock_guard<std::mutex> l(gMix);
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
    gCh[channel].volume = v;
    UpdateGains(gCh[channel]);
  }
  SoundLog("SetChannelVolume %d %g", channel, static_cast<double>(volume));
}

void SetChannelPan(int channel, float pan) {
  if (OutputMuted()) return;
  if (ValidChannel(channel)) {
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    std::lock_guard<std::mutex> l(gMix);
    gCh[channel].pan = p;
    UpdateGains(gCh[channel]);
  }
  SoundLog("SetChannelPan %d %g", channel, static_cast<double>(pan));
}

bool MixerHolds(const int16_t* samples) {
  std::lock_guard<std::mutex> l(gMix);
  for (int c = 1; c <= CHANNELS; ++c)
    if (gCh[c].state != CH_IDLE && gCh[c].data == samples) return true;
  return false;
}

void SetSoundGroup(int sound, int group) {
  if (sound < 1 || group < 0 || group >= SOUND_GROUPS) return;
  std::lock_guard<std::mutex> l(gMix);
  if (gGroupOf.size() <= static_cast<size_t>(sound)) gGroupOf.resize(static_cast<size_t>(sound) + 1, SOUND_EFFECTS);
  gGroupOf[sound] = static_cast<unsigned char>(group);
}

void SetGroupVolume(int group, float volume) {
  if (group < 0 || group >= SOUND_GROUPS) return;
  const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  std::lock_guard<std::mutex> l(gMix);
  gGroupGain[group] = v;
  for (Channel& c : gCh)
    if (c.group == group) UpdateGains(c);
}

float GroupVolume(int group) {
  if (group < 0 || group >= SOUND_GROUPS) return 0.0f;
  std::lock_guard<std::mutex> l(gMix);
  return gGroupGain[group];
}

void MixAudio(int16_t* out, int frameCount) {
  if (!out || frameCount <= 0) return;
  std::lock_guard<std::mutex> l(gMix);
  while (frameCount > 0) {
    const int n = std::min(frameCount, BLOCK);
    std::fill(gAcc, gAcc + 2 * n, 0.0f);
    ++gBlock;
    bool any = false;
    for (int c = 1; c <= CHANNELS; ++c)
      if (gCh[c].state == CH_PLAYING && gCh[c].mixedIn != gBlock) {
        MixChannel(gCh[c], 0, n);
        any = true;
      }
    if (!any) gLimitGain = 1.0f;  // nothing sounding: nothing to recover from
    LimitInto(out, n);
    out += 2 * n;
    frameCount -= n;
  }
}
