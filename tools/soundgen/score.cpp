// Reads the score notation (see sound/README.md) into instruments and note
// events. Mistakes in a score stop the build with file and line, because a
// wrong note that only shows up when listening is much harder to find.
#include "score.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sg {
namespace {

// Slack for beats added up in floating point: three l12 notes of 4/12 beat each need not sum to
// exactly 1.
constexpr double kEps = 1e-6;

// One chord of a section, with beat counted from the section's start. The third, fifth and seventh
// are semitones above the root, and the defaults make a major chord with a major seventh for
// patterns that ask for one.
struct Chord {
  double beat = 0, beats = 0;
  int root = 0;       // pitch class 0-11
  int bass = -1;      // slash bass pitch class, -1 = root
  int third = 4, fifth = 7, seventh = 11;
};

// A named stretch of music. Its events count beats from the section's own start; a render line
// copies them and shifts the copies, so one section can appear many times in a song.
struct Section {
  std::string name;
  double beats = 0;
  double grid = 0.25;  // beats per step of a drum grid
  std::vector<Chord> chords;
  std::vector<Event> events;
  struct MmlState {
    double pos = 0, len = 1, vel = 12.0 / 15.0;
    int octave = 4;
  };
  std::map<int, MmlState> mml;  // where each instrument's note lines have got to
};

struct Parser {
  Score score;
  std::string file;
  int lineNo = 0;
  double meter = 4;
  std::map<std::string, Section> sections;
  std::map<std::string, std::vector<std::pair<std::string, int>>> songs;  // section, transpose
  // Points into the sections map, whose entries stay put when others are added. It is null before
  // the first section and after a song or render line, which makes a stray note line an error.
  Section* current = nullptr;

  [[noreturn]] void Fail(const std::string& msg) const {
    throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": " + msg);
  }

