// soundcheck: the game's sound measured as players hear it.
//
//   soundcheck play --wav MIX.wav --music MUSIC.wav [--effects FX.wav]
//                   [--stats MIX.stats] --log SOUND.log --data GAME_DIR [--events] [--check]
//     Headless renders of one play (--audio-out with --sound-log; the same
//     play with --effects-volume 0 and with --music-volume 0; --mix-stats):
//     every effect event's loudness against the music around it, the mix's
//     peaks, the effects against the music, what the limiter did, and the
//     hand-over from each intro to its loop.
//   soundcheck balance --data GAME_DIR [--check] LEVEL=PREFIX...
//     The same for many levels (PREFIX.wav, PREFIX_music.wav, PREFIX_fx.wav,
//     PREFIX.log, PREFIX.stats): one row a level, then every effect.
//   soundcheck pans --data GAME_DIR [--check]
//     Every effect through the real mixer at pans -1 to 1: how far its
//     loudness moves.
//   soundcheck spectrogram SOUND.wav|SOUND.ogg PICTURE.png
//     A picture of the sound over time, each side's spectrum in dB.
//   soundcheck oscillators [--check]
//     Every tonal wave of soundgen's synthesizer, note by note: what it folds
//     back above the Nyquist frequency.
//   soundcheck tunes --data GAME_DIR [--check] [--bars] SCORE...
//     Every tune the scores render: length, loudness range, stereo width and
//     correlation, bar repetition, brightness, holes, and how far apart the
//     zone loops are in timbre and spectrum; the joins of intros and loops
//     in the files; --bars names each loop bar's nearest other bar.
//
// Loudness is K-weighted. An effect is heard by its loudest 150 ms, as its
// file sounds at its volume and pan; the music around it is the 3 s of the
// music-only render centred on it. --check exits 1 when a figure misses its
// goal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "measure.h"
#include "platform/test_hooks.h"
#include "score.h"
#include "synth.h"

using namespace sc;

