// soundgen: renders every score under sound/ into the game's Ogg Vorbis
// files (or WAV files for listening).
//
//   soundgen --data DIR [--stamp FILE] SCORE...   writes DIR/Music/..., DIR/Sound/...
//   soundgen --wav DIR SCORE...                    writes DIR/<name>.wav
//
// Scores are rendered on parallel threads; the output depends only on the
// scores (fixed stream serial numbers, seeded noise).
#include <vorbis/codec.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "loudness.h"
#include "ogg_encoder.h"
#include "score.h"
#include "synth.h"

namespace fs = std::filesystem;
using namespace sg;

namespace {

std::mutex gLogMutex;

uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h & 0x7FFFFFFFu;
}

// ---- loudness ------------------------------------------------------------------
// Every level is set by K-weighted loudness, the way players hear it. Tunes
// sit at the house level (integrated loudness; the game plays them at 0.8);
// each effect sits a set distance above the music as heard in play, judged
// by its loudest 150 ms. The events a player must notice stand out most;
// the ones heard several times a second (jumps, rings) stand out just
// enough, so that with four players the effects together stay under the
// music and the limiter seldom has work.
constexpr double kHouseLufs = -17.5;                 // every tune's file
constexpr double kMusicInPlay = kHouseLufs - 1.94;  // at the game's music volume of 0.8

struct Placement {
  const char* file;
  double above;  // LU above the music in play
};
const Placement kPlacements[] = {
    {"Sound/spike.ogg", 5.5},    // hurt: must never be missed, in a crowd of them too
    {"Sound/defeat.ogg", 5.5},   // a life lost
    {"Sound/pop.ogg", 5.9},      // an enemy destroyed
    {"Sound/bosshit.ogg", 6.0},  // the boss hit
    {"Sound/1up.ogg", 6.5},      // an extra life
    {"Sound/jump.ogg", 2.4},     // the commonest sounds: clear, not tiring
    {"Sound/ring.ogg", 2.3},
    {"Sound/spring.ogg", 2.1},
    {"Sound/shoot.ogg", 2.8},
    {"Sound/ringout.ogg", 0.0},  // the rings scatter (comes with the hurt)
    {"Sound/allrings.ogg", 3.5},
    {"Sound/return.ogg", 0.5},
    {"Sound/spin.ogg", 0.5},
    {"Sound/slide.ogg", 0.0},
    {"Sound/appear.ogg", 1.0},   // announcements that must not jump out
    {"Sound/start.ogg", 1.0},
};

double EffectTarget(const std::string& file) {
  for (const Placement& p : kPlacements)
    if (file == p.file) return kMusicInPlay + p.above;
  throw std::runtime_error(file + ": no place against the music in soundgen's table");
}

double EffectLoudness(const Audio& a) {
  std::vector<float> kl, kr;
  loud::KWeight(a.l, a.r, kl, kr);
  return loud::LoudestWindow(kl, kr, 0, a.size(), kRate * 15 / 100);
}

double TuneLoudness(const std::vector<const Audio*>& parts) {
  Audio all;
  for (const Audio* p : parts) {
    all.l.insert(all.l.end(), p->l.begin(), p->l.end());
    all.r.insert(all.r.end(), p->r.begin(), p->r.end());
  }
  std::vector<float> kl, kr;
  loud::KWeight(all.l, all.r, kl, kr);
  return loud::Integrated(kl, kr);
}

double MeanSquare(const Audio& a) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += 0.5 * (double(a.l[i]) * a.l[i] + double(a.r[i]) * a.r[i]);
  return a.size() ? sum / a.size() : 0.0;
}

// Gentle limiter: untouched below the knee, bends smoothly toward the
// ceiling above it. Sample by sample, so a loop stays a loop.
float Limit(float x) {
  const float knee = 0.66f, ceiling = 0.80f;
  float ax = std::fabs(x);
  if (ax <= knee) return x;
  float y = knee + (ceiling - knee) * std::tanh((ax - knee) / (ceiling - knee));
  return x < 0 ? -y : y;
}

