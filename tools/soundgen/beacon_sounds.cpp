// The two beacons, both seamless loops: the ammo box's electric hum and the
// locator's bright ping, as unlike each other as two loops can be, and both
// rich in the highs that let the ear place them.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;
constexpr double kHousingRing = 0.003;

// A sine with a whole number of cycles in the loop, so it joins itself.
double LoopSine(size_t i, size_t n, double cycles, double phase = 0) {
  return std::sin(2 * kPi * cycles * double(i) / double(n) + phase);
}

}  // namespace

Sound AmmoBoxHum() {
  // A transformer in a metal box: 100 Hz mains buzz, its harmonics spread all
  // the way up (a buzz, not a pure hum) with the box's panels ringing at a
  // few kilohertz, throbbing twice a second, and now and then an arc: a
  // spitting crackle of sparks.
  Rng rng(1401);
  const double len = 2.0;
  Signal s = Zeros(R, len);
  const size_t n = s.size();
  const double mains = 100;
  const int harmonics = int(kHighestShareOfRate * R / mains);
  std::vector<double> gain(size_t(harmonics) + 1), phase(size_t(harmonics) + 1);
  for (int h = 1; h <= harmonics; ++h) {
    const double f = mains * h;
    // Falling slowly with order, odd ones stronger (magnetostriction), lifted where the panels ring.
    const double panel = 1.0 + 2.5 * std::exp(-std::pow(std::log(f / 3300) / 0.35, 2)) +
                         1.5 * std::exp(-std::pow(std::log(f / 6800) / 0.3, 2));
    gain[size_t(h)] = panel * (h % 2 ? 1.0 : 0.6) / std::pow(double(h), 0.75) * (f > 12000 ? 0.3 : 1.0);
    phase[size_t(h)] = rng.Range(0, 2 * kPi);
  }
  for (int h = 1; h <= harmonics; ++h)
    for (size_t i = 0; i < n; ++i) s[i] += gain[size_t(h)] * LoopSine(i, n, mains * len * h, phase[size_t(h)]);
  for (size_t i = 0; i < n; ++i) s[i] *= 0.8 + 0.2 * LoopSine(i, n, 2 * len);
  // Arcs: short trains of sparks, each a broadband snap.
  Signal arcs = Zeros(R, len);
  for (int a = 0; a < 3; ++a) {
    const double at = rng.Range(0, len);
    const int sparks = int(rng.Range(6, 18));
    for (int k = 0; k < sparks; ++k) {
      const size_t i = Samples(R, at + rng.Range(0, 0.12)) % n;
      arcs[i] += rng.White() * 3.0;
      arcs[(i + 1) % n] -= rng.White() * 2.0;
    }
  }
  FilterInPlace(arcs, Biquad::HighPass(R, 1500), true);
  const double hum = Peak(s);
  MixInto(s, arcs, 0, hum * 0.5, true);
  return Mono(R, s, true);
}

Sound LocatorPulse() {
  // A sonar-like ping twice a second: a bright burst of noise for the ear to
  // place and, inside it, a pitched core to recognise.
  Rng rng(1501);
  const double len = 1.0;
  Signal s = Zeros(R, len);
  // Long enough to ring on, far under hearing, into the next: the loop
  // never falls into digital silence between its pings.
  Signal ping(Samples(R, 0.55), 0.0);
  for (size_t i = 0; i < ping.size(); ++i) {
    const double t = double(i) / R;
    const double f = 2200 + 500 * std::exp(-t / 0.015);
    const double core = std::sin(2 * kPi * f * t) + 0.35 * std::sin(2 * kPi * 2.0 * f * t + 0.5) +
                        0.2 * std::sin(2 * kPi * 3.01 * f * t + 1.0);
    // The ring, and far under it (50 dB) the housing ringing on slowly.
    ping[i] = core * (AttackDecay(t, 0.002, 0.04) + kHousingRing * AttackDecay(t, 0.002, 0.2));
  }
  Signal burst = NoiseBurst(R, 0.1, 0.0005, 0.012, Biquad::BandPass(R, 6000, 0.7), rng);
  FilterInPlace(burst, Biquad::HighPass(R, 2500));
  MixInto(ping, burst, 0, 1.6);
  MixInto(s, ping, Samples(R, 0.1), 1.0, true);
  MixInto(s, ping, Samples(R, 0.6), 1.0, true);
  // A soft echo of each ping keeps the beacon from sounding like a click.
  MixInto(s, ping, Samples(R, 0.22), 0.3, true);
  MixInto(s, ping, Samples(R, 0.72), 0.3, true);
  return Mono(R, s, true);
}

}  // namespace soundgen
