// The sound table and the Vorbis decoder.
//
// LoadSound checks the file's headers on the calling thread (so a missing or
// broken file gives handle 0 at once) and hands the bulk of the decoding to a
// small pool of worker threads: about ten minutes of music would otherwise
// hold up the first frame for seconds. Whoever needs the samples first (a
// play, a cue, SoundFrames, WaitForAllSounds) waits for that one sound, and
// decodes it itself if no worker has picked it up yet.
//
// Long files (the tunes' loops, the boss and credits tunes) are kept as their
// compressed bytes instead: decoded all together they would take well over
// a hundred megabytes. Such a tune is decoded on the pool when it is first
// played or cued, and the mixer plays it as it fills (the decoder runs a
// hundred times faster than it plays). Decoded tunes stay in memory up to a
// budget; past it, the tune unused longest that no channel holds is let go
// and decoded again when it is next wanted. The path allocates nothing
// through operator new, so it is safe at a level start.
//
// Samples are kept as 16-bit at 44.1 kHz. Mono stays mono in memory (the
// mixer sends it to both sides), which halves the memory of mono files.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <memory>
#include <new>
#include <thread>

#include "platform/ahead.h"
#include "platform/audio_seam.h"
#include "platform/audio_sounds.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int MAX_SOUNDS = 4096;
// What the game plays. Its sounds are 44.1 kHz mono or stereo; other rates
// are resampled and extra channels left out, within reason. The longest
// tune (the credits) runs about two minutes and zone loops grow towards
// two: five minutes leave room, at 53 MB decoded. A file outside these
// bounds is damaged or not the game's, and is refused before anything is
// allocated for it.
constexpr long MIN_RATE = 8000;
constexpr long MAX_RATE = 192000;
constexpr int MAX_CHANNELS = 8;
constexpr long long MAX_SECONDS = 300;
constexpr long long MAX_FRAMES = MAX_SECONDS * SAMPLE_RATE;
// Files above this size (about 20 s of music) are decoded when first played.
constexpr long LONG_FILE_BYTES = 256 * 1024;
// Decoded long tunes kept beyond those in use: about 270 s of stereo.
constexpr long long LONG_BUDGET_FRAMES = 12LL * 1024 * 1024;

// RESTING: a long tune that is not in memory now.
enum : int { SOUND_FREE = 0, SOUND_QUEUED, SOUND_DECODING, SOUND_READY, SOUND_RESTING };

// The compressed bytes of a long tune, read by vorbisfile from memory.
struct Packed {
  unsigned char* bytes = nullptr;
  long size = 0;
  long pos = 0;
};

struct DecodeJob {
  std::FILE* file = nullptr;
  OggVorbis_File vf;
  std::string path;
};

struct Sound {
  std::atomic<int> state;
  int16_t* samples;
  int frames;
  int channels;
  bool loop;
  DecodeJob* job;
  char name[48];
  Packed packed;            // long tunes only
  std::atomic<int> ready;   // long tunes: frames decoded so far
  long long lastUse;        // long tunes: when last asked for (game thread)
};

// Never destroyed: a worker may still be decoding while the process exits.
Sound gSounds[MAX_SOUNDS + 1];
int gSoundCount = 0;  // handles 1..gSoundCount are in use (game thread only)

struct Pool {
  std::mutex m;
  std::condition_variable work;
  std::condition_variable done;
  int queue[MAX_SOUNDS];    // a ring: a sound is queued at most once at a time
  long long head = 0, tail = 0;
  int pending = 0;         // queued or being decoded
  int workers = 0;         // threads started (none when none could be)
};
Pool* gPool = nullptr;  // made on first use and never freed, like the workers

// ---- file callbacks for vorbisfile (its own defaults are static in its header)

