// The field around the player: rain, rolling thunder, distant voices, the
// horse, and the soft tick between spoken coordinates.
#include <algorithm>
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// One rain channel: a hiss of water plus droplets hitting leaves and puddles.
Signal RainChannel(double len, Rng& rng) {
  Signal hiss = WhiteNoise(R, len, rng);
  FilterInPlace(hiss, Biquad::HighPass(R, 500), true);
  FilterInPlace(hiss, Biquad::LowPass(R, 5500), true);
  Signal patter = WhiteNoise(R, len, rng);
  FilterInPlace(patter, Biquad::LowPass(R, 700), true);
  Signal s(hiss.size(), 0.0);
  MixInto(s, hiss, 0, 0.35, true);
  MixInto(s, patter, 0, 0.5, true);
  const int drops = int(70 * len);
  for (int k = 0; k < drops; ++k) {
    Signal drop(Samples(R, 0.03));
    const double f = rng.Range(1800, 5200), decay = rng.Range(0.002, 0.007);
    for (size_t i = 0; i < drop.size(); ++i) {
      const double t = double(i) / R;
      drop[i] = std::sin(2 * kPi * f * (1 + 8 * t) * t) * AttackDecay(t, 0.0005, decay);
    }
    MixInto(s, drop, long(rng.Range(0, double(s.size()))), rng.Range(0.05, 0.3), true);
  }
  return s;
}

}  // namespace

Sound RainLoop() {
  Rng left(1601), right(1602);
  const double len = 8.0;
  return Stereo(R, RainChannel(len, left), RainChannel(len, right), true);
}

Sound Thunder(int index) {
  // A crack (sharper the nearer the strike), then a long rumble that swells
  // and rolls away several times before it dies.
  static const double kLength[3] = {6.5, 7.5, 6.0};
  static const double kCrack[3] = {1.0, 0.35, 0.6};
  static const double kCutoff[3] = {320, 240, 420};
  Rng rng(1700 + index);
  const double len = kLength[index];
  Signal rumble = WhiteNoise(R, len, rng);
  FilterInPlace(rumble, Biquad::LowPass(R, kCutoff[index], 0.9));
  FilterInPlace(rumble, Biquad::LowPass(R, kCutoff[index] * 1.5));
  std::vector<double> bumpAt, bumpWidth, bumpGain;
  double t0 = 0.05;
  for (int k = 0; k < 7; ++k) {
    bumpAt.push_back(t0);
    bumpWidth.push_back(rng.Range(0.3, 0.9));
    bumpGain.push_back(std::exp(-t0 / (len * 0.35)) * rng.Range(0.6, 1.0));
    t0 += rng.Range(0.4, 1.0);
  }
  for (size_t i = 0; i < rumble.size(); ++i) {
    const double t = double(i) / R;
    double g = 0;
    for (size_t k = 0; k < bumpAt.size(); ++k) {
      const double x = (t - bumpAt[k]) / bumpWidth[k];
      g += bumpGain[k] * (x < 0 ? std::exp(-x * x * 16) : std::exp(-x * 1.5));
    }
    rumble[i] *= g * Window(t, 0.02, len, len * 0.3);
  }
  // The roll: the same swells heard higher up, as echoes off the hills.
  Signal roll = WhiteNoise(R, len, rng);
  FilterInPlace(roll, Biquad::BandPass(R, 520, 0.8));
  for (size_t i = 0; i < roll.size(); ++i) {
    const double t = double(i) / R;
    double g = 0;
    for (size_t k = 0; k < bumpAt.size(); ++k) {
      const double x = (t - bumpAt[k] - 0.05) / bumpWidth[k];
      g += bumpGain[k] * (x < 0 ? std::exp(-x * x * 16) : std::exp(-x * 2.5));
    }
    roll[i] *= g * Window(t, 0.02, len, len * 0.3);
  }
  Signal s = Zeros(R, len);
  MixInto(s, rumble, 0, 4.0);
  MixInto(s, roll, 0, 0.6);
  Signal crack = WhiteNoise(R, 0.6, rng);
  for (size_t i = 0; i < crack.size(); ++i) {
    const double t = double(i) / R;
    // Crackle: the noise comes in bursts as the bolt branches.
    const double burst = 0.5 + 0.5 * std::sin(2 * kPi * 23 * t + 3 * std::sin(2 * kPi * 7 * t));
    crack[i] *= AttackDecay(t, 0.002, 0.12) * burst;
  }
  FilterInPlace(crack, Biquad::HighPass(R, 600));
  FilterInPlace(crack, Biquad::LowPass(R, 4000));
  MixInto(s, crack, Samples(R, 0.03), kCrack[index]);
  s = Reverb(s, R, 2.5, 0.88, 0.4, 0.6);
  FadeEnds(s, R, 0.005, 0.5);
  return Mono(R, s);
}

