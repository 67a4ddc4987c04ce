// The three music loops. Each is a whole number of bars; notes that ring past
// the end wrap round to the start, drones have a whole number of cycles in
// the loop and the reverb runs round the loop twice, so every loop joins
// itself without a click.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A frequency nudged to a whole number of cycles per loop.
double Periodic(double freq, double loopSeconds) { return std::round(freq * loopSeconds) / loopSeconds; }

// A reverb whose tail at the end of the loop feeds its start.
Signal LoopReverb(const Signal& loop, int rate, double size, double decay, double wet) {
  Signal twice(loop);
  twice.insert(twice.end(), loop.begin(), loop.end());
  Signal wetTwice = Reverb(twice, rate, size, decay, wet, 0.4);
  return Signal(wetTwice.begin() + long(loop.size()), wetTwice.end());
}

Signal Bell(int rate, double freq, double seconds, double decay, double index, double ratio) {
  Signal s(Samples(rate, seconds));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / rate;
    const double mod = index * std::exp(-t / (decay * 0.5)) * std::sin(2 * kPi * freq * ratio * t);
    s[i] = std::sin(2 * kPi * freq * t + mod) * AttackDecay(t, 0.004, decay);
  }
  return s;
}

// A soft additive pad note: a few harmonics with a slow swell.
Signal PadNote(int rate, double freq, double seconds, double attack, double release, int partials) {
  Signal s(Samples(rate, seconds));
  std::vector<double> gain(size_t(partials) + 1);
  for (int k = 1; k <= partials; ++k) gain[size_t(k)] = 1.0 / std::pow(double(k), 1.6);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / rate;
    double y = 0;
    for (int k = 1; k <= partials; ++k) y += std::sin(2 * kPi * freq * k * t * (1 + 0.0007 * k)) * gain[size_t(k)];
    s[i] = y * Window(t, attack, seconds, release);
  }
  return s;
}

Signal Kick(int rate) {
  Signal s(Samples(rate, 0.3));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / rate;
    phase += 2 * kPi * (45 + 110 * std::exp(-t / 0.025)) / rate;
    s[i] = std::sin(phase) * AttackDecay(t, 0.001, 0.12);
  }
  return s;
}

Signal NoiseHit(int rate, double seconds, double decay, Biquad filter, Rng& rng) {
  Signal s = WhiteNoise(rate, seconds, rng);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= AttackDecay(double(i) / rate, 0.0005, decay);
  FilterInPlace(s, filter);
  return s;
}

// A bass note: a sawtooth made of harmonics, darkened as it decays.
Signal BassNote(int rate, double freq, double seconds) {
  Signal s(Samples(rate, seconds));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / rate;
    double y = 0;
    const double bright = 2 + 8 * std::exp(-t / 0.06);
    for (int k = 1; k <= 10; ++k) y += std::sin(2 * kPi * freq * k * t) / k * std::exp(-(k - 1) / bright);
    s[i] = y * Window(t, 0.003, seconds, 0.03) * AttackDecay(t, 0.001, 0.25);
  }
  return s;
}

}  // namespace

Sound AmbienceMusic() {
  // D minor, very slow: a breathing drone on D and A, a low wind, and a few
  // far-off bell tones. 24 seconds.
  const int rate = kFxRate;
  const double len = 24.0;
  Signal s = Zeros(rate, len);
  const size_t n = s.size();
  struct Partial {
    double freq, gain;
    int swells;  // how often per loop this partial swells and fades
  };
  const Partial drone[] = {{73.42, 1.0, 1}, {110.0, 0.6, 2}, {146.83, 0.35, 3}, {220.0, 0.2, 1},
                           {174.61, 0.18, 2}, {293.66, 0.1, 3}, {36.71, 0.5, 1}};
  for (const Partial& p : drone) {
    const double f = Periodic(p.freq, len);
    for (size_t i = 0; i < n; ++i) {
      const double x = double(i) / double(n);
      const double swell = 0.6 + 0.4 * std::sin(2 * kPi * p.swells * x + p.freq);
      s[i] += p.gain * swell * std::sin(2 * kPi * f * len * x);
    }
  }
  Rng rng(4001);
  Signal wind = WhiteNoise(rate, len, rng);
  FilterInPlace(wind, Biquad::BandPass(rate, 320, 1.2), true);
  for (size_t i = 0; i < n; ++i) wind[i] *= 0.5 + 0.5 * std::sin(2 * kPi * 3 * double(i) / double(n));
  MixInto(s, wind, 0, 0.8);
  const struct {
    double at;
    int midi;
  } bells[] = {{1.0, 62}, {7.0, 65}, {12.5, 57}, {18.0, 60}, {21.0, 69}};
  for (const auto& b : bells)
    MixInto(s, Bell(rate, NoteHz(b.midi), 5.0, 1.6, 1.2, 1.41), Samples(rate, b.at), 0.35, true);
  s = LoopReverb(s, rate, 2.5, 0.85, 0.4);
  return Mono(rate, s, true);
}