// An effect's peaks held at `ceiling` by a smooth gain (2 ms look-ahead,
// 30 ms return), so that a sharp attack does not stand far over the
// effect's loudness: heard many times a second, the peaks are what the
// game's mix has to make room for.
void HoldPeaks(Audio& a, float ceiling) {
  const size_t n = a.size(), ahead = kRate / 500;
  std::vector<float> need(n);
  for (size_t i = 0; i < n; ++i) {
    const float p = std::max(std::fabs(a.l[i]), std::fabs(a.r[i]));
    need[i] = p > ceiling ? ceiling / p : 1.0f;
  }
  std::vector<float> env(n);
  const float release = 1.0f - std::exp(-1.0f / (0.03f * kRate));
  float e = 1.0f;
  for (size_t i = 0; i < n; ++i) {
    float m = 1.0f;
    for (size_t j = i; j < std::min(n, i + ahead); ++j) m = std::min(m, need[j]);
    e = std::min(e + (1.0f - e) * release, m);
    env[i] = e;
  }
  // Before the start the gain is already where the first peak needs it.
  const float first = n ? env[0] : 1.0f;
  double sum = static_cast<double>(first) * ahead;
  std::vector<float> ring(ahead, first);
  for (size_t i = 0; i < n; ++i) {
    sum += env[i] - ring[i % ahead];
    ring[i % ahead] = env[i];
    const float g = std::min(static_cast<float>(sum / ahead), 1.0f);  // the mean of the last `ahead`
    a.l[i] *= g;
    a.r[i] *= g;
  }
}

// The two sides of an effect at the same energy, so that the mixer's pan
// moves it without making it louder or quieter.
void BalanceSides(Audio& a) {
  double l = 0, r = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    l += double(a.l[i]) * a.l[i];
    r += double(a.r[i]) * a.r[i];
  }
  if (l <= 0 || r <= 0) return;
  const float gl = static_cast<float>(std::sqrt(0.5 * (l + r) / l)), gr = static_cast<float>(std::sqrt(0.5 * (l + r) / r));
  for (size_t i = 0; i < a.size(); ++i) {
    a.l[i] *= gl;
    a.r[i] *= gr;
  }
}

void Scale(Audio& a, double g) {
  for (size_t i = 0; i < a.size(); ++i) {
    a.l[i] = Limit(static_cast<float>(a.l[i] * g));
    a.r[i] = Limit(static_cast<float>(a.r[i] * g));
  }
}

// ---- output ----------------------------------------------------------------------
void WriteWav(const fs::path& path, const Audio& a) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(a.size() * 4);
  f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8);
  u32(16); u16(1); u16(2); u32(kRate); u32(kRate * 4); u16(4); u16(16);
  f.write("data", 4); u32(bytes);
  std::vector<int16_t> buf(a.size() * 2);
  for (size_t i = 0; i < a.size(); ++i) {
    buf[2 * i] = static_cast<int16_t>(std::lround(std::clamp(a.l[i], -1.0f, 1.0f) * 32767.0f));
    buf[2 * i + 1] = static_cast<int16_t>(std::lround(std::clamp(a.r[i], -1.0f, 1.0f) * 32767.0f));
  }
  f.write(reinterpret_cast<const char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 2));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