size_t ReadCb(void* ptr, size_t size, size_t n, void* src) {
  return std::fread(ptr, size, n, static_cast<std::FILE*>(src));
}
int SeekCb(void* src, ogg_int64_t off, int whence) {
  return fseeko(static_cast<std::FILE*>(src), static_cast<off_t>(off), whence);
}
int CloseCb(void* src) { return std::fclose(static_cast<std::FILE*>(src)); }
long TellCb(void* src) { return static_cast<long>(ftello(static_cast<std::FILE*>(src))); }
const ov_callbacks kFileCallbacks = {ReadCb, SeekCb, CloseCb, TellCb};

size_t PackedRead(void* ptr, size_t size, size_t n, void* src) {
  Packed& p = *static_cast<Packed*>(src);
  if (size == 0) return 0;
  const size_t items = std::min(n, static_cast<size_t>(p.size - p.pos) / size);
  std::memcpy(ptr, p.bytes + p.pos, items * size);
  p.pos += static_cast<long>(items * size);
  return items;
}
int PackedSeek(void* src, ogg_int64_t off, int whence) {
  Packed& p = *static_cast<Packed*>(src);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? p.pos : p.size;
  if (base + off < 0 || base + off > p.size) return -1;
  p.pos = static_cast<long>(base + off);
  return 0;
}
int PackedClose(void*) { return 0; }
long PackedTell(void* src) { return static_cast<Packed*>(src)->pos; }
const ov_callbacks kPackedCallbacks = {PackedRead, PackedSeek, PackedClose, PackedTell};

// ---- decoding -------------------------------------------------------------

inline int16_t ToPcm(float v) {
  float s = v * 32768.0f;
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrintf(s));
}

// Which source channel feeds the right side: Vorbis orders three channels and
// 5.x as left, centre, right, ...
int RightSource(int channels) {
  if (channels <= 1) return 0;
  if (channels == 3 || channels >= 5) return 2;
  return 1;
}

// Linear interpolation from `rate` to 44.1 kHz.
int16_t* Resample(const int16_t* src, long long srcFrames, int channels, int rate,
                  long long& outFrames) {
  outFrames = (srcFrames * SAMPLE_RATE + rate / 2) / rate;
  if (outFrames > MAX_FRAMES) outFrames = MAX_FRAMES;
  if (outFrames <= 0 || srcFrames <= 0) {
    outFrames = 0;
    return nullptr;
  }
  auto* out = static_cast<int16_t*>(std::malloc(static_cast<size_t>(outFrames) * channels * 2));
  if (!out) {
    outFrames = 0;
    return nullptr;
  }
  for (long long i = 0; i < outFrames; ++i) {
    long long num = i * rate;
    long long a = num / SAMPLE_RATE;
    if (a >= srcFrames) a = srcFrames - 1;
    long long b = std::min(a + 1, srcFrames - 1);
    float t = static_cast<float>(num % SAMPLE_RATE) / SAMPLE_RATE;
    for (int c = 0; c < channels; ++c) {
      float va = src[a * channels + c], vb = src[b * channels + c];
      out[i * channels + c] = static_cast<int16_t>(std::lrintf(va + (vb - va) * t));
    }
  }
  return out;
}

// A long tune into its buffer (made by the game thread), publishing its
// progress as it goes: a piece at a time, so that the web build, which has no
// threads, can spread it over the frames' idle time.
struct PackedDecode {
  Sound* snd = nullptr;
  OggVorbis_File vf;
  bool open = false;
  long long got = 0;
};

void BeginPacked(PackedDecode& d, Sound& snd) {
  d.snd = &snd;
  d.got = 0;
  snd.packed.pos = 0;
  d.open = snd.samples && ov_open_callbacks(&snd.packed, &d.vf, nullptr, 0, kPackedCallbacks) == 0;
}

