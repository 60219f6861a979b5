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
// The game thread and the device's callback share the table under one mutex;
// the callback holds it only for one buffer of mixing (well under a
// millisecond), and the waits for decoding happen before it is taken.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/audio_sounds.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

constexpr int CHANNELS = 256;
constexpr int BLOCK = 1024;

enum : int { CH_IDLE = 0, CH_PAUSED, CH_PLAYING };

struct Channel {
  const int16_t* data = nullptr;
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
};

std::mutex gMix;
Channel gCh[CHANNELS + 1];  // entry 0 unused
int gNextFresh = 1;
float gAcc[BLOCK * 2];

bool ValidChannel(int c) { return c >= 1 && c <= CHANNELS; }

void UpdateGains(Channel& c) {
  c.gainL = c.volume * std::min(1.0f, 1.0f - c.pan);
  c.gainR = c.volume * std::min(1.0f, 1.0f + c.pan);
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
        ch.frames = d.frames;
        ch.channels = d.channels;
        ch.loop = d.loop;
        ch.pos = 0;
        ch.state = d.frames > 0 ? (paused ? CH_PAUSED : CH_PLAYING) : CH_IDLE;
      }
    }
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

// Adds n frames of one channel to gAcc; ends or wraps the channel at its end.
void MixChannel(Channel& c, int n) {
  int done = 0;
  while (done < n) {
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
        break;
      }
    }
  }
}

inline int16_t Clip(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrintf(v));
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
  if (ValidChannel(channel)) {
    std::lock_guard<std::mutex> l(gMix);
    if (gCh[channel].state == CH_PAUSED) gCh[channel].state = CH_PLAYING;
  }
  SoundLog("ResumeChannel %d", channel);
}

void StopChannel(int channel) {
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
    playing = gCh[channel].state == CH_PLAYING;
  }
  SoundLog("ChannelPlaying %d -> %d", channel, playing ? 1 : 0);
  return playing;
}

void SetChannelVolume(int channel, float volume) {
  if (ValidChannel(channel)) {
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    std::lock_guard<std::mutex> l(gMix);
    gCh[channel].volume = v;
    UpdateGains(gCh[channel]);
  }
  SoundLog("SetChannelVolume %d %g", channel, static_cast<double>(volume));
}

void SetChannelPan(int channel, float pan) {
  if (ValidChannel(channel)) {
    float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    std::lock_guard<std::mutex> l(gMix);
    gCh[channel].pan = p;
    UpdateGains(gCh[channel]);
  }
  SoundLog("SetChannelPan %d %g", channel, static_cast<double>(pan));
}

void MixAudio(int16_t* out, int frameCount) {
  if (!out || frameCount <= 0) return;
  std::lock_guard<std::mutex> l(gMix);
  while (frameCount > 0) {
    const int n = std::min(frameCount, BLOCK);
    std::fill(gAcc, gAcc + 2 * n, 0.0f);
    for (int c = 1; c <= CHANNELS; ++c)
      if (gCh[c].state == CH_PLAYING) MixChannel(gCh[c], n);
    for (int i = 0; i < 2 * n; ++i) out[i] = Clip(gAcc[i]);
    out += 2 * n;
    frameCount -= n;
  }
}
