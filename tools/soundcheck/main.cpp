// soundcheck: the game's sound measured as players hear it.
//
//   soundcheck play --wav MIX.wav --log SOUND.log --data GAME_DIR [--events] [--check]
//     A headless render (--audio-out with --sound-log): every effect event's
//     loudness against the music around it, the mix's peaks, and the
//     hand-over from each intro to its loop.
//   soundcheck oscillators [--check]
//     Every tonal wave of soundgen's synthesizer, note by note: what it folds
//     back above the Nyquist frequency.
//   soundcheck tunes --data GAME_DIR [--check] [--bars] SCORE...
//     Every tune the scores render: length, loudness range, stereo width,
//     bar repetition, brightness and its spectral distance to the others,
//     and the joins of intros and loops in the files; --bars names each
//     loop bar's nearest other bar.
//
// Loudness is K-weighted. An effect is heard by its loudest 150 ms; the
// music around it is the 3 s centred on it. The music is the mix less every
// effect (the effects are rebuilt from their files, the log's start times,
// volumes and pans, exactly as the mixer sums them). --check exits 1 when a
// figure misses its goal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "measure.h"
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
                       {"1up", 5, 99},     {"appear", -99, 4}, {"start", -99, 4}};

int gFailures = 0;
void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++gFailures;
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