// The next piece; false once the tune is decoded (or its data ends early).
bool StepPacked(PackedDecode& d) {
  Sound& snd = *d.snd;
  if (!d.open || d.got >= snd.frames) return false;
  float** pcm = nullptr;
  int link = 0;
  long n = ov_read_float(&d.vf, &pcm, 4096, &link);
  if (n == OV_HOLE) return true;
  if (n <= 0) return false;
  vorbis_info* li = ov_info(&d.vf, link);
  const int inCh = li ? li->channels : 1;
  const int outCh = snd.channels;
  n = static_cast<long>(std::min<long long>(n, snd.frames - d.got));
  int16_t* dst = snd.samples + d.got * outCh;
  for (long i = 0; i < n; ++i) {
    dst[i * outCh] = ToPcm(pcm[0][i]);
    if (outCh == 2) dst[2 * i + 1] = ToPcm(pcm[RightSource(inCh)][i]);
  }
  d.got += n;
  snd.ready.store(static_cast<int>(d.got), std::memory_order_release);
  return d.got < snd.frames;
}

void EndPacked(PackedDecode& d) {
  Sound& snd = *d.snd;
  if (d.open) ov_clear(&d.vf);
  d.open = false;
  if (d.got < snd.frames) {
    if (snd.samples) std::memset(snd.samples + d.got * snd.channels, 0, static_cast<size_t>(snd.frames - d.got) * snd.channels * 2);
    std::fprintf(stderr, "varko-zeel: %s: damaged sound data, the rest is silent\n", snd.name);
  }
  snd.ready.store(snd.frames, std::memory_order_release);
}

void DecodePacked(Sound& snd) {
  PackedDecode d;
  BeginPacked(d, snd);
  while (StepPacked(d)) {
  }
  EndPacked(d);
}

void Decode(int s) {
  Sound& snd = gSounds[s];
  if (snd.packed.bytes) {
    DecodePacked(snd);
    return;
  }
  DecodeJob* job = snd.job;
  snd.samples = nullptr;
  snd.frames = 0;
  // Load opened the file whole and checked its length against the bounds.
  vorbis_info* vi = ov_info(&job->vf, -1);
  const int rate = vi ? static_cast<int>(vi->rate) : SAMPLE_RATE;
  const int outCh = snd.channels;
  long long total = ov_pcm_total(&job->vf, -1);
  if (total < 0) total = 0;
  // The buffer follows what really decodes, not the length the file claims:
  // a small file may claim minutes. Room at first for what such a file
  // holds at the lowest rates its sounds are made at, then doubled.
  const long long bytes = std::max(0LL, static_cast<long long>(ov_raw_total(&job->vf, -1)));
  long long room = std::min(total, bytes * 32 + 65536);
  int16_t* buf = nullptr;
  if (room > 0) buf = static_cast<int16_t*>(std::malloc(static_cast<size_t>(room) * outCh * 2));
  bool outOfMemory = !buf && room > 0;

  long long got = 0;
  int holes = 0;
  bool damaged = false;
  while (buf && got < total) {
    if (got == room) {
      const long long more = std::min(total, room * 2);
      auto* grown = static_cast<int16_t*>(std::realloc(buf, static_cast<size_t>(more) * outCh * 2));
      if (!grown) {
        outOfMemory = true;
        break;
      }
      buf = grown;
      room = more;
    }
    float** pcm = nullptr;
    int link = 0;
    long n = ov_read_float(&job->vf, &pcm, 4096, &link);
    if (n == OV_HOLE) {
      if (++holes > 1000) {
        damaged = true;
        break;
      }
      continue;
    }
    if (n < 0) {
      damaged = true;
      break;
    }
    if (n == 0) break;
    vorbis_info* li = ov_info(&job->vf, link);
    const int inCh = li ? li->channels : 1;
    n = static_cast<long>(std::min<long long>(n, room - got));
    int16_t* dst = buf + got * outCh;
    if (outCh == 1) {
      const float* l = pcm[0];
      for (long i = 0; i < n; ++i) dst[i] = ToPcm(l[i]);
    } else {
      const float* l = pcm[0];
      const float* r = pcm[RightSource(inCh)];
      for (long i = 0; i < n; ++i) {
        dst[2 * i] = ToPcm(l[i]);
        dst[2 * i + 1] = ToPcm(r[i]);
      }
    }
    got += n;
  }
  // A sound ends where its data does.
  if (outOfMemory)
    std::fprintf(stderr, "varko-zeel: %s: out of memory for the sound\n", job->path.c_str());
  else if (got < total)
    std::fprintf(stderr, "varko-zeel: %s: %s, the rest is left out\n", job->path.c_str(),
                 damaged ? "damaged sound data" : "shorter than it claims");
  total = got;
  if (got == 0) {
    std::free(buf);
    buf = nullptr;
  } else if (got < room) {
    if (auto* fit = static_cast<int16_t*>(std::realloc(buf, static_cast<size_t>(got) * outCh * 2))) buf = fit;
  }
  ov_clear(&job->vf);  // closes the file
  delete job;
  snd.job = nullptr;

  if (rate != SAMPLE_RATE && rate > 0 && total > 0) {
    long long outFrames = 0;
    int16_t* out = Resample(buf, total, outCh, rate, outFrames);
    std::free(buf);
    buf = out;
    total = outFrames;
  }
  snd.samples = buf;
  snd.frames = static_cast<int>(total);
}