Sound ActionMusic() {
  // E phrygian at 132 beats a minute: kick on every beat, a driving bass in
  // eighths, snare on two and four, ticking sixteenths, and a high tremolo
  // that rubs a semitone. 48 beats (12 bars).
  const int rate = kFxRate;
  const double beat = 60.0 / 132.0;
  const int beats = 48;
  const double len = beat * beats;
  Signal s(size_t(std::llround(len * rate)), 0.0);
  const size_t n = s.size();
  auto at = [&](double beats) { return long(std::llround(beats * beat * rate)); };
  Rng rng(4101);
  const Signal kick = Kick(rate);
  static const int kRoots[4] = {40, 41, 40, 38};  // E, F, E, D
  static const int kRiff[8] = {0, 0, 12, 0, 7, 0, 10, 1};
  for (int b = 0; b < beats; ++b) {
    MixInto(s, kick, at(b), 1.0, true);
    if (b % 2 == 1) {
      MixInto(s, NoiseHit(rate, 0.25, 0.06, Biquad::BandPass(rate, 1800, 0.8), rng), at(b), 0.7, true);
      MixInto(s, Bell(rate, 190, 0.15, 0.04, 0.5, 1.5), at(b), 0.4, true);
    }
    for (int k = 0; k < 4; ++k) {
      const double accent = k == 2 ? 0.35 : 0.18;
      MixInto(s, NoiseHit(rate, 0.05, 0.012, Biquad::HighPass(rate, 7000), rng), at(b + 0.25 * k), accent, true);
    }
  }
  for (int e = 0; e < beats * 2; ++e) {
    const int bar = e / 8;
    const int midi = kRoots[bar % 4] + kRiff[e % 8];
    MixInto(s, BassNote(rate, NoteHz(midi), beat * 0.48), at(e * 0.5), 0.5, true);
  }
  // The tremolo: two notes a semitone apart, swapping every two bars.
  for (int pair = 0; pair < beats / 8; ++pair) {
    const double f = NoteHz(pair % 2 ? 72 : 71);
    const Signal note = PadNote(rate, f, beat * 8, 0.3, 0.3, 4);
    Signal trem(note);
    for (size_t i = 0; i < trem.size(); ++i) {
      const double t = double(i) / rate;
      trem[i] *= 0.55 + 0.45 * std::sin(2 * kPi * (4.0 / beat) * t);
    }
    MixInto(s, trem, at(pair * 8), 0.22, true);
  }
  s = LoopReverb(s, rate, 1.2, 0.7, 0.15);
  (void)n;
  return Mono(rate, s, true);
}

Sound MenuMusic() {
  // A calm theme in A minor at 75 beats a minute: Am, F, C, G, a bar each,
  // a soft pad, a bass note per bar and a bell arpeggio. 8 bars.
  const int rate = 44100;
  const double beat = 0.8;
  const int bars = 8;
  const double len = beat * 4 * bars;
  Signal s = Zeros(rate, len);
  auto at = [&](double beats) { return long(std::llround(beats * beat * rate)); };
  static const int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  static const int kArp[8] = {0, 1, 2, 1, 2, 1, 0, 1};
  for (int bar = 0; bar < bars; ++bar) {
    const int* chord = kChords[bar % 4];
    for (int k = 0; k < 3; ++k)
      MixInto(s, PadNote(rate, NoteHz(chord[k]), beat * 4.6, 0.6, 1.0, 5), at(bar * 4), 0.22, true);
    MixInto(s, PadNote(rate, NoteHz(chord[0] - 12), beat * 4, 0.05, 0.6, 2), at(bar * 4), 0.45, true);
    for (int e = 0; e < 8; ++e) {
      const int midi = chord[kArp[e]] + 12 + (e == 4 && bar % 2 ? 12 : 0);
      const double gain = (e % 2 ? 0.16 : 0.24);
      MixInto(s, Bell(rate, NoteHz(midi), 1.6, 0.55, 0.8, 2.0), at(bar * 4 + e * 0.5), gain, true);
    }
  }
  s = LoopReverb(s, rate, 1.8, 0.82, 0.35);
  return Mono(rate, s, true);
}

}  // namespace soundgen
