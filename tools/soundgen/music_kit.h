// The music's instruments and the loop they are played into: additive and
// modal voices that never carry a partial above 0.45 of the rate, drums, a
// hall reverb run round the loop, and a score of notes placed on a beat grid.
#pragma once

#include <vector>

#include "dsp.h"

namespace soundgen::music {

constexpr int kRate = kFxRate;  // the pack's one rate
constexpr double kTopHz = kHighestShareOfRate * kRate;  // nothing is generated above this

double NoteHz(double midi);

// A loop of a whole number of beats; notes are mixed in circularly, so a note
// that rings past the end sounds on at the start.
class Loop {
 public:
  Loop(double bpm, int beats);
  double beatSeconds() const { return beat_; }
  long At(double beats) const;  // sample index of a beat position
  double Seconds(double beats) const { return beats * beat_; }
  void Add(const Signal& s, double atBeat, double gain);
  Signal& signal() { return s_; }

 private:
  double beat_;
  Signal s_;
};

// A sum of sines by recurrence, each with its own amplitude envelope.
struct Partial {
  double hz;
  double gain;
  double decay;  // seconds to fall by 1/e; 0 = sustained
};
// Renders the partials for `seconds` under an attack / hold / release window;
// partials at or above kTopHz are dropped.
Signal Additive(const std::vector<Partial>& partials, double seconds, double attack, double release);

// Sustained voices.
Signal Pad(double midi, double seconds, double brightness, double attack, double release, double detuneCents);
Signal Flute(double midi, double seconds, Rng& rng);             // breathy, with delayed vibrato
Signal Lead(double midi, double seconds, double brightness);     // hollow odd harmonics, vibrato
Signal BowedTremolo(double midi, double seconds, double ratePerSecond);
Signal SubBass(double midi, double seconds);                     // sine and a soft octave

// Struck and plucked voices (length is how long they may ring).
Signal Pluck(double midi, double seconds, double brightness);    // harp / piano-like
Signal Glass(double midi, double seconds);                       // glass bell, inharmonic
Signal PickBass(double midi, double seconds, double brightness); // a driving electric bass

// Drums; `rng` gives every hit its own noise.
Signal Kick(double punch);
Signal Snare(Rng& rng, double body);
Signal Hat(Rng& rng, double decay);
Signal Tom(double hz, double decay);
Signal Cymbal(Rng& rng, double decay);
Signal Riser(Rng& rng, double seconds);  // swept noise rising into the next downbeat
Signal Boom(double hz, double decay);    // a far, deep drum

// Circular low-pass well below kTopHz for everything noisy, then a hall
// reverb that runs round the loop twice so its tail at the end feeds the
// start.
void BandLimitLoop(Signal& s);
void HallLoop(Signal& s, double room, double damping, double wet);

}  // namespace soundgen::music