// ---- the worker pool ------------------------------------------------------

void Finish(int s) {
  {
    std::lock_guard<std::mutex> l(gPool->m);
    gSounds[s].state.store(SOUND_READY, std::memory_order_release);
    --gPool->pending;
  }
  gPool->done.notify_all();
}

[[maybe_unused]] void WorkerLoop() {  // not started in the web build
  vzp::BackgroundThread();
  Pool& p = *gPool;
  for (;;) {
    int s;
    {
      std::unique_lock<std::mutex> l(p.m);
      p.work.wait(l, [&] { return p.head < p.tail; });
      s = p.queue[p.head++ % MAX_SOUNDS];
      if (gSounds[s].state.load(std::memory_order_relaxed) != SOUND_QUEUED) continue;  // taken
      gSounds[s].state.store(SOUND_DECODING, std::memory_order_relaxed);
    }
    Decode(s);
    Finish(s);
  }
}

void WaitForSound(int s);

#ifdef __EMSCRIPTEN__
// The browser has no threads: a long tune woken to be played is decoded a
// piece at a time, one tune at a time, in the frames' idle time
// (DecodeWhileIdle) and whenever the mixer needs more (DecodeSomeMore). Its
// first second is decoded at once, so that it can start playing.
PackedDecode gPieces;
int gPiecesSound = 0;

void FinishPieces() {
  if (!gPiecesSound) return;
  while (StepPacked(gPieces)) {
  }
  EndPacked(gPieces);
  const int s = gPiecesSound;
  gPiecesSound = 0;
  Finish(s);
}

void StartPieces(int s) {
  FinishPieces();
  gSounds[s].state.store(SOUND_DECODING, std::memory_order_relaxed);
  BeginPacked(gPieces, gSounds[s]);
  gPiecesSound = s;
  while (gPieces.got < SAMPLE_RATE)
    if (!StepPacked(gPieces)) return FinishPieces();
}
#endif

void Enqueue(int s) {
  if (!gPool) {
    gPool = new Pool;
#ifndef __EMSCRIPTEN__
    // A few are as quick as many: the decoding at start-up is over before
    // the splash is, and each thread costs address space.
    const unsigned n = std::max(1u, vzp::WorkerBudget(4));
    for (unsigned i = 0; i < n; ++i)
      if (vzp::StartWorker([](void*) { WorkerLoop(); }, nullptr)) ++gPool->workers;
#endif
    // The web build has no threads: each sound is decoded by whoever needs it
    // first, and WaitForAllSounds decodes the rest.
  }
  {
    std::lock_guard<std::mutex> l(gPool->m);
    gSounds[s].state.store(SOUND_QUEUED, std::memory_order_relaxed);
    gPool->queue[gPool->tail++ % MAX_SOUNDS] = s;
    ++gPool->pending;
  }
  gPool->work.notify_one();
#ifdef __EMSCRIPTEN__
  if (gSounds[s].packed.bytes) StartPieces(s);
#else
  // No thread could be started: a long tune, which nobody else would wait
  // for, is decoded here and now.
  if (gPool->workers == 0 && gSounds[s].packed.bytes) WaitForSound(s);
#endif
}