namespace {

const char* const kEffects[16] = {"start", "spring", "spin", "spike", "slide", "shoot", "ringout", "ring",
                                  "return", "pop", "jump", "defeat", "allrings", "1up", "appear", "bosshit"};
const char* const kZones[7] = {"ombrel", "tasset", "wendle", "corvant", "lumiel", "grisk", "final"};
const char* const kOther[5] = {"morbax", "finish", "glintra", "gameover", "credits"};

// Where each effect must sit against the music (LU): at least `min`, at most `max`.
struct Goal {
  const char* name;
  double min, max;
};
const Goal kGoals[] = {{"jump", 2, 99},    {"ring", 2, 99},   {"spring", 2, 99},  {"shoot", 2, 99},
                       {"spike", 5, 99},   {"pop", 5, 99},    {"bosshit", 5, 99}, {"defeat", 5, 99},
                       {"1up", 5, 99},     {"appear", 0, 99}, {"start", -99, 4}};

int gFailures = 0;
void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++gFailures;
}
// A goal not reached yet: said every time, and a failure only past the
// guard that keeps what has been reached from slipping back.
void Miss(const std::string& what, bool pastGuard) {
  if (pastGuard) Fail(what);
  else std::printf("MISSED: %s\n", what.c_str());
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// "sfx[7]" -> Data/Sound/ring.ogg; "" when the name is not a file of ours.
std::string FileOf(const std::string& name, std::string* effect = nullptr) {
  int k = -1;
  auto index = [&](const char* prefix) {
    size_t n = std::strlen(prefix);
    if (name.compare(0, n, prefix) != 0) return false;
    k = std::atoi(name.c_str() + n);
    return true;
  };
  if (index("sfx[") && k >= 0 && k < 16) {
    if (effect) *effect = kEffects[k];
    return std::string("Data/Sound/") + kEffects[k] + ".ogg";
  }
  if (index("musicIntro[") && k >= 0 && k < 7) return std::string("Data/Music/") + kZones[k] + "_s.ogg";
  if (index("musicLoop[") && k >= 0 && k < 7) return std::string("Data/Music/") + kZones[k] + "_l.ogg";
  if (index("musicOther[") && k >= 0 && k < 5) return std::string("Data/Music/") + kOther[k] + ".ogg";
  return "";
}

// How a join between the end of `a` and the start of `b` looks: the jump of
// the first sample from a straight-line guess, against the rare large bends
// (99.9th percentile) within half a second on either side, and the level
// of the 5 ms after against the 5 ms before.
struct Join {
  double bend = 0;      // ratio; above 1 is a step
  double levelDb = 0;   // the deeper dip at the join, dB
  double afterDb = 0;    // the millisecond after the join, dBFS
};
Join MeasureJoin(const Stereo& a, size_t aEnd, const Stereo& b, size_t bStart) {
  Join j;
  const size_t span = kRate / 2;
  for (int c = 0; c < 2; ++c) {
    const std::vector<float>& x = c ? a.r : a.l;
    const std::vector<float>& y = c ? b.r : b.l;
    std::vector<double> bends;
    for (size_t i = aEnd > span ? aEnd - span : 2; i + 2 < aEnd; ++i) bends.push_back(std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
    for (size_t i = bStart + 2; i < std::min(y.size(), bStart + span); ++i) bends.push_back(std::fabs(y[i] - 2 * y[i - 1] + y[i - 2]));
    if (bends.empty() || aEnd < 2) continue;
    std::sort(bends.begin(), bends.end());
    const double limit = std::max(bends[static_cast<size_t>(0.999 * (bends.size() - 1))], 1e-5);
    const double e0 = std::fabs(y[bStart] - (2 * x[aEnd - 1] - x[aEnd - 2]));
    const double e1 = bStart + 1 < y.size() ? std::fabs(y[bStart + 1] - (2 * y[bStart] - x[aEnd - 1])) : 0;
    j.bend = std::max({j.bend, e0 / limit, e1 / limit});
  }
  auto rms = [](const Stereo& s, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = from; i < from + n && i < s.size(); ++i) sum += 0.5 * (s.l[i] * s.l[i] + s.r[i] * s.r[i]);
    return 10 * std::log10(std::max(sum / n, 1e-20));
  };
  // A gap is a dip: the millisecond on one side of the join well under both
  // the other side and the millisecond 10 ms further out on its own side
  // (a fade to silence; a breath before a downbeat is quiet all along).
  const size_t w = kRate / 1000, out = kRate / 100;
  const double before = rms(a, aEnd >= w ? aEnd - w : 0, w), earlier = rms(a, aEnd >= w + out ? aEnd - w - out : 0, w);
  j.afterDb = rms(b, bStart, w);
  const double later = rms(b, bStart + out, w);
  j.levelDb = std::max(std::min(earlier, j.afterDb) - before, std::min(before, later) - j.afterDb);
  return j;
}

bool JoinOk(const Join& j) { return j.bend <= 1.0 && j.levelDb < 10.0; }

// ---- play ------------------------------------------------------------------------

struct Event {
  long frame = 0;
  int ms = 0;
  std::string effect, file;
  int channel = 0;
  float volume = 1.0f, pan = 0.0f;
  size_t start = 0;
};

// The mixer's pan law (platform/mixer.cpp): constant power, the centre as
// recorded.
void PanGains(float volume, float pan, float& gl, float& gr) {
  pan = std::clamp(pan, -1.0f, 1.0f);
  gl = gr = 1.0f;
  if (pan != 0.0f) {
    const double angle = (pan + 1.0) * 0.25 * std::numbers::pi;
    gl = pan >= 1.0f ? 0.0f : static_cast<float>(std::numbers::sqrt2 * std::cos(angle));
    gr = pan <= -1.0f ? 0.0f : static_cast<float>(std::numbers::sqrt2 * std::sin(angle));
  }
  gl *= volume;
  gr *= volume;
}

// What the limiter did in a run (--mix-stats).
struct LimiterStats {
  bool have = false;
  double frames = 0, peakIn = 0, over1 = 0, over3 = 0, leastGain = 1, working = 0;
};
LimiterStats ReadStats(const std::string& path) {
  LimiterStats st;
  std::ifstream in(path);
  std::string key;
  double v;
  while (in >> key >> v) {
    st.have = true;
    if (key == "frames") st.frames = v;
    else if (key == "peak_in") st.peakIn = v;
    else if (key == "over_1db") st.over1 = v;
    else if (key == "over_3db") st.over3 = v;
    else if (key == "least_gain") st.leastGain = v;
    else if (key == "working") st.working = v;
  }
  return st;
}

// One render analysed: every effect event against the music-only render
// of the same play, the balance of the effects-only render against it,
// the limiter, and the hand-overs.
struct Analysis {
  std::vector<Event> fx;
  std::map<std::string, std::vector<double>> deltas;
  std::vector<std::string> eventLines;
  double seconds = 0, musicLufs = 0, samplePeak = 0, truePeak = 0;
  int fullScale = 0;
  bool haveFx = false;
  double fxOverMusic = 0, musicLouderShare = 0;
  int windows = 0;
  LimiterStats limiter;
  int ceilingRun = 0;
  long ceilingSamples = 0;
  std::vector<std::string> handovers;
  std::vector<std::string> failures;
};

bool Analyse(const std::string& wav, const std::string& musicWav, const std::string& fxWav, const std::string& log,
             const std::string& stats, const std::string& data, Analysis& out) {
  Stereo mix, music, effects;
  if (!ReadWav(wav, mix) || !ReadWav(musicWav, music)) {
    std::fprintf(stderr, "soundcheck: cannot read %s or %s\n", wav.c_str(), musicWav.c_str());
    return false;
  }
  if (!fxWav.empty() && !ReadWav(fxWav, effects)) {
    std::fprintf(stderr, "soundcheck: cannot read %s\n", fxWav.c_str());
    return false;
  }
  std::ifstream in(log);
  if (!in) {
    std::fprintf(stderr, "soundcheck: cannot read %s\n", log.c_str());
    return false;
  }
  // The calls that shape what is heard: starts, volumes and pans.
  std::vector<Event>& fx = out.fx;
  std::map<int, size_t> lastOnChannel;  // channel -> index into fx
  struct Intro {
    std::string file;
    size_t start;
  };
  std::vector<Intro> intros;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    long frame;
    int ms;
    std::string call;
    if (!(ls >> frame >> ms >> call)) continue;
    const size_t at = static_cast<size_t>(static_cast<long long>(ms) * kRate / 1000);
    if (call == "PlaySound") {
      std::string name, arrow;
      int given, ch;
      if (!(ls >> name >> given >> arrow >> ch) || ch == 0) continue;
      Event e;
      e.file = FileOf(name, &e.effect);
      if (!e.effect.empty()) {
        e.frame = frame;
        e.ms = ms;
        e.channel = ch;
        e.start = at;
        lastOnChannel[ch] = fx.size();
        fx.push_back(e);
      } else {
        lastOnChannel.erase(ch);
        if (name.rfind("musicIntro[", 0) == 0) intros.push_back({e.file, at});
      }
    } else if (call == "SetChannelPan" || call == "SetChannelVolume") {
      int ch;
      float v;
      if (!(ls >> ch >> v)) continue;
      auto it = lastOnChannel.find(ch);
      if (it == lastOnChannel.end() || fx[it->second].ms != ms) continue;  // set as it starts
      if (call == "SetChannelPan") fx[it->second].pan = std::clamp(v, -1.0f, 1.0f);
      else fx[it->second].volume = std::clamp(v, 0.0f, 1.0f);
    }
  }

  std::map<std::string, Stereo> files;
  auto load = [&](const std::string& rel) -> const Stereo& {
    auto it = files.find(rel);
    if (it != files.end()) return it->second;
    Stereo& s = files[rel];
    if (!DecodeOgg(data + "/" + rel, s)) std::fprintf(stderr, "soundcheck: cannot decode %s\n", rel.c_str());
    return s;
  };
  const Stereo kMusic = KWeight(music);
  // Each event as it sounds on its own (its file at its volume and pan),
  // against the music of the same moment.
  for (const Event& e : fx) {
    const Stereo& s = load(e.file);
    Stereo one;
    one.resize(s.size());
    float gl, gr;
    PanGains(e.volume, e.pan, gl, gr);
    for (size_t i = 0; i < s.size(); ++i) {
      one.l[i] = s.l[i] * gl;
      one.r[i] = s.r[i] * gr;
    }
    const double le = LoudestWindow(KWeight(one), 0, one.size(), kRate * 15 / 100);
    const size_t from = e.start > kRate * 3 / 2 ? e.start - kRate * 3 / 2 : 0;
    const double lm = Loudness(kMusic, from, std::min<size_t>(3 * kRate, music.size() - std::min(from, music.size())));
    if (e.start >= music.size() || lm < -60.0) continue;  // past the render, or no music to stand against
    out.deltas[e.effect].push_back(le - lm);
    char buf[160];
    std::snprintf(buf, sizeof buf, "| %ld | %.2f | %s | %.1f | %.1f | %.1f | %+.1f |", e.frame, e.start / double(kRate),
                  e.effect.c_str(), e.pan, le, lm, le - lm);
    out.eventLines.push_back(buf);
  }

  for (size_t i = 0; i < mix.size(); ++i) out.fullScale += std::fabs(mix.l[i]) >= 32767 / 32768.0f || std::fabs(mix.r[i]) >= 32767 / 32768.0f;
  out.seconds = mix.size() / double(kRate);
  out.musicLufs = Integrated(kMusic);
  out.samplePeak = SamplePeakDb(mix);
  out.truePeak = TruePeakDb(mix);
  if (out.fullScale) out.failures.push_back(std::to_string(out.fullScale) + " samples at full scale");
  if (out.truePeak >= 0.0) out.failures.push_back("true peak at or above full scale");
  CeilingRuns(mix, out.ceilingRun, out.ceilingSamples);
  if (out.ceilingRun >= 3) out.failures.push_back("a run of " + std::to_string(out.ceilingRun) + " samples at the ceiling");

  if (!fxWav.empty()) {
    out.haveFx = true;
    const Stereo kFx = KWeight(effects);
    out.fxOverMusic = Integrated(kFx) - out.musicLufs;
    int louder = 0;
    for (size_t at = 0; at + 3 * kRate <= std::min(music.size(), effects.size()); at += kRate) {
      ++out.windows;
      louder += Loudness(kMusic, at, 3 * kRate) > Loudness(kFx, at, 3 * kRate);
    }
    out.musicLouderShare = out.windows ? double(louder) / out.windows : 0.0;
  }
  if (!stats.empty()) {
    out.limiter = ReadStats(stats);
    if (!out.limiter.have) {
      std::fprintf(stderr, "soundcheck: cannot read %s\n", stats.c_str());
      return false;
    }
    const LimiterStats& l = out.limiter;
    if (l.frames > 0 && l.over1 / l.frames >= 0.01)
      out.failures.push_back("gain reduction over 1 dB in " + std::to_string(100 * l.over1 / l.frames) + "% of the time");
    if (l.over3 > 0 || l.leastGain < 0.7079458) out.failures.push_back("gain reduction over 3 dB");
  }

  for (const Intro& in : intros) {
    const Stereo& intro = load(in.file);
    const size_t join = in.start + intro.size();
    if (join + kRate / 2 > music.size() || intro.size() < 2) continue;
    const Join j = MeasureJoin(music, join, music, join);
    char buf[256];
    std::snprintf(buf, sizeof buf, "Hand-over %s -> loop at %.3f s (sample %zu): bend %.2f of the largest nearby, dip %.1f dB%s",
                  in.file.c_str(), join / double(kRate), join, j.bend, j.levelDb, JoinOk(j) ? "" : "  STEP OR GAP");
    out.handovers.push_back(buf);
    if (!JoinOk(j)) out.failures.push_back("hand-over of " + in.file);
  }
  return true;
}

