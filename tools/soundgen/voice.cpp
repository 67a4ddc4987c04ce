// The formant voice: a Rosenberg-shaped glottal pulse drawn at four times the
// rate and brought down alias-free, breath shaped by each pulse, and five
// band-passes whose centres glide between the vowels and wander.
#include "voice.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

constexpr int kOversample = 4;

double Mix(double a, double b, double m) { return a + (b - a) * m; }

// Glottal flow over one cycle, phase 0..1: a smooth opening, a faster
// closing, then the folds shut. Its derivative is what the mouth radiates.
double Flow(double phase, double openShare, double closing) {
  const double rise = openShare - closing;
  if (phase < rise) return 0.5 - 0.5 * std::cos(kPi * phase / rise);
  if (phase < openShare) return std::cos(0.5 * kPi * (phase - rise) / closing);
  return 0.0;
}

}  // namespace

Curve Line(double from, double to, double seconds) {
  return [=](double t) { return Mix(from, to, std::clamp(t / seconds, 0.0, 1.0)); };
}

Curve Ease(double from, double to, double seconds) {
  return [=](double t) {
    const double x = std::clamp(t / seconds, 0.0, 1.0);
    return Mix(from, to, 0.5 - 0.5 * std::cos(kPi * x));
  };
}

Curve Constant(double value) {
  return [=](double) { return value; };
}

Curve Envelope(double attack, double hold, double release) {
  return [=](double t) {
    if (t < 0) return 0.0;
    if (t < attack) return t / attack;
    if (t < attack + hold) return 1.0;
    const double r = (t - attack - hold) / release;
    return r < 1 ? 1.0 - r : 0.0;
  };
}

Signal FormantVoice(int rate, const VoiceParams& p, Rng& rng) {
  const size_t n = Samples(rate, p.seconds);
  const int fast = rate * kOversample;
  // The source at four times the rate: its sharp closures would alias at one.
  Signal source(n * kOversample, 0.0), open(n, 0.0);
  double phase = 0, previous = 0, wobble = 0, strength = 1, period = 1;
  int cycle = 0;
  const double openShare = std::clamp(p.openShare, 0.2, 0.9);
  const double closing = std::clamp(p.closing, 0.03, openShare - 0.05);
  for (size_t i = 0; i < source.size(); ++i) {
    const double t = double(i) / fast;
    wobble += (rng.White() - wobble) * 0.0005;  // slow random walk: vibrato-like drift
    const double f0 = std::max(20.0, p.pitch(t) * (1.0 + p.jitter * wobble * 20.0) * period);
    phase += f0 / fast;
    if (phase >= 1.0) {
      // A new pulse: its own length (jitter) and strength (shimmer).
      phase -= 1.0;
      ++cycle;
      period = 1.0 + p.jitter * rng.White();
      strength = std::max(0.0, 1.0 + p.shimmer * rng.White());
      if (p.subharmonic > 0 && cycle % 2) strength *= 1.0 - std::min(0.9, p.subharmonic * 0.6);
    }
    const double flow = Flow(phase, openShare, closing) * strength;
    source[i] = (flow - previous) * fast / (f0 * 4.0);  // the derivative, about unit size at any pitch
    previous = flow;
    if (i % kOversample == 0) open[i / kOversample] = flow;
  }
  Signal voiced = Resample(source, fast, rate, Converter::kMedium);
  voiced.resize(n, 0.0);

  Signal out(n, 0.0);
  Biquad formants[5];
  static const double kBandwidth[5] = {90, 110, 170, 250, 320};
  static const double kGain[5] = {1.0, 0.75, 0.45, 0.3, 0.2};
  double drift[5] = {0, 0, 0, 0, 0}, growlPhase = 0;
  Biquad breathFilter = Biquad::HighPass(rate, 600);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    if (i % 16 == 0) {
      const double m = std::clamp(p.vowelMix ? p.vowelMix(t) : 0.0, 0.0, 1.0);
      const double f[5] = {Mix(p.from.f1, p.to.f1, m), Mix(p.from.f2, p.to.f2, m), Mix(p.from.f3, p.to.f3, m),
                           Mix(p.from.f4, p.to.f4, m), 4500.0};
      for (int k = 0; k < 5; ++k) {
        drift[k] += (rng.White() - drift[k]) * 0.02;
        const double fc = f[k] * p.formantScale * (1.0 + p.formantDrift * drift[k]);
        formants[k].SetBandPass(rate, fc, fc / (kBandwidth[k] * p.bandwidth));
      }
    }
    growlPhase += p.growlRate / rate * (1.0 + 0.3 * rng.White());
    double source = voiced[i];
    if (p.roughness > 0) source *= 1.0 + p.roughness * std::sin(2 * kPi * growlPhase);
    // Breath: turbulence at the folds, strongest while they stand open.
    const double breath = breathFilter.Process(rng.White()) * (0.3 + open[i]);
    source = source * (1.0 - p.breath) + breath * p.breath * 1.5;
    double y = 0;
    for (int k = 0; k < 5; ++k) y += kGain[k] * formants[k].Process(source);
    out[i] = y * (p.amp ? p.amp(t) : 1.0);
  }
  return out;
}

}  // namespace soundgen