void WaitForSound(int s) {
  Sound& snd = gSounds[s];
  if (snd.state.load(std::memory_order_acquire) == SOUND_READY) return;
#ifdef __EMSCRIPTEN__
  if (s == gPiecesSound) return FinishPieces();
#endif
  std::unique_lock<std::mutex> l(gPool->m);
  if (snd.state.load(std::memory_order_relaxed) == SOUND_QUEUED) {
    // No worker has it yet: decode it here rather than wait behind others.
    snd.state.store(SOUND_DECODING, std::memory_order_relaxed);
    l.unlock();
    Decode(s);
    Finish(s);
    return;
  }
  gPool->done.wait(l, [&] { return snd.state.load(std::memory_order_relaxed) == SOUND_READY; });
}

int NewSound(int loop) {
  if (gSoundCount >= MAX_SOUNDS) return 0;
  int s = ++gSoundCount;
  Sound& snd = gSounds[s];
  snd.samples = nullptr;
  snd.frames = 0;
  snd.channels = 2;
  snd.loop = loop != 0;
  snd.job = nullptr;
  snd.packed = Packed{};
  snd.ready.store(0, std::memory_order_relaxed);
  snd.lastUse = 0;
  std::snprintf(snd.name, sizeof snd.name, "sound%d", s);
  return s;
}

bool Valid(int sound) { return sound >= 1 && sound <= gSoundCount; }

// A long file's bytes, read whole (it is kept compressed); false for a
// short file or when it cannot be read, with the file where it was.
bool ReadLong(std::FILE* f, Packed& out) {
  const off_t at = ftello(f);
  if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return false;
  const off_t size = ftello(f);
  if (fseeko(f, at, SEEK_SET) != 0 || size <= LONG_FILE_BYTES || size > (1L << 30)) return false;
  auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  if (!bytes) return false;
  if (std::fseek(f, 0, SEEK_SET) != 0 || std::fread(bytes, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
    std::free(bytes);
    std::fseek(f, at, SEEK_SET);
    return false;
  }
  out = Packed{bytes, static_cast<long>(size), 0};
  return true;
}

long long gUseClock = 0;  // game thread

// Makes room for `frames` more of decoded long tunes: lets go of those unused
// longest that no channel holds until the budget allows it (or none is left).
void MakeRoom(int keep, long long frames) {
  for (;;) {
    long long held = 0;
    int oldest = 0;
    for (int s = 1; s <= gSoundCount; ++s) {
      Sound& snd = gSounds[s];
      if (!snd.packed.bytes || snd.state.load(std::memory_order_acquire) != SOUND_READY || !snd.samples) continue;
      held += static_cast<long long>(snd.frames) * snd.channels / 2;
      if (s != keep && !MixerHolds(snd.samples) && (!oldest || snd.lastUse < gSounds[oldest].lastUse)) oldest = s;
    }
    if (held + frames <= LONG_BUDGET_FRAMES || !oldest) return;
    Sound& snd = gSounds[oldest];
    std::free(snd.samples);
    snd.samples = nullptr;
    snd.ready.store(0, std::memory_order_relaxed);
    snd.state.store(SOUND_RESTING, std::memory_order_release);
  }
}

// A long tune wanted now: decoding starts if it is not in memory.
void WakePacked(int s) {
  Sound& snd = gSounds[s];
  snd.lastUse = ++gUseClock;
  if (snd.state.load(std::memory_order_acquire) != SOUND_RESTING) return;
  MakeRoom(s, static_cast<long long>(snd.frames) * snd.channels / 2);
  snd.samples = static_cast<int16_t*>(std::malloc(static_cast<size_t>(snd.frames) * snd.channels * 2));
  snd.ready.store(0, std::memory_order_relaxed);
  if (!snd.samples) std::fprintf(stderr, "varko-zeel: %s: out of memory for the sound\n", snd.name);
  Enqueue(s);
}

// A sound file opened and checked, before it has a handle: all of the
// file's work that can be done on another thread. Its warnings are kept to
// be written when the load happens.
struct Opened {
  DecodeJob* job = nullptr;  // headers read, ready to decode; or
  Packed packed;             // a long tune's bytes
  int frames = 0;            // (its length)
  int channels = 0;
  std::string refused;       // why there is no sound (a whole line); empty when there is one
  std::string notes;         // lines to write once it has a handle
};

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  return text;
}

