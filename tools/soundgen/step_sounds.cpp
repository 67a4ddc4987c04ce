// Walking: footsteps on gravel, squelching mud, the wall bump, the turn.
#include <algorithm>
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

// One stone knocking on another: a damped ring of a millisecond or two.
void AddGrain(Signal& s, double at, double freq, double gain, Rng& rng) {
  const size_t start = Samples(R, at), len = Samples(R, 0.006);
  const double decay = rng.Range(0.0004, 0.0016), phase = rng.Range(0, 2 * kPi);
  for (size_t i = 0; i < len && start + i < s.size(); ++i) {
    const double t = double(i) / R;
    s[start + i] += gain * std::exp(-t / decay) * std::sin(2 * kPi * freq * t + phase);
  }
}

// Gravel under a sole, after Cook's stochastic particle model: while the
// foot presses, stones collide at a rate that follows the pressure, each
// collision a short ring at a pitch set by the stones' size. The bed then
// colours the whole with a couple of broad resonances.
struct Press {
  double at, attack, decay;  // seconds
  double grainsPerSecond;    // at full pressure
};
Signal GravelCrunch(double seconds, const std::vector<Press>& presses, double lowHz, double highHz,
                    const double (&bed)[2], Rng& rng) {
  Signal s = Zeros(R, seconds);
  const double dt = 0.0005;
  double most = 0;
  for (const Press& p : presses) most = std::max(most, p.grainsPerSecond);
  for (double t = 0; t < seconds - 0.006; t += dt) {
    double pressure = 0;
    for (const Press& p : presses) pressure += AttackDecay(t - p.at, p.attack, p.decay) * p.grainsPerSecond;
    if (rng.Uniform() >= pressure * dt) continue;
    // Small stones ring high; sizes are spread evenly on a log scale.
    const double freq = lowHz * std::pow(highHz / lowHz, rng.Uniform());
    // Exponential (many soft, few loud), and harder the harder the foot presses.
    const double gain = -std::log(std::max(1e-6, rng.Uniform())) * 0.3 * std::min(1.0, pressure / most);
    AddGrain(s, t + rng.Range(0, dt), freq, gain, rng);
  }
  Signal coloured = s;
  FilterInPlace(coloured, Biquad::BandPass(R, bed[0], 1.2));
  Signal second = s;
  FilterInPlace(second, Biquad::BandPass(R, bed[1], 1.5));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5 * s[i] + 0.8 * coloured[i] + 0.6 * second[i];
  return s;
}

// A bubble of air freed from the mud: a sine whose pitch rises as it
// collapses (a cavity chirp), gone in a few milliseconds.
Signal Chirp(double f0, double rise, double decay) {
  Signal s(Samples(R, decay * 8));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * std::min(0.45 * R, f0 * (1 + rise * t)) / R;
    s[i] = std::sin(phase) * AttackDecay(t, 0.0008, decay);
  }
  return s;
}

// Suction: air forced past the sole as the foot comes free, a breathy band
// of noise that opens in pitch, fluttering where the seal breaks and remakes.
Signal Suction(double seconds, double fromHz, double toHz, double flutterHz, Rng& rng) {
  Signal s = WhiteNoise(R, seconds, rng);
  Biquad band, body;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R, x = t / seconds;
    if (i % 16 == 0) {
      const double f = fromHz * std::pow(toHz / fromHz, x);
      band.SetBandPass(R, f, 2.2);
      body.SetBandPass(R, f * 0.5, 1.2);
    }
    const double flutter = 0.55 + 0.45 * std::sin(2 * kPi * flutterHz * t + 3 * std::sin(2 * kPi * 7 * t));
    const double y = band.Process(s[i]) + 0.6 * body.Process(s[i]);
    s[i] = y * flutter * std::pow(std::sin(kPi * std::min(1.0, x)), 0.7);
  }
  return s;
}

// The foot meeting wet mud: a low, dropping resonance with a slap of water.
Signal Plop(double seconds, double fromHz, double toHz, double decay, Rng& rng) {
  Signal s(Samples(R, seconds));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / R;
    phase += 2 * kPi * (toHz + (fromHz - toHz) * std::exp(-t / 0.03)) / R;
    s[i] = std::sin(phase) * AttackDecay(t, 0.003, decay);
  }
  MixInto(s, NoiseBurst(R, 0.05, 0.001, 0.008, Biquad::LowPass(R, 1800), rng), 0, 0.5);
  return s;
}

}  // namespace

