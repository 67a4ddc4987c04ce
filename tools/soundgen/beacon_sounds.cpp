// The two beacons, both seamless loops: the ammo box's low electric hum and
// the locator's high sonar pulse, as unlike each other as two loops can be.
#include <cmath>

#include "sounds.h"

namespace soundgen {
namespace {

constexpr int R = kFxRate;

// A sine with a whole number of cycles in the loop, so it joins itself.
double LoopSine(size_t i, size_t n, double cycles, double phase = 0) {
  return std::sin(2 * kPi * cycles * double(i) / double(n) + phase);
}

}  // namespace

Sound AmmoBoxHum() {
  // 120 Hz mains hum with its harmonics, throbbing twice a second, and a
  // faint crackle: a box with something electric inside.
  Rng rng(1401);
  const double len = 2.0;
  Signal s = Zeros(R, len);
  const size_t n = s.size();
  static const double kHarmonic[] = {1, 2, 3, 4, 5, 7};
  static const double kGain[] = {1.0, 0.6, 0.45, 0.2, 0.25, 0.1};
  for (size_t i = 0; i < n; ++i) {
    double y = 0;
    for (int h = 0; h < 6; ++h) y += kGain[h] * LoopSine(i, n, 120 * len * kHarmonic[h], 0.3 * h);
    const double throb = 0.75 + 0.25 * LoopSine(i, n, 2 * len);
    s[i] = y * throb;
  }
  Signal crackle = Zeros(R, len);
  for (int k = 0; k < 30; ++k) crackle[size_t(rng.Range(0, double(n)))] = rng.White();
  FilterInPlace(crackle, Biquad::BandPass(R, 2500, 1.0), true);
  MixInto(s, crackle, 0, 2.0);
  return Mono(R, s, true);
}

Sound LocatorPulse() {
  // A bright chirping ping twice a second, like a sonar homing in.
  Rng rng(1501);
  const double len = 1.0;
  Signal s = Zeros(R, len);
  Signal ping(Samples(R, 0.25));
  for (size_t i = 0; i < ping.size(); ++i) {
    const double t = double(i) / R;
    const double f = 1480 + 300 * std::exp(-t / 0.02);
    ping[i] = std::sin(2 * kPi * f * t) * AttackDecay(t, 0.002, 0.045);
  }
  MixInto(s, ping, Samples(R, 0.1), 1.0, true);
  MixInto(s, ping, Samples(R, 0.6), 1.0, true);
  // A soft echo of each ping keeps the beacon from sounding like a click.
  MixInto(s, ping, Samples(R, 0.22), 0.3, true);
  MixInto(s, ping, Samples(R, 0.72), 0.3, true);
  return Mono(R, s, true);
}

}  // namespace soundgen
