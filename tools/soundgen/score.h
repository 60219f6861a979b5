// The score model: instruments, note events and the files a score renders.
// A score file (sound/**/*.txt) is parsed into one Score; see sound/README.md
// for the notation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sg {

constexpr int kRate = 44100;

enum class Wave { Pulse, Tri, Saw, Sine, Noise, FM };

struct Instrument {
  std::string name;
  Wave wave = Wave::Pulse;
  double duty = 0.5, pwmRate = 0, pwmDepth = 0;      // pulse width and its wobble
  double a = 0.002, d = 0.2, s = 0.7, r = 0.06;      // envelope: d, r to -60 dB; s a level
  double gate = 0.92;                                 // share of the note held
  double vol = 0.5, pan = 0, echo = 0;
  double vib = 0, vibRate = 5.5, vibDelay = 0.12;     // semitones, Hz, s
  double pitch = 0, pitchTime = 0.03;                 // start offset (semitones) decaying
  double sweep = 0;                                   // semitones per second
  double lp = 0, lpEnd = -1, lpTime = 0.2, res = 0;   // low-pass (Hz), 0 = off
  double hp = 0;                                      // high-pass (Hz), 0 = off
  double ratio = 1, index = 0, indexEnd = -1, indexTime = 0.3;  // 2-operator FM
  double nmul = 1;                                    // noise clock multiplier
  bool metal = false;                                 // short-period noise
  double arp = 0;                                     // chord arpeggio step (1/n note)
  double note = -1;                                   // fixed pitch (drums), MIDI
  int bits = 0;                                       // quantise the wave to 2^bits levels
  double detune = 0;                                  // cents; adds a second voice
  double spread = 0;                                  // the two voices this far left and right of pan
  double haas = 0;                                    // ms the right side is heard after the left
  int octave = 0;                                     // played this many octaves up
  double maxLen = 0;                                  // s; 0 = no limit
  double tremolo = 0, tremRate = 6;                   // amplitude wobble
  int layer = -1;                                     // another instrument sounding with it
};

struct Event {
  int inst = 0;
  double beat = 0;            // start, in beats from the song start
  double beats = 0;           // written length in beats
  std::vector<double> notes;  // MIDI pitches; several = chord (or arpeggio)
  double vel = 0.8;
};

enum class RenderKind { Exact, Loop, Once, Sfx };

struct Render {
  RenderKind kind = RenderKind::Once;
  std::string file;          // relative to Data/, e.g. Music/ombrel_s.ogg
  std::string song;
  int ms = 0;                // Exact: the decoded length in milliseconds
  std::vector<Event> events; // filled by the parser from the song
  double beats = 0;          // length of the song
};

struct Score {
  std::string path;
  double bpm = 120;
  double meter = 4;          // beats per bar
  double echoBeats = 0.75, echoFeedback = 0.3, echoMix = 0.0, echoLp = 4000;
  double level = 0;          // loudness against the house level (LU), music only
  double roomSize = 0, roomMix = 0;   // a small stereo room on the whole mix
  double shelfHz = 0, shelfDb = 0;    // a high shelf on the whole mix (taming the top)
  struct Peak {
    double hz, db, q;
  };
  std::vector<Peak> eq;               // peaking bands on the whole mix: the zone's colour
  double width = 1;                   // side gain above 250 Hz (the bass stays centred)
  double quality = 0.35;     // Vorbis quality
  double tail = 4.0;         // seconds of release rendered past the end
  std::vector<Instrument> insts;
  std::vector<Render> renders;
};

// Parses a score file; throws std::runtime_error("file:line: message").
Score ParseScore(const std::string& path);

double SecondsPerBeat(const Score& s);

}  // namespace sg