int Play(const std::string& wav, const std::string& log, const std::string& data, bool events, bool check) {
  Stereo mix;
  if (!ReadWav(wav, mix)) {
    std::fprintf(stderr, "soundcheck: cannot read %s\n", wav.c_str());
    return 2;
  }
  std::ifstream in(log);
  if (!in) {
    std::fprintf(stderr, "soundcheck: cannot read %s\n", log.c_str());
    return 2;
  }
  // The calls that shape what is heard: starts, volumes and pans.
  std::vector<Event> fx;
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

  // Rebuild every effect as the mixer sums it and take it out of the mix.
  std::map<std::string, Stereo> files;
  auto load = [&](const std::string& rel) -> const Stereo& {
    auto it = files.find(rel);
    if (it != files.end()) return it->second;
    Stereo& s = files[rel];
    if (!DecodeOgg(data + "/" + rel, s)) std::fprintf(stderr, "soundcheck: cannot decode %s\n", rel.c_str());
    return s;
  };
  Stereo music = mix;
  for (const Event& e : fx) {
    const Stereo& s = load(e.file);
    const float gl = e.volume * std::min(1.0f, 1.0f - e.pan), gr = e.volume * std::min(1.0f, 1.0f + e.pan);
    for (size_t i = 0; i < s.size() && e.start + i < music.size(); ++i) {
      music.l[e.start + i] -= std::round(s.l[i] * 32768.0f) * gl / 32768.0f;
      music.r[e.start + i] -= std::round(s.r[i] * 32768.0f) * gr / 32768.0f;
    }
  }
  const Stereo kMusic = KWeight(music);

  std::map<std::string, std::vector<double>> deltas;
  if (events) std::printf("| frame | time s | effect | pan | effect LUFS | music LUFS | LU above |\n|---|---|---|---|---|---|---|\n");
  for (const Event& e : fx) {
    const Stereo& s = load(e.file);
    Stereo one;
    one.resize(s.size());
    const float gl = e.volume * std::min(1.0f, 1.0f - e.pan), gr = e.volume * std::min(1.0f, 1.0f + e.pan);
    for (size_t i = 0; i < s.size(); ++i) {
      one.l[i] = s.l[i] * gl;
      one.r[i] = s.r[i] * gr;
    }
    const double le = LoudestWindow(KWeight(one), 0, one.size(), kRate * 15 / 100);
    const size_t from = e.start > kRate * 3 / 2 ? e.start - kRate * 3 / 2 : 0;
    const double lm = Loudness(kMusic, from, std::min<size_t>(3 * kRate, music.size() - std::min(from, music.size())));
    if (e.start >= music.size() || lm < -60.0) continue;  // past the render, or no music to stand against
    deltas[e.effect].push_back(le - lm);
    if (events)
      std::printf("| %ld | %.2f | %s | %.1f | %.1f | %.1f | %+.1f |\n", e.frame, e.start / double(kRate), e.effect.c_str(),
                  e.pan, le, lm, le - lm);
  }

  std::printf("\n| Effect | Events | Median LU above the music | Lowest | Goal | | 1-4 kHz share dB |\n|---|---|---|---|---|---|---|\n");
  for (const char* name : kEffects) {
    auto it = deltas.find(name);
    if (it == deltas.end()) continue;
    const Goal* g = nullptr;
    for (const Goal& x : kGoals)
      if (std::strcmp(x.name, name) == 0) g = &x;
    const double med = Median(it->second), low = *std::min_element(it->second.begin(), it->second.end());
    std::string goal = !g ? "-" : g->max < 99 ? "<= +" + std::to_string(int(g->max)) : ">= +" + std::to_string(int(g->min));
    const bool ok = !g || (med >= g->min && med <= g->max);
    const double presence = EnergyBetweenDb(load(std::string("Data/Sound/") + name + ".ogg"), 1000.0, 4000.0);
    std::printf("| %s | %zu | %+.1f | %+.1f | %s | %s | %.1f |\n", name, it->second.size(), med, low, goal.c_str(),
                g ? (ok ? "ok" : "MISSED") : "", presence);
    if (!ok) Fail(std::string(name) + " sits " + std::to_string(med) + " LU against the music");
  }

  int full = 0;
  for (size_t i = 0; i < mix.size(); ++i) full += std::fabs(mix.l[i]) >= 32767 / 32768.0f || std::fabs(mix.r[i]) >= 32767 / 32768.0f;
  const double sp = SamplePeakDb(mix), tp = TruePeakDb(mix);
  std::printf("\nMix: %.1f s, music %.1f LUFS, sample peak %.2f dBFS, true peak %.2f dBTP, %d samples at full scale\n",
              mix.size() / double(kRate), Loudness(kMusic, 0, music.size()), sp, tp, full);
  if (full) Fail(std::to_string(full) + " samples at full scale");
  if (tp >= 0.0) Fail("true peak at or above full scale");

  for (const Intro& in : intros) {
    const Stereo& intro = load(in.file);
    const size_t join = in.start + intro.size();
    if (join + kRate / 2 > mix.size() || intro.size() < 2) continue;
    const Join j = MeasureJoin(music, join, music, join);
    std::printf("Hand-over %s -> loop at %.3f s (sample %zu): bend %.2f of the largest nearby, dip %.1f dB%s\n", in.file.c_str(),
                join / double(kRate), join, j.bend, j.levelDb, JoinOk(j) ? "" : "  STEP OR GAP");
    if (!JoinOk(j)) Fail("hand-over of " + in.file);
  }
  return check && gFailures ? 1 : 0;
}

// ---- tunes ---------------------------------------------------------------------