const Goal* GoalOf(const std::string& name) {
  for (const Goal& x : kGoals)
    if (name == x.name) return &x;
  return nullptr;
}

std::string GoalText(const Goal* g) {
  return !g ? "-" : g->max < 99 ? "<= +" + std::to_string(int(g->max)) : ">= +" + std::to_string(int(g->min));
}

// The table of effects: how far each sits above the music (median, lowest).
void PrintEffects(const std::map<std::string, std::vector<double>>& deltas, const std::string& data, const std::string& where,
                  bool goals) {
  std::printf("\n| Effect | Events | Median LU above the music | Lowest | Goal | | 1-4 kHz share dB |\n|---|---|---|---|---|---|---|\n");
  for (const char* name : kEffects) {
    auto it = deltas.find(name);
    if (it == deltas.end()) continue;
    const Goal* g = GoalOf(name);
    const double med = Median(it->second), low = *std::min_element(it->second.begin(), it->second.end());
    const bool ok = !g || (med >= g->min && med <= g->max);
    Stereo file;
    DecodeOgg(data + "/Data/Sound/" + name + ".ogg", file);
    const double presence = EnergyBetweenDb(file, 1000.0, 4000.0);
    std::printf("| %s | %zu | %+.1f | %+.1f | %s | %s | %.1f |\n", name, it->second.size(), med, low, GoalText(g).c_str(),
                g ? (ok ? "ok" : "MISSED") : "", presence);
    if (!ok && goals) Fail(std::string(name) + " sits " + std::to_string(med) + " LU against the music" + where);
  }
}

