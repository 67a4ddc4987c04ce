// Walking: footsteps on firm ground, squelching mud, the wall bump, the turn.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// The heel: a soft low thud of filtered noise.
Signal Thud(double seconds, double cutoff, double decay, Rng& rng) {
  Signal s = NoiseBurst(R, seconds, 0.002, decay, Biquad::LowPass(R, cutoff, 1.2), rng);
  FilterInPlace(s, Biquad::LowPass(R, cutoff));
  return s;
}

}  // namespace

Sound Walk(int index) {
  // Heel then toe on packed earth with a scatter of grit under the sole.
  Rng rng(600 + index);
  const double toe = 0.07 + 0.015 * index;
  Signal s = Zeros(R, 0.3);
  MixInto(s, Thud(0.15, 260 + 30 * index, 0.025, rng), 0, 1.6);
  MixInto(s, Thud(0.12, 420, 0.018, rng), Samples(R, toe), 0.8);
  // Grit: tiny crackles, band-passed high.
  Biquad grit = Biquad::BandPass(R, 3000 + 400 * index, 1.2);
  Signal crunch = Zeros(R, 0.3);
  for (int k = 0; k < 40; ++k) {
    const double t = rng.Range(0.0, 0.11) + (k % 2 ? toe : 0.0);
    const size_t at = Samples(R, t);
    if (at < crunch.size()) crunch[at] += rng.White() * std::exp(-t / 0.08);
  }
  FilterInPlace(crunch, grit);
  MixInto(s, crunch, 0, 1.2);
  FadeEnds(s, R, 0.0, 0.04);
  return Mono(R, s);
}

Sound Mud(int index) {
  // The foot sinks with a dull plop, then pulls out with a wet sucking
  // sweep and a few bubbles popping.
  Rng rng(700 + index);
  Signal s = Zeros(R, 0.36);
  MixInto(s, Thud(0.12, 180, 0.03, rng), 0, 1.3);
  Signal suck = WhiteNoise(R, 0.2, rng);
  Biquad band;
  const double from = 250 + 40 * index, to = 1100 + 120 * index;
  for (size_t i = 0; i < suck.size(); ++i) {
    const double t = double(i) / R;
    if (i % 8 == 0) band.SetBandPass(R, from + (to - from) * std::pow(t / 0.2, 1.5), 9.0);
    suck[i] = band.Process(suck[i]) * Window(t, 0.05, 0.2, 0.06);
  }
  MixInto(s, suck, Samples(R, 0.08), 2.2);
  for (int k = 0; k < 3; ++k) {
    Signal bubble(Samples(R, 0.03));
    const double f0 = rng.Range(380, 700);
    double phase = 0;
    for (size_t i = 0; i < bubble.size(); ++i) {
      const double t = double(i) / R;
      phase += 2 * kPi * f0 * (1 + 25 * t) / R;  // a popping bubble rises in pitch
      bubble[i] = std::sin(phase) * AttackDecay(t, 0.001, 0.008);
    }
    MixInto(s, bubble, Samples(R, 0.16 + 0.05 * k + rng.Range(0, 0.02)), 0.5);
  }
  FadeEnds(s, R, 0.0, 0.04);
  return Mono(R, s);
}

Sound HitSide() {
  // Shoulder against the field's fence: a hollow wooden knock with a low thump.
  Rng rng(801);
  Signal s = Modal(R, 0.35, {{118, 0.09, 0.8}, {265, 0.06, 0.5}, {447, 0.04, 0.35}, {731, 0.025, 0.2}}, 0.002);
  MixInto(s, Thud(0.2, 300, 0.03, rng), 0, 1.2);
  Signal rattle = NoiseBurst(R, 0.2, 0.005, 0.04, Biquad::BandPass(R, 1600, 3), rng);
  MixInto(s, rattle, Samples(R, 0.01), 0.5);
  FadeEnds(s, R, 0.0, 0.05);
  return Mono(R, s);
}

Sound Turn180() {
  // A swift whoosh that sweeps from one ear to the other as the player spins.
  Rng rng(901);
  const double len = 0.5;
  Signal left = Zeros(R, len), right = Zeros(R, len);
  Biquad band;
  for (size_t i = 0; i < left.size(); ++i) {
    const double t = double(i) / R, x = t / len;
    if (i % 8 == 0) band.SetBandPass(R, 350 + 2600 * std::sin(kPi * x), 2.0);
    const double y = band.Process(rng.White()) * std::pow(std::sin(kPi * x), 2.0);
    left[i] = y * std::cos(0.5 * kPi * x);
    right[i] = y * std::sin(0.5 * kPi * x);
  }
  return Stereo(R, left, right);
}

}  // namespace soundgen