int Tunes(const std::string& data, const std::vector<std::string>& scores, bool check, bool bars) {
  struct Row {
    std::string name, kind;
    Stereo audio;
    double seconds, lra, width, rep, bright;
    int bars;
    std::vector<double> spectrum;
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
      const Stereo k = KWeight(row.audio);
      row.lra = LoudnessRange(k);
      row.width = SideOverMidDb(row.audio);
      std::vector<std::pair<int, double>> nearest;
      row.rep = BarRepetition(row.audio, score.meter * sg::SecondsPerBeat(score), &row.bars, &nearest);
      if (bars && r.kind == sg::RenderKind::Loop) {
        std::printf("%s, each bar's nearest (bar: other, dB apart):", row.name.c_str());
        for (size_t b = 0; b < nearest.size(); ++b) std::printf(" %zu:%d,%.1f", b + 1, nearest[b].first + 1, nearest[b].second);
        std::printf("\n");
      }
      row.bright = EnergyAboveDb(row.audio, 5000.0);
      row.spectrum = Spectrum(row.audio);
      rows.push_back(std::move(row));
    }
    if (!intro.empty() && !loop.empty()) pairs.push_back({intro, loop});
  }
  auto find = [&](const std::string& n) -> const Row* {
    for (const Row& r : rows)
      if (r.name == n) return &r;
    return nullptr;
  };
  std::printf("| Tune | Part | Length s | Loudness range LU | Side/mid dB | Bars | Bars with a near-copy | Above 5 kHz dB | Nearest tune, dB apart |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  std::vector<double> apart;
  for (const Row& r : rows) {
    if (r.kind == "intro") {
      std::printf("| %s | intro | %.3f | | | | | | |\n", r.name.c_str(), r.seconds);
      continue;
    }
    double nearest = 1e9;
    std::string who;
    for (const Row& o : rows)
      if (&o != &r && o.kind == "loop" && r.kind == "loop") {
        const double d = SpectralDistance(r.spectrum, o.spectrum);
        if (d < nearest) nearest = d, who = o.name;
      }
    std::string near = who.empty() ? "" : who + " " + std::to_string(nearest).substr(0, 4);
    std::printf("| %s | %s | %.1f | %.1f | %.1f | %d | %.0f%% | %.1f | %s |\n", r.name.c_str(), r.kind.c_str(), r.seconds, r.lra,
                r.width, r.bars, 100 * r.rep, r.bright, near.c_str());
    if (r.kind != "loop") continue;
    if (r.seconds < 75.0 || r.seconds > 120.0) Fail(r.name + ": loop of " + std::to_string(r.seconds) + " s");
    if (r.lra < 3.0) Fail(r.name + ": loudness range " + std::to_string(r.lra) + " LU");
    if (r.rep > 0.5) Fail(r.name + ": " + std::to_string(100 * r.rep) + "% of bars near-copies");
    if (r.width < -15.0) Fail(r.name + ": side/mid " + std::to_string(r.width) + " dB");
    if (r.name == "morbax.ogg" && nearest < 4.0) Fail("the boss tune is " + std::to_string(nearest) + " dB from " + who);
  }
  // Pairwise distances between the zone loops.
  for (size_t a = 0; a < rows.size(); ++a)
    for (size_t b = a + 1; b < rows.size(); ++b)
      if (rows[a].kind == "loop" && rows[b].kind == "loop") apart.push_back(SpectralDistance(rows[a].spectrum, rows[b].spectrum));
  std::printf("\nLoops apart spectrally: median %.1f dB, closest %.1f dB\n", Median(apart),
              apart.empty() ? 0.0 : *std::min_element(apart.begin(), apart.end()));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: soundcheck play --wav W --log L --data DIR [--events] [--check]\n"
                         "       soundcheck tunes --data DIR [--check] [--bars] SCORE...\n"
                         "       soundcheck oscillators [--check]\n");
    return 2;
  }
  const std::string cmd = argv[1];
  std::string wav, log, data;
  bool events = false, check = false, bars = false;
  std::vector<std::string> rest;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--wav" && i + 1 < argc) wav = argv[++i];
    else if (a == "--log" && i + 1 < argc) log = argv[++i];
    else if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--events") events = true;
    else if (a == "--check") check = true;
    else if (a == "--bars") bars = true;
    else rest.push_back(a);
  }
  if (cmd == "play" && !wav.empty() && !log.empty() && !data.empty()) return Play(wav, log, data, events, check);
  if (cmd == "tunes" && !data.empty() && !rest.empty()) return Tunes(data, rest, check, bars);
  if (cmd == "oscillators") return Oscillators(check);
  std::fprintf(stderr, "soundcheck: bad arguments\n");
  return 2;
}