std::string LimiterText(const Analysis& a) {
  char buf[320];
  const LimiterStats& l = a.limiter;
  std::snprintf(buf, sizeof buf,
                "Limiter: the sum before it peaks at %+.1f dBFS; it turns down by at most %.1f dB, by over 1 dB %.2f%% "
                "of the time, over 3 dB %.2f%%; longest run at the ceiling %d samples (%ld within 1 LSB of the peak)",
                20 * std::log10(std::max(l.peakIn, 1.0) / 32768.0), -20 * std::log10(std::max(l.leastGain, 1e-6)),
                l.frames ? 100 * l.over1 / l.frames : 0.0, l.frames ? 100 * l.over3 / l.frames : 0.0, a.ceilingRun, a.ceilingSamples);
  return buf;
}

int Play(const std::string& wav, const std::string& musicWav, const std::string& fxWav, const std::string& log,
         const std::string& stats, const std::string& data, bool events, bool check) {
  Analysis a;
  if (!Analyse(wav, musicWav, fxWav, log, stats, data, a)) return 2;
  if (events) {
    std::printf("| frame | time s | effect | pan | effect LUFS | music LUFS | LU above |\n|---|---|---|---|---|---|---|\n");
    for (const std::string& l : a.eventLines) std::printf("%s\n", l.c_str());
  }
  PrintEffects(a.deltas, data, "", false);  // the goals hold over every render (balance)
  std::printf("\nMix: %.1f s, music %.1f LUFS, sample peak %.2f dBFS, true peak %.2f dBTP, %d samples at full scale\n", a.seconds,
              a.musicLufs, a.samplePeak, a.truePeak, a.fullScale);
  if (a.haveFx)
    std::printf("Balance: effects alone %+.1f LU against the music alone, the music louder in %.0f%% of %d 3-second windows\n",
                a.fxOverMusic, 100 * a.musicLouderShare, a.windows);
  if (a.limiter.have) std::printf("%s\n", LimiterText(a).c_str());
  for (const std::string& h : a.handovers) std::printf("%s\n", h.c_str());
  for (const std::string& f : a.failures) Fail(f);
  return check && gFailures ? 1 : 0;
}

