// The zombie: its shuffling walk (a loop), growls and moans, attack snarls,
// hit cries and death. All rough, low and wet, so none can pass for the player.
#include <cmath>

#include "sounds.h"
#include "voice.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

Signal Thud(double seconds, double cutoff, double decay, Rng& rng) {
  Signal s = NoiseBurst(R, seconds, 0.003, decay, Biquad::LowPass(R, cutoff, 1.0), rng);
  FilterInPlace(s, Biquad::LowPass(R, cutoff));
  return s;
}

// A foot dragged through grass and grit.
Signal Drag(double seconds, double centre, Rng& rng) {
  Signal s = WhiteNoise(R, seconds, rng);
  Biquad band;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    if (i % 16 == 0) band.SetBandPass(R, centre * (1 + 0.4 * std::sin(2 * kPi * 3 * t)), 2.0);
    const double grain = 0.6 + 0.4 * std::sin(2 * kPi * 37 * t + 2 * std::sin(2 * kPi * 11 * t));
    s[i] = band.Process(s[i]) * std::pow(std::sin(kPi * t / seconds), 2.0) * grain;
  }
  return s;
}

VoiceParams Growl(double seconds, double pitch0, double pitch1, Vowel from, Vowel to) {
  VoiceParams v;
  v.seconds = seconds;
  v.pitch = Line(pitch0, pitch1, seconds);
  v.amp = Envelope(0.08, seconds * 0.5, seconds * 0.5 - 0.08);
  v.from = from;
  v.to = to;
  v.vowelMix = Ease(0, 1, seconds);
  v.formantScale = 0.9;
  v.bandwidth = 1.6;
  v.breath = 0.3;
  v.jitter = 0.05;
  v.roughness = 0.6;
  v.growlRate = 27;
  v.subharmonic = 0.4;
  return v;
}

}  // namespace

Sound ZombieWalk() {
  // A limping gait: a heavy step and a drag, a lighter step and a longer drag.
  Rng rng(2001);
  const double len = 2.4;
  Signal s = Zeros(R, len);
  MixInto(s, Thud(0.25, 240, 0.05, rng), Samples(R, 0.05), 1.6, true);
  MixInto(s, Drag(0.55, 900, rng), Samples(R, 0.2), 0.9, true);
  MixInto(s, Thud(0.25, 300, 0.035, rng), Samples(R, 1.25), 1.1, true);
  MixInto(s, Drag(0.8, 1200, rng), Samples(R, 1.35), 0.8, true);
  return Mono(R, s, true);
}

Sound ZombieDeath() {
  // A last gurgling groan sinking into silence, then the body collapses.
  Rng rng(2101);
  VoiceParams v = Growl(1.15, 115, 42, kVowelA, kVowelU);
  v.amp = Envelope(0.05, 0.5, 0.6);
  v.roughness = 0.8;
  v.growlRate = 19;
  Signal s = Zeros(R, 1.5);
  MixInto(s, FormantVoice(R, v, rng), 0, 1.0);
  for (int k = 0; k < 8; ++k) {  // gurgle in the throat
    Signal bubble(Samples(R, 0.04));
    const double f0 = rng.Range(250, 500);
    double phase = 0;
    for (size_t i = 0; i < bubble.size(); ++i) {
      const double t = double(i) / R;
      phase += 2 * kPi * f0 * (1 + 20 * t) / R;
      bubble[i] = std::sin(phase) * AttackDecay(t, 0.002, 0.01);
    }
    MixInto(s, bubble, Samples(R, 0.4 + 0.07 * k + rng.Range(0, 0.04)), 0.3);
  }
  MixInto(s, Thud(0.25, 200, 0.06, rng), Samples(R, 1.12), 2.2);
  MixInto(s, Thud(0.2, 260, 0.04, rng), Samples(R, 1.25), 1.0);
  FadeEnds(s, R, 0.0, 0.05);
  return Mono(R, s);
}

Sound ZombieHit(int index) {
  // The shot lands with a wet smack and the zombie shrieks.
  static const double kPitch[2][2] = {{210, 130}, {175, 105}};
  Rng rng(2200 + index);
  VoiceParams v = Growl(0.45, kPitch[index][0], kPitch[index][1], index ? kVowelA : kVowelE,
                        index ? kVowelO : kVowelA);
  v.amp = Envelope(0.01, 0.12, 0.32);
  v.roughness = 0.45;
  v.formantScale = 1.0;
  Signal s = Zeros(R, 0.55);
  Signal smack = NoiseBurst(R, 0.1, 0.001, 0.015, Biquad::BandPass(R, 700, 1.2), rng);
  MixInto(s, smack, 0, 1.5);
  MixInto(s, FormantVoice(R, v, rng), Samples(R, 0.02), 1.0);
  FadeEnds(s, R, 0.0, 0.04);
  return Mono(R, s);
}

Sound ZombieVocal(int index) {
  // The attack: a snarl in two bursts, "rrah-ahh".
  static const double kPitch[2] = {125, 96};
  Rng rng(2300 + index);
  const double len = 0.85;
  VoiceParams v = Growl(len, kPitch[index], kPitch[index] * 0.8, kVowelA, index ? kVowelO : kVowelUh);
  v.amp = [=](double t) {
    const double first = Window(t, 0.02, 0.35, 0.1);
    const double second = Window(t - 0.4, 0.03, len - 0.42, 0.3) * 0.85;
    return first + second;
  };
  v.roughness = 0.85;
  v.growlRate = index ? 24 : 33;
  v.breath = 0.4;
  Signal s = FormantVoice(R, v, rng);
  FadeEnds(s, R, 0.002, 0.04);
  return Mono(R, s);
}

Sound ZombieHowl(int index) {
  // Long moans, each with its own pitch, length and vowel shape.
  static const double kLen[4] = {1.4, 1.5, 1.3, 1.2};
  static const double kPitch[4][2] = {{95, 80}, {120, 150}, {78, 62}, {140, 100}};
  static const Vowel kFrom[4] = {kVowelU, kVowelO, kVowelUh, kVowelU};
  static const Vowel kTo[4] = {kVowelA, kVowelU, kVowelO, kVowelE};
  Rng rng(2400 + index);
  const double len = kLen[index];
  VoiceParams v = Growl(len, kPitch[index][0], kPitch[index][1], kFrom[index], kTo[index]);
  const double p0 = kPitch[index][0], p1 = kPitch[index][1];
  v.pitch = [=](double t) {
    const double x = t / len;
    return p0 + (p1 - p0) * x + p0 * 0.15 * std::sin(kPi * x) + p0 * 0.02 * std::sin(2 * kPi * 5 * t);
  };
  v.amp = [=](double t) { return std::pow(std::sin(kPi * std::min(1.0, std::max(0.0, t / len))), 0.7); };
  v.roughness = 0.35 + 0.1 * index;
  v.growlRate = 20 + 4 * index;
  Signal s = FormantVoice(R, v, rng);
  s = Reverb(s, R, 1.0, 0.6, 0.15, 0.4);
  FadeEnds(s, R, 0.005, 0.08);
  return Mono(R, s);
}

}  // namespace soundgen
