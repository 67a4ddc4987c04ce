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
  // A transformer in a metal box, buzzing in bursts: 100 Hz mains and its
  // harmonics, strongest where the core rings (around 800 Hz, for the ear's
  // time differences) and the panels rattle (around 9 kHz, above the rain
  // and the music, for its level differences), the rest of the buzz 40 dB
  // down; five bursts in the two-second loop with the buzz nearly gone
  // between them, and now and then an arc: a spitting crackle of sparks.
  Rng rng(1401);
  const double len = 2.0;
  const int bursts = 5;
  Signal s = Zeros(R, len);
  const size_t n = s.size();
  const double mains = 100;
  const int harmonics = int(kHighestShareOfRate * R / mains);
  auto bump = [](double f, double centre, double width) {
    return std::exp(-std::pow(std::log(f / centre) / width, 2));
  };
  for (int h = 1; h <= harmonics; ++h) {
    const double f = mains * h;
    const double gain = (h % 2 ? 1.0 : 0.6) * (0.012 + bump(f, 800, 0.06) + 0.2 * bump(f, 9000, 0.25));
    const double phase = rng.Range(0, 2 * kPi);
    for (size_t i = 0; i < n; ++i) s[i] += gain * LoopSine(i, n, mains * len * h, phase);
  }
  // The bursts: each swells in 25 ms, holds for 60 ms and falls as smoothly
  // (a hard edge would spread the buzz over the whole band), the buzz low
  // between them.
  constexpr double kRamp = 0.025, kHold = 0.06;
  for (size_t i = 0; i < n; ++i) {
    const double t = std::fmod(double(i) / R * bursts / len, 1.0) * len / bursts;
    double e = 0;
    if (t < kRamp) e = std::pow(std::sin(kPi / 2 * t / kRamp), 2);
    else if (t < kRamp + kHold) e = 1;
    else if (t < 2 * kRamp + kHold) e = std::pow(std::cos(kPi / 2 * (t - kRamp - kHold) / kRamp), 2);
    s[i] *= 0.03 + e;
  }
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
    // The core an octave lower than the rain's strongest band, with its
    // octave: time differences place it, level differences the burst.
    const double f = 1100 + 250 * std::exp(-t / 0.015);
    const double core = std::sin(2 * kPi * f * t) + 0.6 * std::sin(2 * kPi * 2.0 * f * t + 0.5) +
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