// Many renders: one row each (the balance of effects and music, the
// limiter), then every effect over all of them. The four-player levels
// (named fourN) must keep the effects under the music.
int Balance(const std::vector<std::string>& renders, const std::string& data, bool check) {
  std::printf("| Render | Jumps a second | Effects alone against the music alone, LU | Music louder in 3 s windows | Sum's peak before the limiter dBFS "
              "| Most turned down dB | Over 1 dB | Limiter at work | Longest run at the ceiling | True peak dBTP |\n|---|---|---|---|---|---|---|---|---|---|\n");
  std::map<std::string, std::vector<double>> all;
  for (const std::string& r : renders) {
    // LEVEL=PREFIX: PREFIX.wav (full mix), PREFIX_music.wav, PREFIX_fx.wav,
    // PREFIX.log, PREFIX.stats
    const size_t eq = r.find('=');
    const std::string name = r.substr(0, eq), pre = r.substr(eq + 1);
    const bool four = name.rfind("four", 0) == 0;
    const std::string level = four ? "level " + name.substr(4) + ", 4 players" : name;
    Analysis a;
    if (eq == std::string::npos || !Analyse(pre + ".wav", pre + "_music.wav", pre + "_fx.wav", pre + ".log", pre + ".stats", data, a))
      return 2;
    const LimiterStats& l = a.limiter;
    int jumps = 0;
    for (const Event& e : a.fx) jumps += e.effect == "jump";
    std::printf("| %s | %.1f | %+.1f | %.0f%% | %+.1f | %.2f | %.2f%% | %.1f%% | %d | %.2f |\n", level.c_str(), jumps / std::max(a.seconds, 1.0),
                a.fxOverMusic, 100 * a.musicLouderShare,
                20 * std::log10(std::max(l.peakIn, 1.0) / 32768.0), -20 * std::log10(std::max(l.leastGain, 1e-6)),
                l.frames ? 100 * l.over1 / l.frames : 0.0, l.frames ? 100 * l.working / l.frames : 0.0, a.ceilingRun, a.truePeak);
    // Goals: effects at most 0 LU over the music, the music the louder in
    // half the windows; guards +1.5 LU and a quarter.
    if (four && a.fxOverMusic > 0.0)
      Miss(level + ": the effects " + std::to_string(a.fxOverMusic) + " LU over the music", a.fxOverMusic > 1.5);
    if (four && a.musicLouderShare < 0.5)
      Miss(level + ": the music louder in only " + std::to_string(100 * a.musicLouderShare) + "% of the windows", a.musicLouderShare < 0.25);
    for (const std::string& f : a.failures) Fail(level + ": " + f);
    for (const auto& [name, d] : a.deltas) all[name].insert(all[name].end(), d.begin(), d.end());
  }
  PrintEffects(all, data, " over every render", check);
  return check && gFailures ? 1 : 0;
}

// One effect's loudness through the real mixer at pans -1 to 1: the widest
// spread over every effect file.
int Pans(const std::string& data, bool check) {
  std::printf("| Effect | Loudness at pan -1 .. 0 .. 1, LUFS (loudest 150 ms) | Spread dB |\n|---|---|---|\n");
  double worst = 0;
  for (const char* name : kEffects) {
    Stereo s;
    if (!DecodeOgg(data + "/Data/Sound/" + name + ".ogg", s) || s.size() == 0) continue;
    std::vector<int16_t> pcm(2 * s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      pcm[2 * i] = static_cast<int16_t>(std::lrint(std::clamp(s.l[i] * 32768.0f, -32768.0f, 32767.0f)));
      pcm[2 * i + 1] = static_cast<int16_t>(std::lrint(std::clamp(s.r[i] * 32768.0f, -32768.0f, 32767.0f)));
    }
    const int sound = CreateSound(pcm.data(), static_cast<int>(s.size()), 0);
    double lo = 1e9, hi = -1e9, left = 0, centre = 0, right = 0;
    for (int k = -10; k <= 10; ++k) {
      const int ch = PlaySound(sound);
      SetChannelPan(ch, k / 10.0f);
      std::vector<int16_t> out(2 * (s.size() + 64));
      MixAudio(out.data(), static_cast<int>(s.size() + 64));
      StopChannel(ch);
      Stereo heard;
      heard.resize(s.size() + 64);
      for (size_t i = 0; i < heard.size(); ++i) {
        heard.l[i] = out[2 * i] / 32768.0f;
        heard.r[i] = out[2 * i + 1] / 32768.0f;
      }
      const double v = LoudestWindow(KWeight(heard), 0, heard.size(), kRate * 15 / 100);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      if (k == -10) left = v;
      if (k == 0) centre = v;
      if (k == 10) right = v;
    }
    std::printf("| %s | %.1f .. %.1f .. %.1f | %.2f |\n", name, left, centre, right, hi - lo);
    worst = std::max(worst, hi - lo);
  }
  std::printf("\nPan law: one effect's loudness varies by at most %.2f dB across pans -1..1\n", worst);
  if (worst > 0.5) Fail("the pan law moves an effect's loudness by " + std::to_string(worst) + " dB");
  return check && gFailures ? 1 : 0;
}

// ---- tunes ---------------------------------------------------------------------