Sound Voices() {
  // Five far-off voices moaning together, spread across the dark.
  Rng rng(1801);
  const double len = 4.2;
  Signal left = Zeros(R, len), right = Zeros(R, len);
  static const double kPitch[5] = {110, 147, 196, 233, 175};
  static const double kPan[5] = {0.1, 0.85, 0.35, 0.65, 0.5};
  for (int k = 0; k < 5; ++k) {
    VoiceParams v;
    const double start = rng.Range(0.0, 0.8), dur = len - start - rng.Range(0.2, 0.6);
    const double p0 = kPitch[k], p1 = kPitch[k] * rng.Range(0.75, 1.25);
    v.seconds = dur;
    v.pitch = [=](double t) { return p0 + (p1 - p0) * t / dur + p0 * 0.02 * std::sin(2 * kPi * 4.5 * t); };
    v.amp = [=](double t) { return std::pow(std::sin(kPi * std::clamp(t / dur, 0.0, 1.0)), 1.5); };
    v.from = kVowelU;
    v.to = k % 2 ? kVowelA : kVowelO;
    v.vowelMix = Ease(0, 1, dur);
    v.formantScale = k >= 2 ? 1.15 : 1.0;
    v.breath = 0.35;
    v.jitter = 0.01;
    Signal voice = FormantVoice(R, v, rng);
    FilterInPlace(voice, Biquad::LowPass(R, 2200));  // distance takes the edge off
    MixInto(left, voice, Samples(R, start), std::cos(0.5 * kPi * kPan[k]));
    MixInto(right, voice, Samples(R, start), std::sin(0.5 * kPi * kPan[k]));
  }
  left = Reverb(left, R, 2.0, 0.85, 0.55, 0.4);
  right = Reverb(right, R, 2.15, 0.85, 0.55, 0.4);
  FadeEnds(left, R, 0.01, 0.4);
  FadeEnds(right, R, 0.01, 0.4);
  return Stereo(R, left, right);
}

Sound Horse() {
  // A whinny (a high trilling call that rises and falls), a snort, and
  // hooves stamping on the ground.
  Rng rng(1901);
  VoiceParams v;
  v.seconds = 1.3;
  v.pitch = [](double t) {
    const double base = t < 0.35 ? 520 + 1100 * t : 905 - 420 * (t - 0.35);
    return base + 90 * std::sin(2 * kPi * 11 * t) * std::min(1.0, t * 3);
  };
  v.amp = Envelope(0.05, 0.8, 0.45);
  v.from = kVowelI;
  v.to = kVowelA;
  v.vowelMix = Line(0, 1, 1.0);
  v.formantScale = 1.25;
  v.bandwidth = 1.4;
  v.breath = 0.3;
  v.jitter = 0.02;
  v.roughness = 0.25;
  v.growlRate = 45;
  Signal s = Zeros(R, 2.9);
  MixInto(s, FormantVoice(R, v, rng), 0, 1.0);
  Signal snort = NoiseBurst(R, 0.25, 0.01, 0.06, Biquad::BandPass(R, 900, 1.5), rng);
  FadeEnds(snort, R, 0.0, 0.05);
  MixInto(s, snort, Samples(R, 1.4), 1.5);
  const Signal clop = Modal(R, 0.15, {{380, 0.025, 0.8}, {870, 0.018, 0.5}, {1520, 0.01, 0.3}}, 0.0008);
  const double hooves[] = {1.75, 1.88, 2.05, 2.3, 2.43, 2.6};
  for (double at : hooves) MixInto(s, clop, Samples(R, at + rng.Range(0, 0.015)), rng.Range(0.6, 0.9));
  s = Reverb(s, R, 1.2, 0.7, 0.2, 0.4);
  FadeEnds(s, R, 0.005, 0.2);
  return Mono(R, s);
}

Sound DelimiterPause() {
  // A very soft low tick, then silence: about 300 ms between two spoken
  // coordinates, long enough to hear them as two numbers.
  Signal s = Zeros(R, 0.3);
  for (size_t i = 0; i < Samples(R, 0.03); ++i) {
    const double t = double(i) / R;
    s[i] = std::sin(2 * kPi * 700 * t) * AttackDecay(t, 0.001, 0.005);
  }
  return Mono(R, s);
}

}  // namespace soundgen