// Decodes an encoded stream (libvorbis' own synthesis, trimming included)
// and returns its highest sample: the encoder can overshoot the source's
// peaks, and only the decoded file tells by how much.
float DecodedPeak(const std::vector<unsigned char>& bytes) {
  ogg_sync_state oy;
  ogg_stream_state os;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_sync_init(&oy);
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  char* buf = ogg_sync_buffer(&oy, static_cast<long>(bytes.size()));
  std::memcpy(buf, bytes.data(), bytes.size());
  ogg_sync_wrote(&oy, static_cast<long>(bytes.size()));
  int headers = 0;
  bool streamOpen = false, synth = false;
  float peak = 0;
  ogg_page og;
  while (ogg_sync_pageout(&oy, &og) == 1) {
    if (!streamOpen) {
      ogg_stream_init(&os, ogg_page_serialno(&og));
      streamOpen = true;
    }
    ogg_stream_pagein(&os, &og);
    ogg_packet op;
    while (ogg_stream_packetout(&os, &op) == 1) {
      if (headers < 3) {
        if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) throw std::runtime_error("cannot read back a header");
        if (++headers == 3) {
          vorbis_synthesis_init(&vd, &vi);
          vorbis_block_init(&vd, &vb);
          synth = true;
        }
        continue;
      }
      if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
      float** pcm;
      int n;
      while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
        for (int c = 0; c < vi.channels; ++c)
          for (int i = 0; i < n; ++i) peak = std::max(peak, std::fabs(pcm[c][i]));
        vorbis_synthesis_read(&vd, n);
      }
    }
  }
  if (synth) {
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
  }
  if (streamOpen) ogg_stream_clear(&os);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  ogg_sync_clear(&oy);
  return peak;
}

// Encodes main + post and ends the stream at the last sample of `main`: the
// decoder trims the rest, so the encoder never sees the cliff at the end of a
// loop (its start needs nothing: libvorbis extrapolates backwards there, and
// decoding matches the source there as well as anywhere else).
std::vector<unsigned char> EncodeOgg(const fs::path& path, const Rendered& rd, double quality, uint32_t serial) {
  oggenc::Settings set;
  set.channels = 2;
  set.rate = kRate;
  set.quality = static_cast<float>(quality);
  set.serial = serial;
  set.tags = {{"TITLE", path.stem().string()}, {"ARTIST", "Varko Zeel soundgen"}};
  const long long main = static_cast<long long>(rd.main.size());
  set.endFrame = main;
  auto source = [&](long long frame, int count, float* const* out) {
    for (int i = 0; i < count; ++i) {
      const long long at = frame + i;
      const Audio& a = at < main ? rd.main : rd.post;
      const size_t k = static_cast<size_t>(at < main ? at : at - main);
      out[0][i] = a.l[k];
      out[1][i] = a.r[k];
    }
  };
  std::vector<unsigned char> bytes;
  std::string error;
  if (!oggenc::Encode(main + static_cast<long long>(rd.post.size()), source, set, bytes, &error))
    throw std::runtime_error(path.string() + ": " + error);
  return bytes;
}

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::create_directories(path.parent_path());
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// ---- one score ---------------------------------------------------------------------
struct Options {
  fs::path data, wav;
  bool notes = false;
  bool stems = false;
};