// The tunes a player hears for long (every zone loop, the boss, the ending's
// credits) must be wide and bright; a few are meant to be dark.
bool LongTune(const std::string& name) {
  return name.find("_l.ogg") != std::string::npos || name == "morbax.ogg" || name == "credits.ogg";
}
bool ZoneLoop(const std::string& name) { return name.find("_l.ogg") != std::string::npos; }
// Dark on purpose (see sound/README.md): the crystal caves, lit by their
// chimes alone, and the boss, low and menacing.
const char* const kDark[] = {"lumiel_l.ogg", "morbax.ogg"};
bool Dark(const std::string& name) {
  for (const char* d : kDark)
    if (name == d) return true;
  return false;
}

int Tunes(const std::string& data, const std::vector<std::string>& scores, bool check, bool bars) {
  struct Row {
    std::string name, kind;
    Stereo audio;
    double seconds, lra, width, corr, rep, air, centroid, holes;
    int bars;
    std::vector<double> spectrum;
    Timbre timbre;
  };
  std::vector<Row> rows;
  struct Pair {
    std::string intro, loop;
  };
  std::vector<Pair> pairs;
  for (const std::string& path : scores) {
    sg::Score score;
    try {
      score = sg::ParseScore(path);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "soundcheck: %s\n", e.what());
      return 2;
    }
    std::string intro, loop;
    for (const sg::Render& r : score.renders) {
      if (r.kind == sg::RenderKind::Sfx) continue;
      Row row;
      row.name = r.file.substr(r.file.find('/') + 1);
      row.kind = r.kind == sg::RenderKind::Exact ? "intro" : r.kind == sg::RenderKind::Loop ? "loop" : "once";
      if (!DecodeOgg(data + "/Data/" + r.file, row.audio)) {
        std::fprintf(stderr, "soundcheck: cannot decode %s\n", r.file.c_str());
        return 2;
      }
      if (r.kind == sg::RenderKind::Exact) intro = row.name;
      if (r.kind == sg::RenderKind::Loop) loop = row.name;
      row.seconds = row.audio.size() / double(kRate);
      if (r.kind != sg::RenderKind::Exact) {
        const Stereo k = KWeight(row.audio);
        row.lra = LoudnessRange(k);
        row.width = SideOverMidDb(row.audio);
        row.corr = Correlation(row.audio);
        std::vector<std::pair<int, double>> nearest;
        row.rep = BarRepetition(row.audio, score.meter * sg::SecondsPerBeat(score), &row.bars, &nearest);
        if (bars && r.kind == sg::RenderKind::Loop) {
          std::printf("%s, each bar's nearest (bar: other, dB apart):", row.name.c_str());
          for (size_t b = 0; b < nearest.size(); ++b) std::printf(" %zu:%d,%.1f", b + 1, nearest[b].first + 1, nearest[b].second);
          std::printf("\n");
        }
        row.air = StereoEnergyBetweenDb(row.audio, 6000.0, 12000.0);
        row.centroid = SpectralCentroidHz(row.audio);
        row.holes = HoleShare(row.audio, 15.0, r.kind == sg::RenderKind::Loop);
        row.spectrum = Spectrum(row.audio);
        if (ZoneLoop(row.name)) row.timbre = TimbreOf(row.audio);
      }
      rows.push_back(std::move(row));
    }
    if (!intro.empty() && !loop.empty()) pairs.push_back({intro, loop});
  }
  auto find = [&](const std::string& n) -> const Row* {
    for (const Row& r : rows)
      if (r.name == n) return &r;
    return nullptr;
  };
  std::printf("| Tune | Part | Length s | Loudness range LU | Side/mid dB | L/R correlation | Bars | Bars with a near-copy "
              "| 6-12 kHz share dB | Centroid Hz | Holes | Nearest zone loop: timbre, spectrum dB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    if (r.kind == "intro") {
      std::printf("| %s | intro | %.3f | | | | | | | | | |\n", r.name.c_str(), r.seconds);
      continue;
    }
    std::string near;
    if (ZoneLoop(r.name)) {
      double nt = 1e9, ns = 1e9;
      std::string wt, ws;
      for (const Row& o : rows)
        if (&o != &r && ZoneLoop(o.name)) {
          const double t = TimbreDistance(r.timbre, o.timbre), d = SpectralDistance(r.spectrum, o.spectrum);
          if (t < nt) nt = t, wt = o.name;
          if (d < ns) ns = d, ws = o.name;
        }
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s %.1f, %s %.1f", wt.c_str(), nt, ws.c_str(), ns);
      near = buf;
    }
    std::printf("| %s | %s | %.1f | %.1f | %.1f | %.2f | %d | %.0f%% | %.1f | %.0f | %.1f%% | %s |\n", r.name.c_str(), r.kind.c_str(),
                r.seconds, r.lra, r.width, r.corr, r.bars, 100 * r.rep, r.air, r.centroid, 100 * r.holes, near.c_str());
    // Goals 3% holes, side/mid -9 dB, correlation 0.8; guards 5%, -12.5 dB, 0.9.
    if (r.holes > 0.03) Miss(r.name + ": " + std::to_string(100 * r.holes) + "% of 10 ms windows 15 dB under their surroundings", r.holes > 0.05);
    if (LongTune(r.name)) {
      if (r.width < -9.0) Miss(r.name + ": side/mid " + std::to_string(r.width) + " dB", r.width < -12.5);
      if (r.corr > 0.8) Miss(r.name + ": left/right correlation " + std::to_string(r.corr), r.corr > 0.9);
      if (!Dark(r.name) && r.air < -22.0) Fail(r.name + ": 6-12 kHz share " + std::to_string(r.air) + " dB");
      if (!Dark(r.name) && r.centroid < 600.0) Fail(r.name + ": spectral centroid " + std::to_string(r.centroid) + " Hz");
    }
    if (r.kind != "loop") continue;
    if (r.seconds < 75.0 || r.seconds > 120.0) Fail(r.name + ": loop of " + std::to_string(r.seconds) + " s");
    if (r.lra < 3.0) Fail(r.name + ": loudness range " + std::to_string(r.lra) + " LU");
    if (r.rep > 0.5) Fail(r.name + ": " + std::to_string(100 * r.rep) + "% of bars near-copies");
  }
  // The zone loops pairwise: the closest in timbre and in spectrum.
  double ct = 1e9, cs = 1e9;
  std::string pt, ps;
  std::vector<double> apart;
  for (size_t a = 0; a < rows.size(); ++a)
    for (size_t b = a + 1; b < rows.size(); ++b)
      if (ZoneLoop(rows[a].name) && ZoneLoop(rows[b].name)) {
        const double t = TimbreDistance(rows[a].timbre, rows[b].timbre), d = SpectralDistance(rows[a].spectrum, rows[b].spectrum);
        apart.push_back(d);
        if (t < ct) ct = t, pt = rows[a].name + " - " + rows[b].name;
        if (d < cs) cs = d, ps = rows[a].name + " - " + rows[b].name;
      }
  if (!apart.empty()) {
    std::printf("\nZone loops: closest in timbre %s at %.1f (MFCC-Gaussian distance, goal >= 25); closest in spectrum %s at %.1f dB "
                "(goal >= 3); median spectral distance %.1f dB\n",
                pt.c_str(), ct, ps.c_str(), cs, Median(apart));
    // Goals 25 and 3 dB; guards 8 and 1.8 dB.
    if (ct < 25.0) Miss("zone loops " + pt + " only " + std::to_string(ct) + " apart in timbre", ct < 8.0);
    if (cs < 3.0) Miss("zone loops " + ps + " only " + std::to_string(cs) + " dB apart in spectrum", cs < 1.8);
  }
  // The joins in the files themselves: intro into the loop's first sample,
  // and every loop into its own start.
  for (const Pair& p : pairs) {
    const Row *in = find(p.intro), *lp = find(p.loop);
    if (!in || !lp) continue;
    const Join a = MeasureJoin(in->audio, in->audio.size(), lp->audio, 0);
    std::printf("Join %s -> %s: bend %.2f, dip %.1f dB%s\n", p.intro.c_str(), p.loop.c_str(), a.bend, a.levelDb, JoinOk(a) ? "" : "  STEP OR GAP");
    if (!JoinOk(a)) Fail("join " + p.intro + " -> " + p.loop);
  }
  for (const Row& r : rows)
    if (r.kind == "loop") {
      const Join w = MeasureJoin(r.audio, r.audio.size(), r.audio, 0);
      std::printf("Wrap %s: bend %.2f, dip %.1f dB%s\n", r.name.c_str(), w.bend, w.levelDb, JoinOk(w) ? "" : "  STEP OR GAP");
      if (!JoinOk(w)) Fail("wrap of " + r.name);
    }
  return check && gFailures ? 1 : 0;
}