// Why a tested stream is not a sound the game plays, or nullptr; then the
// stream is open (its length read from its end).
const char* Refusal(OggVorbis_File& vf, char* why, size_t size) {
  vorbis_info* vi = ov_info(&vf, -1);
  const char* refused = nullptr;
  if (!vi) {
    refused = "cannot load the sound";
  } else if (vi->rate < MIN_RATE || vi->rate > MAX_RATE) {
    std::snprintf(why, size, "%ld Hz is not a rate the game plays (%ld to %ld Hz)", vi->rate, MIN_RATE, MAX_RATE);
    refused = why;
  } else if (vi->channels < 1 || vi->channels > MAX_CHANNELS) {
    std::snprintf(why, size, "%d channels is not a sound the game plays (1 to %d)", vi->channels, MAX_CHANNELS);
    refused = why;
  } else if (ov_test_open(&vf) != 0) {
    // The rest of the headers; a seekable file's length is read from its end.
    refused = "cannot decode the sound";
  } else {
    vi = ov_info(&vf, -1);  // the open moved it
    const long long total = ov_pcm_total(&vf, -1);
    // The length is what the last page claims. Each packet of sound takes
    // a byte at least and gives at most half a long block: a file that
    // claims more than its bytes can hold is damaged.
    const long long bytes = ov_raw_total(&vf, -1);
    const long long most = bytes * std::max(1, vorbis_info_blocksize(vi, 1) / 2);
    if (total < 0 || total > MAX_SECONDS * vi->rate) {
      std::snprintf(why, size, "longer than any sound of the game (%lld s at most)", MAX_SECONDS);
      refused = why;
    } else if (bytes < 0 || total > most) {
      std::snprintf(why, size, "claims %lld samples, more than its %lld bytes can hold", total, bytes);
      refused = why;
    }
  }
  return refused;
}

// What is said of a sound once it has a handle, and its channels.
void Notes(const char* path, const vorbis_info& vi, Opened& o) {
  if (vi.rate != SAMPLE_RATE) o.notes += Line("varko-zeel: %s: %ld Hz, resampled to %d Hz\n", path, vi.rate, SAMPLE_RATE);
  if (vi.channels > 2)
    o.notes += Line("varko-zeel: %s: %d channels, only left and right are played\n", path, vi.channels);
  o.channels = vi.channels == 1 ? 1 : 2;
}

