// The shotgun and the ammunition: blast, shells, empty click, rack, pickup.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// A short metallic clack: a click of noise and a few inharmonic modes.
Signal Clack(double base, double decay, Rng& rng) {
  Signal s = Modal(R, 0.25, {{base, decay, 0.5}, {base * 2.31, decay * 0.6, 0.35},
                             {base * 3.93, decay * 0.4, 0.25}, {base * 5.72, decay * 0.3, 0.15}});
  MixInto(s, NoiseBurst(R, 0.02, 0.0005, 0.003, Biquad::HighPass(R, 2500), rng), 0, 0.8);
  return s;
}

}  // namespace

Sound ShotgunFire() {
  Rng rng(101);
  const double len = 1.3;
  Signal s = Zeros(R, len);
  // The crack: bright noise, gone in a few milliseconds.
  MixInto(s, NoiseBurst(R, 0.05, 0.0003, 0.006, Biquad::HighPass(R, 1800), rng), 0, 1.0);
  // The body of the blast: broad noise with a quick decay.
  MixInto(s, NoiseBurst(R, 0.4, 0.001, 0.05, Biquad::LowPass(R, 4500), rng), 0, 1.8);
  // The low thump: a sine falling from 130 to 40 Hz.
  Signal thump(Samples(R, 0.4));
  double phase = 0;
  for (size_t i = 0; i < thump.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * (40 + 90 * std::exp(-t / 0.03)) / R;
    thump[i] = std::sin(phase) * AttackDecay(t, 0.001, 0.09);
  }
  MixInto(s, thump, 0, 1.0);
  // The tail: the blast rolling off the field.
  Signal tailSource = NoiseBurst(R, 0.3, 0.001, 0.05, Biquad::LowPass(R, 1500), rng);
  tailSource.resize(s.size(), 0.0);
  Signal tail = Reverb(tailSource, R, 2.2, 0.86, 1.0, 0.5);
  FilterInPlace(tail, Biquad::LowPass(R, 1200));
  MixInto(s, tail, 0, 0.9);
  FadeEnds(s, R, 0.0, 0.3);
  return Mono(R, s);
}

Sound ShotgunShell(int index) {
  // A brass case bounces twice on the ground; each case rings at its own pitch.
  static const double kBase[3] = {2350, 2780, 1980};
  static const double kBounce[3] = {0.13, 0.17, 0.11};
  Rng rng(200 + index);
  const double base = kBase[index];
  std::vector<Mode> modes = {{base, 0.07, 0.6}, {base * 2.76, 0.05, 0.4},
                             {base * 5.40, 0.03, 0.25}, {base * 8.93, 0.02, 0.12}};
  Signal hit = Modal(R, 0.3, modes);
  Signal s = Zeros(R, 0.55);
  MixInto(s, hit, Samples(R, 0.01), 1.0);
  MixInto(s, hit, Samples(R, 0.01 + kBounce[index]), 0.45);
  MixInto(s, hit, Samples(R, 0.01 + kBounce[index] * 1.7), 0.18);
  MixInto(s, NoiseBurst(R, 0.01, 0.0003, 0.002, Biquad::HighPass(R, 4000), rng), Samples(R, 0.01), 0.4);
  FadeEnds(s, R, 0.0, 0.05);
  return Mono(R, s);
}

Sound ShotgunEmpty() {
  // The hammer falls on nothing: a dry "tk-tak" of two short ticks, no ring.
  Rng rng(301);
  Signal s = Zeros(R, 0.12);
  MixInto(s, NoiseBurst(R, 0.02, 0.0005, 0.004, Biquad::BandPass(R, 2600, 1.5), rng), Samples(R, 0.005), 1.0);
  MixInto(s, NoiseBurst(R, 0.03, 0.0005, 0.006, Biquad::BandPass(R, 1300, 1.5), rng), Samples(R, 0.035), 1.0);
  MixInto(s, Modal(R, 0.05, {{950, 0.012, 0.4}, {2150, 0.006, 0.25}}, 0.001), Samples(R, 0.035), 1.0);
  FadeEnds(s, R, 0.0, 0.01);
  return Mono(R, s);
}

Sound ReloadAmmo() {
  // Shells pushed in, then the pump racked back and slammed forward.
  Rng rng(401);
  Signal s = Zeros(R, 0.95);
  for (int k = 0; k < 2; ++k)
    MixInto(s, Clack(1700 + 150 * k, 0.02, rng), Samples(R, 0.02 + 0.16 * k), 0.35);
  // The slide: a scrape rising in pitch as the pump travels back.
  Signal scrape = WhiteNoise(R, 0.14, rng);
  Biquad band;
  for (size_t i = 0; i < scrape.size(); ++i) {
    const double t = double(i) / R;
    if (i % 16 == 0) band.SetBandPass(R, 900 + 6000 * t, 3.0);
    scrape[i] = band.Process(scrape[i]) * Window(t, 0.01, 0.14, 0.03);
  }
  MixInto(s, scrape, Samples(R, 0.38), 0.9);
  MixInto(s, Clack(820, 0.05, rng), Samples(R, 0.52), 1.0);  // back stop
  MixInto(s, Clack(1150, 0.06, rng), Samples(R, 0.70), 1.1);  // forward slam
  MixInto(s, NoiseBurst(R, 0.08, 0.001, 0.02, Biquad::LowPass(R, 500), rng), Samples(R, 0.70), 0.8);
  FadeEnds(s, R, 0.0, 0.05);
  return Mono(R, s);
}

Sound GetAmmo() {
  // The box lid clanks open and a bright two-note chime says "yours".
  Rng rng(501);
  Signal s = Zeros(R, 0.8);
  MixInto(s, Clack(640, 0.05, rng), 0, 0.8);
  const double notes[2] = {784.0, 1174.7};  // G5 then D6
  for (int k = 0; k < 2; ++k) {
    Signal bell(Samples(R, 0.5));
    for (size_t i = 0; i < bell.size(); ++i) {
      const double t = double(i) / R;
      const double mod = 2.0 * std::exp(-t / 0.08) * std::sin(2 * kPi * notes[k] * 3.5 * t);
      bell[i] = std::sin(2 * kPi * notes[k] * t + mod) * AttackDecay(t, 0.003, 0.16);
    }
    MixInto(s, bell, Samples(R, 0.08 + 0.13 * k), 0.6);
  }
  FadeEnds(s, R, 0.0, 0.05);
  return Mono(R, s);
}

}  // namespace soundgen