// ---- oscillators -------------------------------------------------------------------

// Every tonal wave of the synthesizer, one steady second a note from C2 to
// C8, through the real renderer: the loudest component that is not a
// harmonic of the note must stay under -80 dBFS.
int Oscillators(bool check) {
  struct Kind {
    const char* name;
    sg::Wave wave;
    double duty;
    int bits;
  };
  const Kind kinds[] = {{"pulse 50%", sg::Wave::Pulse, 0.5, 0},   {"pulse 25%", sg::Wave::Pulse, 0.25, 0},
                        {"pulse 12.5%", sg::Wave::Pulse, 0.125, 0}, {"saw", sg::Wave::Saw, 0.5, 0},
                        {"triangle", sg::Wave::Tri, 0.5, 0},      {"4-bit triangle", sg::Wave::Tri, 0.5, 4}};
  std::printf("| Wave | Worst component off the harmonics, C2-C8 | At |\n|---|---|---|\n");
  for (const Kind& k : kinds) {
    double worst = -300;
    int at = 0;
    for (int note = 36; note <= 108; note += 5) {
      sg::Score sc;
      sc.bpm = 60;
      sc.tail = 0.1;
      sg::Instrument in;
      in.wave = k.wave;
      in.duty = k.duty;
      in.bits = k.bits;
      in.a = 0.001, in.d = 1, in.s = 1, in.r = 0.01, in.gate = 1, in.vol = 0.5;
      sc.insts.push_back(in);
      sg::Render r;
      r.kind = sg::RenderKind::Once;
      r.beats = 1.2;
      sg::Event e;
      e.inst = 0, e.beat = 0, e.beats = 1.2, e.notes = {double(note)}, e.vel = 1.0;
      r.events.push_back(e);
      const sg::Rendered out = sg::RenderScore(sc, r);
      const std::vector<float> steady(out.main.l.begin() + kRate / 10, out.main.l.end());
      const double db = AliasDb(steady, 440.0 * std::pow(2.0, (note - 69) / 12.0));
      if (db > worst) worst = db, at = note;
    }
    std::printf("| %s | %.1f dBFS | MIDI %d |\n", k.name, worst, at);
    if (worst > -80.0) Fail(std::string(k.name) + " folds back at " + std::to_string(worst) + " dBFS");
  }
  return check && gFailures ? 1 : 0;
}