// `path` is the name the game asked for, `file` the one to read (AssetPath).
void Open(const char* path, const char* file, Opened& o) {
  std::FILE* f = vzp::OpenRegularFile(file);
  if (!f) {
    o.refused = Line("varko-zeel: %s: cannot open the sound (%s)\n", path,
                     errno == EINVAL ? "not a regular file" : std::strerror(errno));
    return;
  }
  char why[96];
  // A long tune is checked in memory, where it is then kept: its headers
  // are read once. One at another rate is decoded whole from the file, as a
  // short one is.
  Packed bytes;
  if (ReadLong(f, bytes)) {
    OggVorbis_File vf;
    const bool tested = ov_test_callbacks(&bytes, &vf, nullptr, 0, kPackedCallbacks) == 0;
    const char* refused = tested ? Refusal(vf, why, sizeof why) : "not an Ogg Vorbis sound";
    vorbis_info vi{};  // what is needed of it once the stream is closed
    if (!refused) vi = *ov_info(&vf, -1);
    const long long total = refused ? 0 : ov_pcm_total(&vf, -1);
    if (tested) ov_clear(&vf);  // (a failed test has cleared it)
    if (refused || (vi.rate == SAMPLE_RATE && total > 0)) {
      if (refused) {
        o.refused = Line("varko-zeel: %s: %s\n", path, refused);
        std::free(bytes.bytes);
      } else {
        Notes(path, vi, o);
        o.packed = bytes;
        o.frames = static_cast<int>(total);
      }
      std::fclose(f);
      return;
    }
    std::free(bytes.bytes);
    std::fseek(f, 0, SEEK_SET);
  }
  auto* job = new DecodeJob;
  job->file = f;
  job->path = path;
  if (ov_test_callbacks(f, &job->vf, nullptr, 0, kFileCallbacks) != 0) {
    o.refused = Line("varko-zeel: %s: not an Ogg Vorbis sound\n", path);
    std::fclose(f);  // a failed ov_test leaves the file to us
    delete job;
    return;
  }
  const char* refused = Refusal(job->vf, why, sizeof why);
  if (refused) {
    o.refused = Line("varko-zeel: %s: %s\n", path, refused);
    // A failed ov_test_open forgets the file without closing it.
    const bool forgotten = !job->vf.datasource;
    ov_clear(&job->vf);
    if (forgotten) std::fclose(job->file);
    delete job;
    return;
  }
  Notes(path, *ov_info(&job->vf, -1), o);
  o.job = job;
}

// Sounds opened ahead of their loads by worker threads.
struct Prefetched : vzp::AheadJob {
  std::string path, file;
  Opened opened;
  void Run() override {
    try {
      Open(path.c_str(), file.c_str(), opened);
    } catch (const std::bad_alloc&) {
      if (opened.job) ov_clear(&opened.job->vf);
      delete opened.job;
      std::free(opened.packed.bytes);
      opened = Opened{};
      opened.refused = "varko-zeel: " + path + ": out of memory for the sound\n";
    }
  }
};
vzp::AheadQueue& Prefetch() {
  static vzp::AheadQueue* q = new vzp::AheadQueue(4);
  return *q;
}

// The opened file its handle: the warnings, then decoding starts (a long
// tune waits until it is played).
int Load(const char* path, int loop) {
  Opened own;
  Opened* o = &own;
  if (Prefetched* job = Prefetch().Take<Prefetched>([&](const Prefetched& j) { return j.path == path; })) {
    o = &job->opened;
  } else {
    std::string found;
    Open(path, vzp::AssetPath(path, found), own);
  }
  if (!o->refused.empty()) {
    std::fputs(o->refused.c_str(), stderr);
    return 0;
  }
  const int s = NewSound(loop);
  if (!s) {
    std::fprintf(stderr, "varko-zeel: %s: cannot load the sound\n", path);
    if (o->job) {
      ov_clear(&o->job->vf);  // closes the file
      delete o->job;
    }
    std::free(o->packed.bytes);
    *o = Opened{};
    return 0;
  }
  std::fputs(o->notes.c_str(), stderr);
  Sound& snd = gSounds[s];
  snd.channels = o->channels;
  if (o->packed.bytes) {
    snd.packed = o->packed;
    snd.frames = o->frames;
    snd.samples = nullptr;
    snd.state.store(SOUND_RESTING, std::memory_order_release);
    *o = Opened{};
    return s;
  }
  snd.job = o->job;
  *o = Opened{};
  Enqueue(s);
  return s;
}

}  // namespace

