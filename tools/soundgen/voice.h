// A formant voice: a glottal source (pulses of air through vocal folds, with
// the cycle-to-cycle jitter and shimmer of a real throat, roughness, and
// breath riding on each pulse) through five resonances that glide between
// two vowels and drift as a throat never holds still. Cries, groans, howls,
// the boss's roars and the horse's whinny are this voice with other settings.
#pragma once

#include <functional>

#include "dsp.h"

namespace soundgen {

struct Vowel {
  double f1, f2, f3, f4;
};

// Adult male formants; a smaller scale in VoiceParams gives a bigger throat.
constexpr Vowel kVowelA{730, 1090, 2440, 3400};   // "ah"
constexpr Vowel kVowelO{570, 840, 2410, 3300};    // "aw"
constexpr Vowel kVowelU{300, 870, 2240, 3300};    // "oo"
constexpr Vowel kVowelE{530, 1840, 2480, 3500};   // "eh"
constexpr Vowel kVowelI{270, 2290, 3010, 3700};   // "ee"
constexpr Vowel kVowelUh{640, 1190, 2390, 3300};  // "uh"

using Curve = std::function<double(double t)>;

struct VoiceParams {
  double seconds = 1.0;
  Curve pitch;     // Hz at time t
  Curve amp;       // 0..1 at time t
  Curve vowelMix;  // 0 = `from`, 1 = `to`
  Vowel from = kVowelA, to = kVowelA;
  double formantScale = 1.0;  // multiplies every formant frequency
  double bandwidth = 1.0;     // multiplies every formant bandwidth
  double breath = 0.08;       // share of noise in the source
  double jitter = 0.01;       // random pitch wobble, as a fraction
  double roughness = 0.0;     // depth of the growl's amplitude flutter
  double growlRate = 30.0;    // Hz of that flutter
  double subharmonic = 0.0;   // alternate pulses weaker by this much: a period-doubled, croaking voice
  double shimmer = 0.08;      // random change of each pulse's strength, as a fraction
  double formantDrift = 0.04; // slow random wander of each formant, as a fraction
  double closing = 0.12;      // share of a cycle the folds take to close: smaller is brighter, harsher
  double openShare = 0.55;    // share of a cycle the folds stand open
};

Signal FormantVoice(int rate, const VoiceParams& p, Rng& rng);

// Curves used all over: a straight glide and a glide that eases in and out.
Curve Line(double from, double to, double seconds);
Curve Ease(double from, double to, double seconds);
Curve Constant(double value);
Curve Envelope(double attack, double hold, double release);  // 0 → 1 → hold → 0

}  // namespace soundgen
