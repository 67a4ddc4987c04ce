// The formant voice: polyBLEP sawtooth source, breath, four band-passes.
#include "voice.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// Band-limited correction for the saw's jump, so high voices do not alias.
double PolyBlep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Mix(double a, double b, double m) { return a + (b - a) * m; }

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
  Signal out(n, 0.0);
  Biquad formants[4];
  static const double kBandwidth[4] = {90, 110, 170, 250};
  static const double kGain[4] = {1.0, 0.7, 0.35, 0.18};
  double phase = 0, subPhase = 0, wobble = 0, growlPhase = 0;
  const Biquad breathTone = Biquad::HighPass(rate, 400);
  Biquad breathFilter = breathTone;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    if (i % 16 == 0) {
      const double m = std::clamp(p.vowelMix ? p.vowelMix(t) : 0.0, 0.0, 1.0);
      const double f[4] = {Mix(p.from.f1, p.to.f1, m), Mix(p.from.f2, p.to.f2, m),
                           Mix(p.from.f3, p.to.f3, m), Mix(p.from.f4, p.to.f4, m)};
      for (int k = 0; k < 4; ++k) {
        const double fc = f[k] * p.formantScale;
        formants[k].SetBandPass(rate, fc, fc / (kBandwidth[k] * p.bandwidth));
      }
    }
    wobble += (rng.White() - wobble) * 0.002;  // slow random walk for the jitter
    const double f0 = std::max(20.0, p.pitch(t) * (1.0 + p.jitter * wobble * 20.0));
    const double step = f0 / rate;
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
    subPhase += step * 0.5;
    if (subPhase >= 1.0) subPhase -= 1.0;
    double source = (2.0 * phase - 1.0) - PolyBlep(phase, step);
    if (p.subharmonic > 0)
      source += p.subharmonic * ((2.0 * subPhase - 1.0) - PolyBlep(subPhase, step * 0.5));
    growlPhase += p.growlRate / rate * (1.0 + 0.3 * rng.White());
    if (p.roughness > 0) source *= 1.0 + p.roughness * std::sin(2 * kPi * growlPhase);
    source = source * (1.0 - p.breath) + breathFilter.Process(rng.White()) * p.breath * 1.2;
    double y = 0;
    for (int k = 0; k < 4; ++k) y += kGain[k] * formants[k].Process(source);
    out[i] = y * (p.amp ? p.amp(t) : 1.0);
  }
  return out;
}

}  // namespace soundgen