std::string NoteName(double midi) {
  static const char* names[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
  int m = static_cast<int>(std::lround(midi));
  return names[((m % 12) + 12) % 12] + std::to_string(m / 12 - 1);
}

// The range each instrument plays in: a quick check for a slipped octave.
void PrintRanges(const Score& sc, const Render& r) {
  for (size_t i = 0; i < sc.insts.size(); ++i) {
    double lo = 1e9, hi = -1e9;
    int count = 0;
    for (const Event& e : r.events)
      if (e.inst == static_cast<int>(i))
        for (double n : e.notes) {
          lo = std::min(lo, n + 12.0 * sc.insts[i].octave);
          hi = std::max(hi, n + 12.0 * sc.insts[i].octave);
          ++count;
        }
    if (count && sc.insts[i].note < 0)
      std::printf("  %-22s %-8s %4d notes  %s .. %s\n", r.file.c_str(), sc.insts[i].name.c_str(), count,
                  NoteName(lo).c_str(), NoteName(hi).c_str());
  }
}

void Process(const Score& sc, const Options& opt) {
  const std::string& file = sc.path;
  std::vector<Rendered> parts;
  for (const Render& r : sc.renders) parts.push_back(RenderScore(sc, r));

  // An intro runs into its loop. Played straight on, the intro's first
  // sample after its cut would be the loop's start plus the intro's own
  // ringing; the loop file starts instead with its own wrapped ringing. Over
  // the intro's last 10 ms the difference between the two is eased in, so
  // its last sample leads into the loop's first with no step, and the
  // encoder hears the loop's start after the intro's end.
  for (size_t k = 0; k < parts.size(); ++k) {
    if (sc.renders[k].kind != RenderKind::Exact) continue;
    for (size_t j = 0; j < parts.size(); ++j) {
      if (sc.renders[j].kind != RenderKind::Loop) continue;
      Audio& in = parts[k].main;
      const Rendered& lp = parts[j];
      const size_t n = std::min<size_t>(441, in.size());
      const float dl = (parts[k].over.size() ? parts[k].over.l[0] : 0.0f) - (lp.over.size() ? lp.over.l[0] : 0.0f);
      const float dr = (parts[k].over.size() ? parts[k].over.r[0] : 0.0f) - (lp.over.size() ? lp.over.r[0] : 0.0f);
      for (size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (i + 1.0) / n));
        in.l[in.size() - n + i] -= w * dl;
        in.r[in.size() - n + i] -= w * dr;
      }
      parts[k].post = lp.post;
      break;
    }
  }

  // One gain for every file of a score, so an intro and its loop match; the
  // soft limiter then bends the peaks, so the level is measured again and
  // the gain trimmed until it is on target.
  const bool sfx = sc.renders[0].kind == RenderKind::Sfx;
  const double target = sfx ? EffectTarget(sc.renders[0].file) : kHouseLufs + sc.level;
  auto measure = [&](const std::vector<Rendered>& ps) {
    if (sfx) return EffectLoudness(ps[0].main);
    std::vector<const Audio*> loops;
    for (size_t k = 0; k < ps.size(); ++k)
      if (sc.renders[k].kind != RenderKind::Exact || ps.size() == 1) loops.push_back(&ps[k].main);
    if (loops.empty()) loops.push_back(&ps[0].main);
    return TuneLoudness(loops);
  };
  if (sfx) BalanceSides(parts[0].main);
  const double raw = measure(parts);
  if (raw < -150) throw std::runtime_error(file + ": silent");
  double gain = std::pow(10.0, (target - raw) / 20.0);
  // An effect's peaks stand at most 7 dB over its loudness, and under -9 dBFS.
  const float peakCeiling = static_cast<float>(std::pow(10.0, std::min(target + 7.0, -9.0) / 20.0));
  std::vector<Rendered> dry = parts;
  for (int pass = 0; pass < 12; ++pass) {
    parts = dry;
    for (Rendered& p : parts) {
      Scale(p.main, gain);
      Scale(p.post, gain);
      if (sfx) HoldPeaks(p.main, peakCeiling);
    }
    const double got = measure(parts);
    if (std::fabs(got - target) < 0.1) break;
    gain *= std::pow(10.0, (target - got) / 20.0);
  }
  if (opt.stems) {
    // Each instrument on its own, at the mix's gain: how loud every part is
    // against the whole (for balancing by numbers).
    for (size_t k = 0; k < sc.renders.size(); ++k) {
      double whole = MeanSquare(parts[k].main);
      std::string line;
      for (size_t i = 0; i < sc.insts.size(); ++i) {
        Render solo = sc.renders[k];
        solo.events.clear();
        for (const Event& e : sc.renders[k].events)
          if (e.inst == static_cast<int>(i)) solo.events.push_back(e);
        if (solo.events.empty()) continue;
        Rendered one = RenderScore(sc, solo);
        double m = MeanSquare(one.main) * gain * gain;
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s %.1f", sc.insts[i].name.c_str(), 10 * std::log10(std::max(m, 1e-12) / whole));
        line += buf;
      }
      std::lock_guard<std::mutex> lock(gLogMutex);
      std::printf("stems %s:%s\n", sc.renders[k].file.c_str(), line.c_str());
    }
  }
  // Encode; if the decoded peaks of any file come out above -1.2 dBFS,
  // turn the whole score down to fit and encode again.
  std::vector<std::vector<unsigned char>> encoded(parts.size());
  if (opt.wav.empty()) {
    for (int attempt = 0;; ++attempt) {
      float worst = 0;
      for (size_t k = 0; k < parts.size(); ++k) {
        encoded[k] = EncodeOgg(sc.renders[k].file, parts[k], sc.quality, Fnv1a(sc.renders[k].file));
        worst = std::max(worst, DecodedPeak(encoded[k]));
      }
      const float ceiling = 0.87f;  // -1.2 dBFS
      if (worst <= ceiling) break;
      if (std::getenv("SOUNDGEN_VERBOSE"))
        std::fprintf(stderr, "soundgen: %s: decoded peak %.3f, turning down\n", file.c_str(), worst);
      if (attempt == 4) throw std::runtime_error(file + ": cannot keep the peaks under -1 dBFS");
      const double down = 0.985 * ceiling / worst;
      for (Rendered& p : parts) {
        for (Audio* a : {&p.main, &p.post})
          for (size_t i = 0; i < a->size(); ++i) {
            a->l[i] = static_cast<float>(a->l[i] * down);
            a->r[i] = static_cast<float>(a->r[i] * down);
          }
      }
    }
  }
  for (size_t k = 0; k < parts.size(); ++k) {
    const Render& r = sc.renders[k];
    const Rendered& p = parts[k];
    float peak = 0;
    for (size_t i = 0; i < p.main.size(); ++i) peak = std::max({peak, std::fabs(p.main.l[i]), std::fabs(p.main.r[i])});
    fs::path rel(r.file);
    if (!opt.wav.empty()) {
      fs::path name = rel.filename();
      name.replace_extension(".wav");
      WriteWav(opt.wav / name, p.main);
    } else {
      WriteFile(opt.data / rel, encoded[k]);
    }
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (opt.notes) PrintRanges(sc, r);
    // An effect whose peaks the limiter holds may fall short of its place.
    const double lufs = sfx ? EffectLoudness(p.main) : TuneLoudness({&p.main});
    char aim[48] = "";
    if (sfx) std::snprintf(aim, sizeof aim, " (150 ms, aim %.1f)", target);
    std::printf("soundgen: %-22s %8.3f s  %6.1f LUFS%-18s  peak %6.1f dB  %.2f bpm\n", r.file.c_str(),
                p.main.size() / double(kRate), lufs, aim, 20 * std::log10(std::max(peak, 1e-6f)), sc.bpm);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  fs::path stamp;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) opt.data = argv[++i];
    else if (a == "--wav" && i + 1 < argc) opt.wav = argv[++i];
    else if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
    else if (a == "--notes") opt.notes = true;
    else if (a == "--stems") opt.stems = true;
    else if (a == "--help") {
      std::printf("usage: soundgen (--data DIR [--stamp FILE] | --wav DIR) SCORE...\n");
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "soundgen: unknown option %s\n", a.c_str());
      return 2;
    } else files.push_back(a);
  }
  if (opt.data.empty() == opt.wav.empty() || files.empty()) {
    std::fprintf(stderr, "usage: soundgen (--data DIR [--stamp FILE] | --wav DIR) SCORE...\n");
    return 2;
  }
  if (!opt.wav.empty()) fs::create_directories(opt.wav);
  std::sort(files.begin(), files.end());
  std::vector<Score> scores;
  try {
    for (const std::string& f : files) scores.push_back(ParseScore(f));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  // Longest scores first, so a long tune does not start last.
  std::vector<std::pair<double, size_t>> order;
  for (size_t k = 0; k < scores.size(); ++k) {
    double sec = 0;
    for (const Render& r : scores[k].renders) sec += r.beats * SecondsPerBeat(scores[k]);
    order.emplace_back(sec, k);
  }
  std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first > y.first; });

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  unsigned n = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t)
    pool.emplace_back([&] {
      for (size_t k; (k = next++) < order.size();) {
        try {
          Process(scores[order[k].second], opt);
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(gLogMutex);
          std::fprintf(stderr, "soundgen: %s\n", e.what());
          failed = true;
        }
      }
    });
  for (auto& t : pool) t.join();
  if (failed) return 1;
  if (!stamp.empty()) std::ofstream(stamp) << "ok\n";
  return 0;
}