  // The index stays valid for good, since instruments are only ever appended; events and layers
  // store it.
  int FindInst(const std::string& name) const {
    for (size_t i = 0; i < score.insts.size(); ++i)
      if (score.insts[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // The whole string must be a number, so "4x" fails although stod would read the 4. What stod
  // throws is a logic_error, while Fail throws a runtime_error, so the Fail inside the try is not
  // caught and reported twice.
  double Number(const std::string& s) const {
    try {
      size_t used = 0;
      double v = std::stod(s, &used);
      if (used != s.size()) Fail("not a number: " + s);
      return v;
    } catch (const std::logic_error&) {
      Fail("not a number: " + s);
    }
  }

  static int PitchClass(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'c': return 0;
      case 'd': return 2;
      case 'e': return 4;
      case 'f': return 5;
      case 'g': return 7;
      case 'a': return 9;
      case 'b': return 11;
      default: return -1;
    }
  }

  // "c4", "f#2", "bb3" or a MIDI number.
  double NoteValue(const std::string& s) const {
    // A 'b' after the letter is a flat only when more text follows. "bb3" starts at 11, drops to
    // 10 and gives 12 * (3 + 1) + 10 = 58. A minus is read as a flat too, never as the sign of the
    // octave, so "c-1" is 23.
    if (!s.empty() && PitchClass(s[0]) >= 0) {
      size_t i = 1;
      int pc = PitchClass(s[0]);
      while (i < s.size() && (s[i] == '#' || s[i] == '+' || (s[i] == 'b' && i + 1 < s.size()) ||
                              s[i] == '-')) {
        pc += (s[i] == '#' || s[i] == '+') ? 1 : -1;
        ++i;
      }
      return 12.0 * (Number(s.substr(i)) + 1) + pc;
    }
    return Number(s);
  }

  void SetParam(Instrument& in, const std::string& key, const std::string& val) {
    if (key == "wave") {
      if (val == "pulse") in.wave = Wave::Pulse;
      else if (val == "tri") in.wave = Wave::Tri;
      else if (val == "saw") in.wave = Wave::Saw;
      else if (val == "sine") in.wave = Wave::Sine;
      else if (val == "noise") in.wave = Wave::Noise;
      else if (val == "fm") in.wave = Wave::FM;
      else Fail("unknown wave " + val);
      return;
    }
    if (key == "note") { in.note = NoteValue(val); return; }
    if (key == "layer") {
      in.layer = FindInst(val);
      if (in.layer < 0) Fail("unknown instrument " + val + " to layer");
      return;
    }
    const std::map<std::string, double*> nums = {
        {"duty", &in.duty}, {"pwmrate", &in.pwmRate}, {"pwm", &in.pwmDepth},
        {"a", &in.a}, {"d", &in.d}, {"s", &in.s}, {"r", &in.r}, {"gate", &in.gate},
        {"vol", &in.vol}, {"pan", &in.pan}, {"echo", &in.echo},
        {"vib", &in.vib}, {"vibrate", &in.vibRate}, {"vibdelay", &in.vibDelay},
        {"pitch", &in.pitch}, {"ptime", &in.pitchTime}, {"sweep", &in.sweep},
        {"lp", &in.lp}, {"lpend", &in.lpEnd}, {"lptime", &in.lpTime}, {"res", &in.res},
        {"hp", &in.hp}, {"ratio", &in.ratio}, {"index", &in.index}, {"indexend", &in.indexEnd},
        {"indextime", &in.indexTime}, {"nmul", &in.nmul}, {"arp", &in.arp},
        {"detune", &in.detune}, {"spread", &in.spread}, {"haas", &in.haas}, {"maxlen", &in.maxLen}, {"trem", &in.tremolo},
        {"tremrate", &in.tremRate}};
    auto it = nums.find(key);
    if (it != nums.end()) { *it->second = Number(val); return; }
    if (key == "metal") { in.metal = Number(val) != 0; return; }
    if (key == "bits") { in.bits = static_cast<int>(Number(val)); return; }
    if (key == "oct") { in.octave = static_cast<int>(Number(val)); return; }
    Fail("unknown instrument setting " + key);
  }

  // ---- chords ---------------------------------------------------------------
  Chord ParseChord(const std::string& tok, double beat) {
    // The token is taken apart from its right end: beats after '*', then the bass after '/', then
    // root and quality. "Bbm7/F*2" gives 2 beats, bass 5, root 10, third 3 and seventh 10. Without
    // '*' a chord lasts one bar of the current meter.
    Chord c;
    c.beat = beat;
    c.beats = meter;
    std::string t = tok;
    size_t star = t.find('*');
    if (star != std::string::npos) {
      c.beats = Number(t.substr(star + 1));
      t = t.substr(0, star);
    }
    size_t slash = t.find('/');
    std::string bass;
    if (slash != std::string::npos) {
      bass = t.substr(slash + 1);
      t = t.substr(0, slash);
    }
    // Reads a capital letter with its sharps or flats and leaves i at the first character after
    // them. Adding 12 before the remainder keeps Cb, which is -1, in range as 11.
    auto rootOf = [&](const std::string& s, size_t& i) {
      int pc = s.empty() ? -1 : PitchClass(s[0]);
      if (pc < 0 || !std::isupper(static_cast<unsigned char>(s[0]))) Fail("bad chord " + tok);
      i = 1;
      while (i < s.size() && (s[i] == '#' || s[i] == 'b')) pc += s[i++] == '#' ? 1 : -1;
      return (pc + 12) % 12;
    };
    size_t i = 0;
    c.root = rootOf(t, i);
    std::string q = t.substr(i);
    // A bare root keeps the major defaults. The qualities without a real third put another note in
    // its place, so patterns work over them unchanged: over sus4 the digit 3 plays the fourth, and
    // over "5" it plays the fifth and 7 the octave.
    if (q == "" ) {}
    else if (q == "m") { c.third = 3; c.seventh = 10; }
    else if (q == "7") { c.seventh = 10; }
    else if (q == "m7") { c.third = 3; c.seventh = 10; }
    else if (q == "maj7") { c.seventh = 11; }
    else if (q == "dim") { c.third = 3; c.fifth = 6; c.seventh = 9; }
    else if (q == "aug") { c.fifth = 8; }
    else if (q == "sus4") { c.third = 5; c.seventh = 10; }
    else if (q == "sus2") { c.third = 2; c.seventh = 10; }
    else if (q == "5") { c.third = 7; c.seventh = 12; }
    else Fail("unknown chord quality in " + tok);
    if (!bass.empty()) {
      size_t j = 0;
      c.bass = rootOf(bass, j);
      if (j != bass.size()) Fail("bad slash bass in " + tok);
    }
    return c;
  }

  // ---- MML lines -------------------------------------------------------------
  static std::string ExpandRepeats(const std::string& s, const Parser& p) {
    // Repeats are written out in full before any note is read, so bar lines inside the braces are
    // checked in every copy. The recursion handles nesting: "{c {d}2}3" becomes three c and six d.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '}') p.Fail("'}' without '{'");
      if (s[i] != '{') { out += s[i]; continue; }
      int depth = 1;
      size_t j = i + 1;
      // Stops one past the matching '}', which is why the inner text is j - i - 2 characters long
      // and the count starts at j.
      for (; j < s.size() && depth; ++j) depth += s[j] == '{' ? 1 : s[j] == '}' ? -1 : 0;
      if (depth) p.Fail("'{' without '}'");
      std::string inner = ExpandRepeats(s.substr(i + 1, j - i - 2), p);
      int n = 0;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) n = n * 10 + (s[j++] - '0');
      if (n < 1) p.Fail("a repeat needs a count after '}'");
      // The blank closes the last note of a copy, so a dot or '^' written after the count cannot
      // attach to it.
      for (int k = 0; k < n; ++k) out += inner + " ";
      // One back, because the loop's own ++i then lands on the first character after the count.
      i = j - 1;
    }
    return out;
  }

