// The boss: a creature far bigger than a zombie. Several detuned throats an
// octave and more below the zombie's, formants pulled down as in a huge body,
// a sub-bass growl underneath and a cavernous reverb around it.
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

Signal Roar(double seconds, Curve pitch, Curve amp, Vowel from, Vowel to, Rng& rng) {
  Signal s = Zeros(R, seconds);
  static const double kDetune[3] = {1.0, 1.013, 0.987};
  for (int k = 0; k < 3; ++k) {
    VoiceParams v;
    v.seconds = seconds;
    const double d = kDetune[k];
    v.pitch = [=](double t) { return pitch(t) * d; };
    v.amp = amp;
    v.from = from;
    v.to = to;
    v.vowelMix = Ease(0, 1, seconds);
    v.formantScale = 0.58;
    v.bandwidth = 1.8;
    v.breath = 0.35;
    v.jitter = 0.04;
    v.roughness = 0.6;
    v.growlRate = 14 + 3 * k;
    v.subharmonic = 0.8;
    MixInto(s, FormantVoice(R, v, rng), 0, 0.6);
  }
  // The chest: a sine an octave below the voice.
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * pitch(t) * 0.5 / R;
    s[i] += 0.5 * std::sin(phase) * amp(t);
  }
  return Reverb(s, R, 2.4, 0.84, 0.35, 0.5);
}

// Air rushing in or out as the boss takes shape or dissolves.
Signal Rush(double seconds, double cutoffFrom, double cutoffTo, Curve amp, Rng& rng) {
  Signal s = WhiteNoise(R, seconds, rng);
  Biquad low;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    if (i % 16 == 0) low.SetLowPass(R, cutoffFrom * std::pow(cutoffTo / cutoffFrom, t / seconds), 2.0);
    s[i] = low.Process(s[i]) * amp(t);
  }
  FadeEnds(s, R, 0.01, 0.12);  // the rush may end at full strength: never cut it dead
  return s;
}

}  // namespace

Sound BossAppear() {
  Rng rng(3001);
  Signal s = Zeros(R, 1.5);
  MixInto(s, Rush(0.8, 150, 3000, [](double t) { return std::pow(t / 0.8, 2.0); }, rng), 0, 0.9);
  MixInto(s, Roar(0.85, Line(55, 75, 0.85), Envelope(0.05, 0.35, 0.45), kVowelU, kVowelA, rng),
          Samples(R, 0.62), 1.0);
  FadeEnds(s, R, 0.01, 0.1);
  return Mono(R, s);
}

Sound BossAttack() {
  Rng rng(3101);
  Signal s = Roar(1.25, [](double t) { return 78 - 20 * t + 6 * std::sin(2 * kPi * 6 * t); },
                  Envelope(0.04, 0.6, 0.6), kVowelA, kVowelO, rng);
  FadeEnds(s, R, 0.005, 0.1);
  return Mono(R, s);
}

Sound BossDisappear() {
  Rng rng(3201);
  Signal s = Zeros(R, 1.5);
  MixInto(s, Roar(1.0, Line(62, 30, 1.0), Envelope(0.05, 0.3, 0.65), kVowelO, kVowelU, rng), 0, 1.0);
  MixInto(s, Rush(1.15, 3000, 120, [](double t) { return std::sin(kPi * t / 1.15); }, rng),
          Samples(R, 0.3), 0.8);
  FadeEnds(s, R, 0.005, 0.2);
  return Mono(R, s);
}

Sound BossDeath() {
  Rng rng(3301);
  Signal s = Zeros(R, 1.5);
  MixInto(s, Roar(1.3, [](double t) { return 95 * std::exp(-t / 0.8) + 22; }, Envelope(0.04, 0.6, 0.66),
               kVowelA, kVowelU, rng), 0, 1.0);
  // The collapse: a heavy rumble as the body comes down.
  Signal rumble = NoiseBurst(R, 0.6, 0.01, 0.15, Biquad::LowPass(R, 110, 1.2), rng);
  FilterInPlace(rumble, Biquad::LowPass(R, 160));
  MixInto(s, rumble, Samples(R, 0.9), 10.0);
  FadeEnds(s, R, 0.005, 0.25);
  return Mono(R, s);
}

Sound BossInjured(int index) {
  static const double kPitch[2][2] = {{100, 62}, {118, 74}};
  Rng rng(3400 + index);
  const double p0 = kPitch[index][0], p1 = kPitch[index][1];
  Signal s = Roar(0.7, Line(p0, p1, 0.7), Envelope(0.01, 0.2, 0.45), kVowelE, index ? kVowelO : kVowelA, rng);
  FadeEnds(s, R, 0.002, 0.08);
  return Mono(R, s);
}

}  // namespace soundgen