Sound Walk(int index) {
  // A boot on gravel: heel, roll, toe. Each step has its own stones (size,
  // bed) and its own gait: a firm stride, a light quick one, a heavy one
  // that grinds, and one that scuffs forward.
  struct Step {
    double seconds;
    std::vector<Press> presses;
    double lowHz, highHz, bed[2];
    double heelCut, heelGain;
  };
  static const Step kSteps[4] = {
      {0.36, {{0.0, 0.004, 0.03, 9000}, {0.11, 0.01, 0.035, 6000}}, 1500, 7000, {2400, 5200}, 260, 1.3},
      {0.28, {{0.0, 0.003, 0.02, 7000}, {0.07, 0.006, 0.025, 5000}}, 2500, 11000, {3800, 7500}, 340, 0.9},
      {0.42, {{0.0, 0.006, 0.05, 12000}, {0.1, 0.04, 0.08, 4000}, {0.16, 0.01, 0.03, 7000}}, 900, 5000,
       {1600, 3300}, 200, 1.6},
      {0.40, {{0.0, 0.004, 0.025, 8000}, {0.05, 0.12, 0.1, 2500}}, 1800, 9000, {2900, 6100}, 300, 1.0},
  };
  const Step& c = kSteps[index];
  Rng rng(600 + index);
  Signal s = Zeros(R, c.seconds);
  MixInto(s, Thud(0.15, c.heelCut, 0.025, rng), 0, c.heelGain);
  const Signal crunch = GravelCrunch(c.seconds, c.presses, c.lowHz, c.highHz, c.bed, rng);
  MixInto(s, crunch, 0, 1.0);
  s = OpenAir(s, R);
  EndInSilence(s, R, 0.04);
  return Mono(R, s);
}

Sound Mud(int index) {
  // The foot sinks with a plop, comes free with suction, and air bubbles out
  // of the hole it leaves: four steps, each with its own order and weight,
  // each part rising before the last has died away.
  Rng rng(700 + index);
  Signal s = Zeros(R, 0.45);
  auto at = [](double t) { return long(Samples(R, t)); };
  switch (index) {
    case 0:  // a plain squelch: plop, a short suck, three small chirps
      MixInto(s, Plop(0.2, 260, 150, 0.05, rng), 0, 1.0);
      MixInto(s, Suction(0.14, 500, 1400, 38, rng), at(0.09), 1.6);
      for (int k = 0; k < 3; ++k)
        MixInto(s, Chirp(rng.Range(500, 900), rng.Range(15, 30), 0.006), at(0.215 + 0.045 * k), 0.45);
      break;
    case 1:  // deep: a heavy plop, a long fluttering pull, the seal breaking with a pop
      MixInto(s, Plop(0.25, 190, 95, 0.04, rng), 0, 1.2);
      MixInto(s, Suction(0.22, 300, 900, 24, rng), at(0.12), 1.4);
      MixInto(s, Plop(0.06, 700, 380, 0.008, rng), at(0.33), 0.7);
      break;
    case 2:  // shallow and bubbly: a light slap, then a run of chirps
      MixInto(s, NoiseBurst(R, 0.06, 0.001, 0.012, Biquad::BandPass(R, 900, 0.9), rng), 0, 1.0);
      MixInto(s, Plop(0.12, 340, 220, 0.025, rng), 0, 0.5);
      for (int k = 0; k < 7; ++k)
        MixInto(s, Chirp(rng.Range(700, 1800), rng.Range(20, 60), rng.Range(0.003, 0.007)),
                at(0.05 + 0.03 * k + rng.Range(0, 0.01)), rng.Range(0.25, 0.5));
      break;
    default:  // a sliding squish: two pulls as the foot twists free
      MixInto(s, Plop(0.18, 230, 130, 0.04, rng), 0, 0.9);
      MixInto(s, Suction(0.1, 800, 1900, 55, rng), at(0.07), 1.3);
      MixInto(s, Suction(0.17, 400, 1100, 30, rng), at(0.165), 1.5);
      MixInto(s, Chirp(620, 25, 0.006), at(0.33), 0.4);
      break;
  }
  EndInSilence(s, R, 0.04);
  return Mono(R, s);
}

Sound HitSide() {
  // Shoulder against the field's fence: a hollow wooden knock with a low thump.
  Rng rng(801);
  Signal s = Modal(R, 0.5, {{118, 0.06, 0.8}, {265, 0.045, 0.5}, {447, 0.03, 0.35}, {731, 0.02, 0.2}}, 0.002);
  MixInto(s, Thud(0.2, 300, 0.03, rng), 0, 1.2);
  Signal rattle = NoiseBurst(R, 0.2, 0.005, 0.03, Biquad::BandPass(R, 1600, 3), rng);
  MixInto(s, rattle, Samples(R, 0.01), 0.5);
  EndInSilence(s, R, 0.05);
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
