// The boss: a creature far bigger than a zombie. Several detuned throats an
// octave and more below the zombie's, formants pulled down as in a huge body,
// a chest an octave below, and over it the breath and the hard onsets that
// let the player place it. Each call has its own shape: it takes form with
// a rush, winds up to its strike, is struck (a bellow, a screech), dissolves,
// and dies.
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;
constexpr double kShare = 0.35;
constexpr double kMostLiftDb = 16.0;

struct Throat {
  double formantScale = 0.58;
  double roughness = 0.6;
  double subharmonic = 0.8;
  double breath = 0.35;
  double closing = 0.07;
  double growl = 14;
};

Signal Roar(double seconds, Curve pitch, Curve amp, Vowel from, Vowel to, const Throat& throat, Rng& rng) {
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
    v.formantScale = throat.formantScale;
    v.bandwidth = 1.8;
    v.breath = throat.breath;
    v.jitter = 0.04;
    v.shimmer = 0.2;
    v.formantDrift = 0.06;
    v.roughness = throat.roughness;
    v.growlRate = throat.growl + 3 * k;
    v.subharmonic = throat.subharmonic;
    v.closing = throat.closing;
    MixInto(s, FormantVoice(R, v, rng), 0, 0.6);
  }
  // The chest: a sine an octave below the voice.
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * pitch(t) * 0.5 / R;
    s[i] += 0.4 * std::sin(phase) * amp(t);
  }
  // Breath: a huge mouth's rasp of air over the whole call.
  Signal air = WhiteNoise(R, seconds, rng);
  FilterInPlace(air, Biquad::BandPass(R, 3200, 0.6));
  for (size_t i = 0; i < air.size(); ++i) air[i] *= amp(double(i) / R) * 0.5;
  MixInto(s, air, 0, 1.0);
  return s;
}

// The onset of a call: a hard broadband bark, as the throat opens at once.
Signal Bark(double gain, Rng& rng) {
  Signal s = NoiseBurst(R, 0.08, 0.001, 0.015, Biquad::HighPass(R, 1200), rng);
  Scale(s, gain);
  return s;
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

// A big space round every call, short enough to die inside the file.
Sound Finish(Signal s, double rt60) {
  s = Room(s, R, 2.2, rt60, 0.35, 0.5);
  Brighten(s, R, kShare, kMostLiftDb);
  EndInSilence(s, R, 0.15);
  return Mono(R, s);
}

}  // namespace

Sound BossAppear() {
  // Air sucked in from every side, rising, then the first roar bursts out of it.
  Rng rng(3001);
  Signal s = Zeros(R, 1.5);
  MixInto(s, Rush(0.7, 300, 9000, [](double t) { return std::pow(t / 0.7, 2.0); }, rng), 0, 0.9);
  MixInto(s, Bark(1.2, rng), Samples(R, 0.62), 1.0);
  MixInto(s, Roar(0.6, Line(55, 75, 0.6), Envelope(0.03, 0.25, 0.32), kVowelU, kVowelA, {}, rng), Samples(R, 0.62),
          1.0);
  return Finish(s, 0.5);
}

Sound BossAttack() {
  // The wind-up before the blow: a growl that swells, climbs and sharpens
  // for a second and ends at its loudest and highest, the instant it strikes.
  Rng rng(3101);
  const double len = 1.25;
  const auto swell = [=](double t) {
    const double x = std::clamp(t / 1.05, 0.0, 1.0);
    const double release = t > 1.05 ? std::max(0.0, 1.0 - (t - 1.05) / 0.06) : 1.0;
    return (0.06 + 0.94 * x * x * x) * release;
  };
  Throat throat;
  throat.roughness = 0.8;
  throat.growl = 19;
  Signal s = Roar(len, [](double t) { return 48 + 45 * t * t + 5 * std::sin(2 * kPi * 7 * t); }, swell, kVowelO,
                  kVowelA, throat, rng);
  // Hissing breath drawn in through the wind-up, cut off by the strike.
  Signal hiss = WhiteNoise(R, len, rng);
  FilterInPlace(hiss, Biquad::BandPass(R, 5000, 0.8));
  for (size_t i = 0; i < hiss.size(); ++i) hiss[i] *= swell(double(i) / R) * 0.6;
  MixInto(s, hiss, 0, 1.0);
  MixInto(s, Bark(1.5, rng), Samples(R, 1.04), 1.0);  // the strike itself
  s.resize(Samples(R, 1.45), 0.0);
  return Finish(s, 0.3);
}

Sound BossDisappear() {
  // The roar falls away and the air rushes out after it, down to nothing.
  Rng rng(3201);
  Signal s = Zeros(R, 1.5);
  MixInto(s, Bark(0.7, rng), 0, 1.0);
  MixInto(s, Roar(0.8, Line(62, 30, 0.8), Envelope(0.04, 0.25, 0.5), kVowelO, kVowelU, {}, rng), 0, 1.0);
  MixInto(s, Rush(0.85, 9000, 300, [](double t) { return std::sin(kPi * t / 0.85); }, rng), Samples(R, 0.25), 0.8);
  return Finish(s, 0.4);
}

Sound BossDeath() {
  // A long scream sinking into a groan, then the collapse of the body.
  Rng rng(3301);
  Signal s = Zeros(R, 1.5);
  Throat throat;
  throat.roughness = 0.9;
  throat.growl = 9;
  MixInto(s, Bark(1.0, rng), 0, 1.0);
  MixInto(s, Roar(1.0, [](double t) { return 120 * std::exp(-t / 0.45) + 24; }, Envelope(0.03, 0.45, 0.5), kVowelA,
               kVowelU, throat, rng), 0, 1.0);
  // The collapse: a heavy thump and the ground shaken under it.
  Signal rumble = NoiseBurst(R, 0.35, 0.005, 0.07, Biquad::LowPass(R, 140, 1.2), rng);
  FilterInPlace(rumble, Biquad::LowPass(R, 180));
  MixInto(s, rumble, Samples(R, 0.95), 8.0);
  MixInto(s, NoiseBurst(R, 0.2, 0.002, 0.035, Biquad::BandPass(R, 2500, 0.7), rng), Samples(R, 0.95), 0.6);
  return Finish(s, 0.35);
}

Sound BossInjured(int index) {
  Rng rng(3400 + index);
  Signal s = Zeros(R, 1.0);
  if (index == 0) {
    // A short winded bellow, "HUH", the breath knocked out of it.
    MixInto(s, Bark(1.3, rng), 0, 1.0);
    MixInto(s, Roar(0.45, Line(85, 60, 0.45), Envelope(0.01, 0.12, 0.3), kVowelUh, kVowelO, {}, rng), 0, 1.0);
  } else {
    // A screech of rage: higher, rising, tearing at the top.
    Throat throat;
    throat.formantScale = 0.75;
    throat.roughness = 0.95;
    throat.subharmonic = 0.5;
    throat.closing = 0.05;
    throat.growl = 31;
    MixInto(s, Roar(0.65, [](double t) { return 110 + 90 * t - 60 * t * t; }, Envelope(0.04, 0.3, 0.3), kVowelE,
                 kVowelA, throat, rng), 0, 1.0);
  }
  return Finish(s, 0.3);
}

}  // namespace soundgen