// A picture of a sound: time across (at most 1600 columns), frequency up on
// a log scale from 40 Hz to 16 kHz, level as colour from -90 dB (black)
// through blue, red and yellow to 0 dB (white); the left side in the top
// half, the right in the bottom.
int Spectrogram(const std::string& in, const std::string& png) {
  Stereo s;
  const bool wav = in.size() > 4 && in.compare(in.size() - 4, 4, ".wav") == 0;
  if (!(wav ? ReadWav(in, s) : DecodeOgg(in, s)) || s.size() < 4096) {
    std::fprintf(stderr, "soundcheck: cannot read %s\n", in.c_str());
    return 2;
  }
  constexpr int kHalf = 300, kN = 4096;
  const int width = static_cast<int>(std::min<size_t>(1600, s.size() / 512));
  const double hop = double(s.size() - kN) / width;
  std::vector<uint32_t> argb(static_cast<size_t>(width) * 2 * kHalf);
  auto colour = [](double db) {
    const double t = std::clamp((db + 90.0) / 90.0, 0.0, 1.0);
    const double r = std::clamp(3 * t - 1, 0.0, 1.0), g = std::clamp(3 * t - 2, 0.0, 1.0), b = std::clamp(t < 0.5 ? 2 * t : 3 - 4 * t, 0.0, 1.0);
    const double w = std::clamp(6 * t - 5, 0.0, 1.0);
    auto c = [&](double v) { return static_cast<uint32_t>(std::lround(255 * std::clamp(v + w, 0.0, 1.0))); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
  };
  for (int x = 0; x < width; ++x)
    for (int side = 0; side < 2; ++side) {
      const std::vector<double> p = SpectrumAt(side ? s.r : s.l, static_cast<size_t>(x * hop), kN);
      for (int y = 0; y < kHalf; ++y) {
        const double f = 40.0 * std::pow(400.0, double(kHalf - 1 - y) / (kHalf - 1));
        const size_t bin = std::min(p.size() - 1, static_cast<size_t>(f * kN / kRate));
        argb[static_cast<size_t>((side * kHalf + y) * width + x)] = colour(p[bin]);
      }
    }
  if (!WritePng(png.c_str(), argb.data(), width, 2 * kHalf)) {
    std::fprintf(stderr, "soundcheck: cannot write %s\n", png.c_str());
    return 2;
  }
  std::printf("%s: %.1f s, %d x %d\n", png.c_str(), s.size() / double(kRate), width, 2 * kHalf);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundcheck play --wav W --music M [--effects E] [--stats S] --log L --data DIR [--events] [--check]\n"
                         "       soundcheck balance --data DIR [--check] LEVEL=PREFIX...\n"
                         "       soundcheck pans --data DIR [--check]\n"
                         "       soundcheck tunes --data DIR [--check] [--bars] SCORE...\n"
                         "       soundcheck oscillators [--check]\n"
                         "       soundcheck spectrogram SOUND.wav|SOUND.ogg PICTURE.png\n");
    return 2;
  }
  const std::string cmd = argv[1];
  std::string wav, log, data, music, effects, stats;
  bool events = false, check = false, bars = false;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--wav" && i + 1 < argc) wav = argv[++i];
    else if (a == "--log" && i + 1 < argc) log = argv[++i];
    else if (a == "--music" && i + 1 < argc) music = argv[++i];
    else if (a == "--effects" && i + 1 < argc) effects = argv[++i];
    else if (a == "--stats" && i + 1 < argc) stats = argv[++i];
    else if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--events") events = true;
    else if (a == "--check") check = true;
    else if (a == "--bars") bars = true;
    else rest.push_back(a);
  }
  if (cmd == "play" && !wav.empty() && !music.empty() && !log.empty() && !data.empty())
    return Play(wav, music, effects, log, stats, data, events, check);
  if (cmd == "balance" && !data.empty() && !rest.empty()) return Balance(rest, data, check);
  if (cmd == "pans" && !data.empty()) return Pans(data, check);
  if (cmd == "tunes" && !data.empty() && !rest.empty()) return Tunes(data, rest, check, bars);
  if (cmd == "oscillators") return Oscillators(check);
  if (cmd == "spectrogram" && rest.size() == 2) return Spectrogram(rest[0], rest[1]);
  std::fprintf(stderr, "soundcheck: bad arguments\n");
  return 2;
}