// ---- the contract ---------------------------------------------------------

void PrefetchSound(const char* path) {
  if (!path) return;
#ifdef __EMSCRIPTEN__
  return;  // no threads in the browser
#endif
  auto job = std::make_unique<Prefetched>();
  job->path = path;
  std::string found;
  job->file = vzp::AssetPath(path, found);
  Prefetch().Add(std::move(job));
}

int LoadSound(const char* path, int loop) {
  int s = path ? Load(path, loop) : 0;
  SoundLog("LoadSound %s %d -> %d", path ? path : "", loop, s);
  return s;
}

int CreateSound(const int16_t* interleavedStereo, int frameCount, int loop) {
  int s = 0;
  if (interleavedStereo && frameCount > 0) {
    auto* buf = static_cast<int16_t*>(std::malloc(static_cast<size_t>(frameCount) * 4));
    if (buf) s = NewSound(loop);
    if (s) {
      std::memcpy(buf, interleavedStereo, static_cast<size_t>(frameCount) * 4);
      gSounds[s].samples = buf;
      gSounds[s].frames = frameCount;
      gSounds[s].state.store(SOUND_READY, std::memory_order_release);
    } else {
      std::free(buf);
    }
  }
  SoundLog("CreateSound %d %d -> %d", frameCount, loop, s);
  return s;
}

void NameSound(int sound, const char* name) {
  if (!Valid(sound) || !name) return;
  std::snprintf(gSounds[sound].name, sizeof gSounds[sound].name, "%s", name);
}

int SoundFrames(int sound) {
  SoundData d;
  // A long tune's length is known without decoding it.
  int frames = Valid(sound) && gSounds[sound].packed.bytes ? gSounds[sound].frames
                                                           : AcquireSound(sound, d) ? d.frames : 0;
  SoundLog("SoundFrames %s -> %d", SoundName(sound), frames);
  return frames;
}

void WaitForAllSounds() {
  if (!gPool) return;
#ifdef __EMSCRIPTEN__
  FinishPieces();
#endif
  Pool& p = *gPool;
  for (;;) {
    std::unique_lock<std::mutex> l(p.m);
    int s = 0;
    while (p.head < p.tail && !s) {
      int c = p.queue[p.head++ % MAX_SOUNDS];
      if (gSounds[c].state.load(std::memory_order_relaxed) == SOUND_QUEUED) s = c;
    }
    if (!s) {
      p.done.wait(l, [&] { return p.pending == 0; });
      return;
    }
    // Lend this thread to the pool while there is work left.
    gSounds[s].state.store(SOUND_DECODING, std::memory_order_relaxed);
    l.unlock();
    Decode(s);
    Finish(s);
  }
}

int SoundsPending() {
  if (!gPool) return 0;
  std::lock_guard<std::mutex> l(gPool->m);
  return gPool->pending;
}

// ---- for the mixer --------------------------------------------------------

bool AcquireSound(int sound, SoundData& out) {
  if (!Valid(sound)) return false;
  Sound& snd = gSounds[sound];
  out.ready = nullptr;
  if (snd.packed.bytes) {
    WakePacked(sound);
    out.ready = &snd.ready;
  } else {
    WaitForSound(sound);
  }
  out.samples = snd.samples;
  out.frames = snd.samples ? snd.frames : 0;
  out.channels = snd.channels;
  out.loop = snd.loop;
  return true;
}

const char* SoundName(int sound) { return Valid(sound) ? gSounds[sound].name : "none"; }

#ifdef __EMSCRIPTEN__
void DecodeWhileIdle(int64_t micros) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
  while (gPiecesSound && std::chrono::steady_clock::now() < end)
    if (!StepPacked(gPieces)) FinishPieces();
}

bool DecodeSomeMore() {
  if (!gPiecesSound) return false;
  if (!StepPacked(gPieces)) FinishPieces();
  return true;
}
#endif