  void ParseMml(int inst, const std::string& text) {
    const std::string s = ExpandRepeats(text, *this);
    // A second line for the same instrument carries on where the last ended,
    // in the same octave, length and velocity.
    Section::MmlState& st = current->mml[inst];
    int octave = st.octave;
    double len = st.len, vel = st.vel, pos = st.pos;
    size_t i = 0;
    // Returns false and moves nothing when no digit stands here, which lets callers treat a number
    // as optional.
    auto readInt = [&](int& v) {
      if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
      v = 0;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
      return true;
    };
    // Returns a length in beats, where a quarter note is 1. Each dot adds half of what was added
    // before, so "8.." is 0.5 + 0.25 + 0.125 = 0.875. Dots without a number stretch the default,
    // and '^' adds a further length: "2^8" is 2.5.
    auto readLen = [&](double deflt) {
      int n;
      double l = deflt;
      if (readInt(n)) {
        if (n <= 0) Fail("note length 0");
        l = 4.0 / n;
        double add = l / 2;
        while (i < s.size() && s[i] == '.') { l += add; add /= 2; ++i; }
      } else if (i < s.size() && s[i] == '.') {
        double add = l / 2;
        while (i < s.size() && s[i] == '.') { l += add; add /= 2; ++i; }
      }
      while (i < s.size() && s[i] == '^') {
        ++i;
        int m;
        if (!readInt(m) || m <= 0) Fail("'^' needs a length");
        double t = 4.0 / m, add = t / 2;
        while (i < s.size() && s[i] == '.') { t += add; add /= 2; ++i; }
        l += t;
      }
      return l;
    };
    // Only '+', '#' and '-' alter a note here. Unlike in NoteValue, 'b' is not a flat, since in
    // running notes it is the next note. The pitch class is not wrapped, so "b+" in octave 4 is
    // 72, the c above.
    auto readNote = [&](int oct) {
      int pc = PitchClass(s[i]);
      ++i;
      while (i < s.size() && (s[i] == '+' || s[i] == '#' || s[i] == '-')) {
        pc += s[i] == '-' ? -1 : 1;
        ++i;
      }
      return 12.0 * (oct + 1) + pc;
    };
    while (i < s.size()) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
      if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
      // Bar lines change nothing; they check the count. Position runs from the section's start,
      // also across continued lines, and is held against the meter in force when the line is read.
      if (c == '|') {
        double bars = pos / meter;
        if (std::fabs(bars - std::round(bars)) > kEps)
          Fail("bar line at beat " + std::to_string(pos) + " is not on a bar");
        ++i;
        continue;
      }
      if (c == 'o') { ++i; if (!readInt(octave)) Fail("'o' needs a number"); continue; }
      if (c == '>') { ++octave; ++i; continue; }
      if (c == '<') { --octave; ++i; continue; }
      if (c == 'l') { ++i; len = readLen(len); continue; }
      if (c == 'v') {
        ++i;
        int v;
        if (!readInt(v) || v > 15) Fail("'v' needs 0-15");
        vel = v / 15.0;
        continue;
      }
      if (c == 'r') { ++i; pos += readLen(len); continue; }
      // The notes in brackets form one event with a shared length, read after the ']'. Octave
      // shifts inside work on a copy, so the line goes on in the octave it had before the chord.
      if (c == '[') {
        ++i;
        int oct = octave;
        Event e;
        e.inst = inst;
        while (i < s.size() && s[i] != ']') {
          char d = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
          if (std::isspace(static_cast<unsigned char>(d))) ++i;
          else if (d == '>') { ++oct; ++i; }
          else if (d == '<') { --oct; ++i; }
          else if (PitchClass(d) >= 0) e.notes.push_back(readNote(oct));
          else Fail(std::string("unexpected '") + d + "' in a chord");
        }
        if (i >= s.size()) Fail("'[' without ']'");
        ++i;
        if (e.notes.empty()) Fail("empty chord");
        e.beat = pos;
        e.beats = readLen(len);
        e.vel = vel;
        pos += e.beats;
        current->events.push_back(e);
        continue;
      }
      if (PitchClass(c) >= 0) {
        Event e;
        e.inst = inst;
        e.notes.push_back(readNote(octave));
        e.beat = pos;
        e.beats = readLen(len);
        e.vel = vel;
        pos += e.beats;
        current->events.push_back(e);
        continue;
      }
      Fail(std::string("unexpected '") + s[i] + "'");
    }
    // Ending early is allowed and leaves silence, or room for a further line. Running over is an
    // error, as the notes would spill into the next section.
    if (pos > current->beats + kEps)
      Fail("line ends at beat " + std::to_string(pos) + ", the section has " + std::to_string(current->beats));
    st = {pos, len, vel, octave};
  }

  // ---- drum grids -------------------------------------------------------------
  void ParseGrid(int inst, std::string text) {
    const Instrument& in = score.insts[inst];
    if (in.note < 0) Fail("a grid needs an instrument with note=");
    // A grid starts at beat 0 of the section, so a second grid line for the same instrument lies
    // over the first instead of following it. A leading number overrides the section's step: 8
    // gives 4 / 8 = 0.5 beats.
    double step = current->grid;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      int n = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i++] - '0');
      step = 4.0 / n;
    }
    std::string cells;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == ' ' || c == '\t' || c == '|') continue;
      if (c != 'x' && c != 'X' && c != 'o' && c != '.' && c != '-') Fail(std::string("unexpected '") + c + "' in a grid");
      cells += c;
    }
    if (cells.empty()) Fail("empty grid");
    int steps = static_cast<int>(std::lround(current->beats / step));
    Event* last = nullptr;
    // The cells repeat until the section is full: "x.o." in a section of 4 beats at 0.25 per step
    // fills 16 steps by playing four times.
    for (int k = 0; k < steps; ++k) {
      char c = cells[k % cells.size()];
      if (c == '.') { last = nullptr; continue; }
      // A hold lengthens the hit before it and does nothing after a rest. It also works across the
      // repeat, so a '-' in the first cell extends the last hit of the round before.
      if (c == '-') { if (last) last->beats += step; continue; }
      Event e;
      e.inst = inst;
      e.beat = k * step;
      e.beats = step;
      e.notes.push_back(in.note);
      e.vel = c == 'X' ? 1.0 : c == 'x' ? 0.8 : 0.45;
      current->events.push_back(e);
      // Valid only until the next push_back may move the events; it is set again right after each
      // one.
      last = &current->events.back();
    }
  }

  // ---- chord patterns ----------------------------------------------------------
  void ParsePattern(int inst, const std::string& text) {
    if (current->chords.empty()) Fail("a pattern needs a chords line before it");
    std::istringstream in(text);
    std::string tok, pat;
    int octave = 3;
    double step = 0.5, vel = 12.0 / 15.0;
    // Settings may stand anywhere in the line, yet apply to all of it, because the notes are
    // collected first and turned into events afterwards. If one is given twice, the last wins.
    while (in >> tok) {
      if (tok[0] == 'o' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) octave = static_cast<int>(Number(tok.substr(1)));
      else if (tok[0] == 'v' && tok.size() > 1) vel = Number(tok.substr(1)) / 15.0;
      else if (tok[0] == 'l' && tok.size() > 1) step = 4.0 / Number(tok.substr(1));
      else pat += tok;
    }
    struct Step { int kind; int degree; int octShift; };  // kind 0 rest, 1 hold, 2 note, 3 triad
    std::vector<Step> steps;
    for (char c : pat) {
      if (c == '.') steps.push_back({0, 0, 0});
      else if (c == '-') steps.push_back({1, 0, 0});
      else if (c >= '1' && c <= '9') steps.push_back({2, c - '0', 0});
      else if (c == '*') steps.push_back({3, 0, 0});
      else if (c == '\'' || c == ',') {
        // Marks add up, so 1'' is two octaves up, and they must directly follow what they shift,
        // not a rest or hold.
        if (steps.empty() || steps.back().kind < 2) Fail("octave mark without a note");
        steps.back().octShift += c == '\'' ? 1 : -1;
      } else if (c == '|') {
      } else Fail(std::string("unexpected '") + c + "' in a pattern");
    }
    if (steps.empty()) Fail("empty pattern");
    // The pattern starts over at every chord. With eight steps of 0.5 beats, a chord of 2 beats
    // plays only the first four, and one of 8 beats plays all eight twice.
    for (const Chord& ch : current->chords) {
      // Roots from G# up are put an octave lower, which keeps neighbouring chords in one register.
      // At octave 3, G is 48 + 7 = 55, while A is 48 + 9 - 12 = 45.
      int base = 12 * (octave + 1) + ch.root - (ch.root >= 8 ? 12 : 0);
      // Degrees 3, 5 and 7 follow the chord; the others are fixed steps of the major scale,
      // whatever the quality. 8 is the octave and 9 the second above it.
      auto interval = [&](int degree) {
        switch (degree) {
          case 1: return 0;
          case 2: return 2;
          case 3: return ch.third;
          case 4: return 5;
          case 5: return ch.fifth;
          case 6: return 9;
          case 7: return ch.seventh;
          case 8: return 12;
          default: return 14;
        }
      };
      int n = static_cast<int>(std::lround(ch.beats / step));
      // Cleared for each chord, so a hold never carries a note over a chord change.
      Event* last = nullptr;
      for (int k = 0; k < n; ++k) {
        const Step& st = steps[k % steps.size()];
        if (st.kind == 0) { last = nullptr; continue; }
        if (st.kind == 1) { if (last) last->beats += step; continue; }
        Event e;
        e.inst = inst;
        e.beat = ch.beat + k * step;
        e.beats = step;
        e.vel = vel;
        if (st.kind == 3) {
          e.notes = {double(base), double(base + ch.third), double(base + ch.fifth)};
        } else {
          double p = base + interval(st.degree) + 12 * st.octShift;
          // A slash bass replaces the root for degree 1 alone, with the same octave folding; the
          // other degrees and the triad still build on the root. Over C/G at octave 3, 1 plays 55
          // and 5 also plays 48 + 7 = 55.
          if (st.degree == 1 && ch.bass >= 0) {
            int b = 12 * (octave + 1) + ch.bass - (ch.bass >= 8 ? 12 : 0);
            p = b + 12 * st.octShift;
          }
          e.notes.push_back(p);
        }
        current->events.push_back(e);
        last = &current->events.back();
      }
    }
  }

  // ---- top level ----------------------------------------------------------------
  void Include(const std::string& path) {
    // Included lines go through the same parser, so what they define is there for the rest of the
    // score. The file is opened before the name and line are switched, so a missing one is
    // reported at the include line.
    std::ifstream f(path);
    if (!f) Fail("cannot open " + path);
    std::string savedFile = file;
    int savedLine = lineNo;
    file = path;
    lineNo = 0;
    for (std::string l; std::getline(f, l);) {
      ++lineNo;
      Line(l);
    }
    file = savedFile;
    lineNo = savedLine;
  }

  void Line(const std::string& raw) {
    // A comment starts with '#' at the start of a line or after a blank, so
    // that sharps (F#m, c#) stay notes.
    std::string line = raw;
    for (size_t k = 0; k < line.size(); ++k)
      if (line[k] == '#' && (k == 0 || std::isspace(static_cast<unsigned char>(line[k - 1])))) {
        line.resize(k);
        break;
      }
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return;
    line = line.substr(first);
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);

    if (word == "include") {
      if (args.size() != 1) Fail("include FILE");
      std::string dir = file.substr(0, file.find_last_of('/') + 1);
      Include(dir + args[0]);
      return;
    }
    if (word == "tempo") {
      if (args.size() == 1) score.bpm = Number(args[0]);
      else if (args.size() == 3 && args[0] == "fit") score.bpm = Number(args[1]) * 60000.0 / Number(args[2]);
      else Fail("tempo BPM | tempo fit BEATS MS");
      return;
    }
    if (word == "meter") { if (args.size() != 1) Fail("meter BEATS"); meter = Number(args[0]); score.meter = meter; return; }
    if (word == "level") { if (args.size() != 1) Fail("level LU"); score.level = Number(args[0]); return; }
    if (word == "room") {
      if (args.size() != 2) Fail("room SIZE MIX");
      score.roomSize = Number(args[0]);
      score.roomMix = Number(args[1]);
      return;
    }
    if (word == "width") {
      if (args.size() != 1) Fail("width FACTOR");
      score.width = Number(args[0]);
      return;
    }
    if (word == "shelf") {
      if (args.size() != 2) Fail("shelf HZ DB");
      score.shelfHz = Number(args[0]);
      score.shelfDb = Number(args[1]);
      return;
    }
    if (word == "eq") {
      if (args.size() != 3) Fail("eq HZ DB Q");
      score.eq.push_back({Number(args[0]), Number(args[1]), Number(args[2])});
      return;
    }
    if (word == "quality") { if (args.size() != 1) Fail("quality Q"); score.quality = Number(args[0]); return; }
    if (word == "tail") { if (args.size() != 1) Fail("tail SECONDS"); score.tail = Number(args[0]); return; }
    if (word == "echo") {
      if (args.size() < 3 || args.size() > 4) Fail("echo BEATS FEEDBACK MIX [LOWPASS]");
      score.echoBeats = Number(args[0]);
      score.echoFeedback = Number(args[1]);
      score.echoMix = Number(args[2]);
      if (args.size() == 4) score.echoLp = Number(args[3]);
      return;
    }
    if (word == "inst") {
      if (args.empty()) Fail("inst NAME [like OTHER] key=value...");
      if (FindInst(args[0]) >= 0) Fail("instrument " + args[0] + " defined twice");
      Instrument inst;
      size_t k = 1;
      if (args.size() >= 3 && args[1] == "like") {
        int base = FindInst(args[2]);
        if (base < 0) Fail("unknown instrument " + args[2]);
        inst = score.insts[base];
        k = 3;
      }
      inst.name = args[0];
      for (; k < args.size(); ++k) {
        size_t eq = args[k].find('=');
        if (eq == std::string::npos) Fail("expected key=value, got " + args[k]);
        SetParam(inst, args[k].substr(0, eq), args[k].substr(eq + 1));
      }
      score.insts.push_back(inst);
      return;
    }
    if (word == "section") {
      if (args.size() < 2) Fail("section NAME BEATS [grid N]");
      if (sections.count(args[0])) Fail("section " + args[0] + " defined twice");
      Section s;
      s.name = args[0];
      s.beats = Number(args[1]);
      if (args.size() == 4 && args[2] == "grid") s.grid = 4.0 / Number(args[3]);
      else if (args.size() != 2) Fail("section NAME BEATS [grid N]");
      current = &(sections[args[0]] = s);
      return;
    }
    if (word == "song") {
      if (args.size() < 2) Fail("song NAME SECTION...");
      current = nullptr;
      auto& list = songs[args[0]];
      for (size_t k = 1; k < args.size(); ++k) {
        std::string item = args[k];
        int times = 1, shift = 0;
        size_t star = item.find('*');
        if (star != std::string::npos) { times = static_cast<int>(Number(item.substr(star + 1))); item = item.substr(0, star); }
        size_t sign = item.find_first_of("+-");
        if (sign != std::string::npos) { shift = static_cast<int>(Number(item.substr(sign))); item = item.substr(0, sign); }
        if (!sections.count(item)) Fail("unknown section " + item);
        for (int t = 0; t < times; ++t) list.emplace_back(item, shift);
      }
      return;
    }
    if (word == "render") {
      current = nullptr;
      if (args.size() < 3) Fail("render KIND FILE SONG [MS]");
      Render r;
      if (args[0] == "exact") r.kind = RenderKind::Exact;
      else if (args[0] == "loop") r.kind = RenderKind::Loop;
      else if (args[0] == "once") r.kind = RenderKind::Once;
      else if (args[0] == "sfx") r.kind = RenderKind::Sfx;
      else Fail("render kind is exact, loop, once or sfx");
      r.file = args[1];
      r.song = args[2];
      if (r.kind == RenderKind::Exact) {
        if (args.size() != 4) Fail("render exact FILE SONG MS");
        r.ms = static_cast<int>(Number(args[3]));
      } else if (args.size() != 3) Fail("too many arguments to render");
      if (!songs.count(r.song)) Fail("unknown song " + r.song);
      double at = 0;
      for (const auto& [name, shift] : songs[r.song]) {
        const Section& sec = sections[name];
        for (Event e : sec.events) {
          e.beat += at;
          if (score.insts[e.inst].note < 0)
            for (double& n : e.notes) n += shift;
          r.events.push_back(e);
        }
        at += sec.beats;
      }
      r.beats = at;
      score.renders.push_back(std::move(r));
      return;
    }
    if (word == "chords:") {
      if (!current) Fail("chords outside a section");
      current->chords.clear();
      double at = 0;
      for (const std::string& a : args) {
        if (a == "|") continue;
        Chord c = ParseChord(a, at);
        at += c.beats;
        current->chords.push_back(c);
      }
      if (std::fabs(at - current->beats) > kEps) Fail("chords cover " + std::to_string(at) + " beats, the section " + std::to_string(current->beats));
      return;
    }
    // An instrument line: NAME: mml, NAME= grid, NAME~ pattern.
    size_t mark = line.find_first_of(":=~");
    if (mark == std::string::npos) Fail("unknown command " + word);
    std::string name = line.substr(0, mark);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    int inst = FindInst(name);
    if (inst < 0) Fail("unknown instrument or command " + name);
    if (!current) Fail("note line outside a section");
    std::string rest = line.substr(mark + 1);
    if (line[mark] == ':') ParseMml(inst, rest);
    else if (line[mark] == '=') ParseGrid(inst, rest);
    else ParsePattern(inst, rest);
  }
};

}  // namespace

double SecondsPerBeat(const Score& s) { return 60.0 / s.bpm; }

Score ParseScore(const std::string& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error(path + ": cannot open");
  Parser p;
  p.file = path;
  p.score.path = path;
  std::string line;
  while (std::getline(f, line)) {
    // Counted before the line is read, so that errors name it starting from 1.
    ++p.lineNo;
    p.Line(line);
  }
  if (p.score.renders.empty()) throw std::runtime_error(path + ": renders nothing");
  // A member is not moved out on return by itself; without the move the whole score, events
  // included, would be copied.
  return std::move(p.score);
}

}  // namespace sg
