// The music's instruments: sines by recurrence (exact and fast), modal and
// additive voices capped below 0.45 of the rate, noise drums, a circular
// band limit and a hall reverb that runs round the loop.
#include "music_kit.h"

#include <algorithm>
#include <cmath>

namespace soundgen::music {
namespace {

// A unit phasor turned by a fixed angle each sample; renormalised now and
// then so its amplitude never drifts.
class Osc {
 public:
  // One (cos, sin) pair does for the whole run because the angle per sample is fixed. With phase 0
  // the first output is exactly zero.
  Osc(double hz, double phase = 0) : c_(std::cos(2 * kPi * hz / kRate)), s_(std::sin(2 * kPi * hz / kRate)),
                                     re_(std::cos(phase)), im_(std::sin(phase)) {}
  double Next() {
    const double out = im_;
    const double re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
    if (++count_ == 4096) {
      count_ = 0;
      const double g = 1.0 / std::sqrt(re_ * re_ + im_ * im_);
      re_ *= g;
      im_ *= g;
    }
    return out;
  }

 private:
  double c_, s_, re_, im_;
  int count_ = 0;
};

// A smooth (raised-cosine) attack and release over a note of `seconds`.
double Envelope(double t, double seconds, double attack, double release) {
  if (t < 0 || t >= seconds) return 0;
  double g = 1;
  if (attack > 0 && t < attack) g = 0.5 - 0.5 * std::cos(kPi * t / attack);
  // Multiplied rather than assigned, so in a note shorter than attack plus release the two ramps
  // overlap without a jump.
  if (release > 0 && t > seconds - release) g *= 0.5 - 0.5 * std::cos(kPi * (seconds - t) / release);
  return g;
}

// Takes the note's length from the signal itself, so the release ends on the last sample. The
// voices call it once everything is mixed in.
void ApplyEnvelope(Signal& s, double attack, double release) {
  const double seconds = double(s.size()) / kRate;
  for (size_t i = 0; i < s.size(); ++i) s[i] *= Envelope(double(i) / kRate, seconds, attack, release);
}

// The same high-pass run twice doubles the slope below the cutoff.
Signal HighNoise(size_t n, Rng& rng, double cutoff) {
  Signal s(n);
  for (double& x : s) x = rng.White();
  FilterInPlace(s, Biquad::HighPass(kRate, cutoff));
  FilterInPlace(s, Biquad::HighPass(kRate, cutoff));
  return s;
}

// A sine whose frequency follows `hz(t)`; std::sin on an accumulated phase.
template <typename Hz, typename Amp>
void AddSwept(Signal& s, Hz hz, Amp amp) {
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = hz(t);
    // Above kTopHz the sine is muted but its phase still advances, so a sweep that comes back
    // under the limit carries on in step.
    if (f < kTopHz) s[i] += amp(t) * std::sin(phase);
    phase += 2 * kPi * f / kRate;
    if (phase > 2 * kPi) phase -= 2 * kPi;
  }
}

// Harmonics of one swept fundamental: sin(k * phase) as powers of the unit
// phasor, so one sine and cosine a sample serve every harmonic.
template <typename Hz, typename Amp>
void AddHarmonics(Signal& s, const std::vector<double>& gains, Hz hz, Amp amp) {
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = hz(t);
    const double c = std::cos(phase), sn = std::sin(phase);
    double re = c, im = sn, y = 0;
    // Each turn multiplies (re, im) by the fundamental's phasor, so im is sin(k * phase) on pass
    // k. The first harmonic at or above kTopHz ends the loop, since the later ones are higher
    // still.
    for (size_t k = 1; k <= gains.size() && f * double(k) < kTopHz; ++k) {
      y += gains[k - 1] * im;
      const double r = re * c - im * sn;
      im = re * sn + im * c;
      re = r;
    }
    s[i] += amp(t) * y;
    phase += 2 * kPi * f / kRate;
    if (phase > 2 * kPi) phase -= 2 * kPi;
  }
}

}  // namespace

// Twelve steps double the frequency from note 69 at 440 Hz: 57 gives 220 Hz, 81 gives 880 Hz.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Only the total length is rounded to whole samples; beat_ keeps the exact beat, so 160 beats at
// 132 a minute come to 72.73 s.
Loop::Loop(double bpm, int beats) : beat_(60.0 / bpm), s_(size_t(std::llround(beats * 60.0 / bpm * kRate)), 0.0) {}

// Rounds once from the top of the loop, so errors don't pile up from beat to beat. The remainder
// brings the loop's end back to its start: beat 80 of an 80-beat loop is sample 0. Beats must not
// be negative, as the remainder would be too.
long Loop::At(double beats) const { return long(std::llround(beats * beat_ * kRate)) % long(s_.size()); }

// Mixes round the circle: a tail that runs past the end sounds over the start, which is what lets
// notes ring across the join.
void Loop::Add(const Signal& s, double atBeat, double gain) { MixInto(s_, s, At(atBeat), gain, true); }

// Sums decaying sines, then shapes them all with one envelope. A partial's decay is the time in
// seconds to fall to 1/e, and 0 means it holds its level. Every partial starts at phase zero.
Signal Additive(const std::vector<Partial>& partials, double seconds, double attack, double release) {
  Signal s(Samples(kRate, seconds), 0.0);
  const size_t n = s.size();
  for (const Partial& p : partials) {
    // A partial at or above kTopHz is dropped whole, so it can't fold back as a false lower tone.
    if (p.hz <= 0 || p.hz >= kTopHz || p.gain == 0) continue;
    // Four interleaved phasors, each turned by four samples' angle: the
    // recurrences are independent, so they run side by side.
    const double w = 2 * kPi * p.hz / kRate;
    const double c4 = std::cos(4 * w), s4 = std::sin(4 * w);
    const double fall = p.decay > 0 ? std::exp(-1.0 / (p.decay * kRate)) : 1.0;
    const double fall4 = fall * fall * fall * fall;
    double re[4], im[4], env[4];
    for (int k = 0; k < 4; ++k) {
      // Phasor k starts k samples in, in both angle and level, and then moves four at a time:
      // phasor 2 supplies samples 2, 6, 10 and so on.
      re[k] = std::cos(k * w);
      im[k] = std::sin(k * w);
      env[k] = p.gain * std::pow(fall, k);
    }
    // Reached after about 11.5 decay times. A held partial never gets there. The test counts on
    // positive gains: a negative one would stop at the first check.
    const double quiet = p.gain * 1e-5;  // a decayed partial stops here (-100 dB)
    // When the length isn't a multiple of four, up to three last samples stay zero, where the
    // release has all but closed anyway.
    for (size_t i = 0; i + 4 <= n; i += 4) {
      for (int k = 0; k < 4; ++k) {
        s[i + size_t(k)] += env[k] * im[k];
        const double r = re[k] * c4 - im[k] * s4;
        im[k] = re[k] * s4 + im[k] * c4;
        re[k] = r;
        env[k] *= fall4;
      }
      // True once in 4096 samples, because i moves in fours and 4096 is a multiple of four. A new
      // step size must still land on those multiples.
      if ((i & 4095) == 0) {
        if (env[0] < quiet) break;
        for (int k = 0; k < 4; ++k) {
          const double g = 1.0 / std::sqrt(re[k] * re[k] + im[k] * im[k]);
          re[k] *= g;
          im[k] *= g;
        }
      }
    }
  }
  ApplyEnvelope(s, attack, release);
  return s;
}

Signal Pad(double midi, double seconds, double brightness, double attack, double release, double detuneCents) {
  const double f = NoteHz(midi);
  const double tilt = 2.4 - 1.4 * brightness;  // spectral slope, k^-tilt
  std::vector<Partial> parts;
  // Two copies, one flat and one sharp, beat slowly against each other: 5 cents either way at 440
  // Hz gives about 2.5 beats a second. Each has half gain, so together they peak near one.
  for (int copy = -1; copy <= 1; copy += 2) {
    const double fc = f * std::pow(2.0, copy * detuneCents / 1200.0);
    for (int k = 1; k <= 10 && fc * k < std::min(kTopHz, 7000.0); ++k)
      parts.push_back({fc * k, 0.5 / std::pow(double(k), tilt), 0});
  }
  Signal s = Additive(parts, seconds, attack, release);
  // A slow swell within the note keeps a held chord breathing.
  Osc swell(0.13 + 0.01 * std::fmod(midi, 7.0), midi);
  // The gain moves between 0.7 and 1. Rate and starting phase both come from the note number, so
  // the notes of a chord don't swell together.
  for (double& x : s) x *= 0.85 + 0.15 * swell.Next();
  return s;
}

Signal Flute(double midi, double seconds, Rng& rng) {
  const double f = NoteHz(midi);
  Signal s(Samples(kRate, seconds), 0.0);
  // These two draws come before the breath noise. Adding, removing or reordering draws changes
  // every later sound made from the same generator.
  const double vibHz = 4.8 + 0.4 * rng.Uniform(), vibPhase = rng.Range(0, 2 * kPi);
  AddHarmonics(
      s, {1.0, 0.32, 0.12, 0.05},
      [&](double t) {
        // No vibrato for 0.35 s, then it grows over 0.6 s to 0.6 percent, about 10 cents. At 0.65
        // s it is halfway, at 0.3 percent.
        const double depth = 0.006 * std::min(1.0, std::max(0.0, (t - 0.35) / 0.6));
        return f * (1 + depth * std::sin(2 * kPi * vibHz * t + vibPhase));
      },
      [](double) { return 1.0; });
  Signal breath(s.size());
  for (double& x : breath) x = rng.White();
  FilterInPlace(breath, Biquad::BandPass(kRate, std::min(f * 2, 6000.0), 1.5));
  MixInto(s, breath, 0, 0.12);
  // The release shrinks with short notes: 0.35 s from 0.875 s upwards, but 0.2 s for a note of 0.5
  // s.
  ApplyEnvelope(s, 0.09, std::min(0.35, seconds * 0.4));
  return s;
}

Signal Lead(double midi, double seconds, double brightness) {
  const double f = NoteHz(midi);
  Signal s(Samples(kRate, seconds), 0.0);
  std::vector<double> gains;
  // Odd harmonics dominate, for a hollow, reedy tone; brightness raises the even ones and flattens
  // the slope. At 0.75 the even ones are scaled by 0.19 and the slope is 1/k.
  for (int k = 1; k <= 13; ++k)
    gains.push_back((k % 2 ? 1.0 : 0.25 * brightness) / std::pow(double(k), 1.3 - 0.4 * brightness));
  AddHarmonics(
      s, gains,
      [&](double t) { return f * (1 + 0.005 * std::min(1.0, t / 0.3) * std::sin(2 * kPi * 5.5 * t)); },
      [](double t) { return 0.75 + 0.25 * std::exp(-t / 0.08); });
  ApplyEnvelope(s, 0.012, std::min(0.12, seconds * 0.3));
  return s;
}

Signal BowedTremolo(double midi, double seconds, double ratePerSecond) {
  const double f = NoteHz(midi);
  std::vector<Partial> parts;
  for (int copy = -1; copy <= 1; copy += 2) {
    const double fc = f * std::pow(2.0, copy * 7.0 / 1200.0);
    for (int k = 1; k <= 12 && fc * k < 8000.0; ++k) parts.push_back({fc * k, 0.45 / k, 0});
  }
  Signal s = Additive(parts, seconds, 0.05, 0.15);
  Osc trem(ratePerSecond);
  for (double& x : s) {
    const double v = trem.Next();
    // Squaring the sine gives two swells for each turn of the oscillator, so a rate of 8.8 is
    // heard as 17.6 strokes a second, between 0.35 and full level.
    x *= 0.35 + 0.65 * v * v;
  }
  return s;
}

Signal SubBass(double midi, double seconds) {
  const double f = NoteHz(midi);
  return Additive({{f, 1.0, 0}, {2 * f, 0.28, 0}, {3 * f, 0.08, 0}}, seconds, 0.08, 0.4);
}

Signal Pluck(double midi, double seconds, double brightness) {
  const double f = NoteHz(midi);
  // Low strings ring longer: 1.6 s at 440 Hz, about 2.6 s at 110 Hz.
  const double ring = 1.6 * std::pow(440.0 / f, 0.35);
  std::vector<Partial> parts;
  for (int k = 1; k <= 24; ++k) {
    // Stiffness pushes the upper partials sharp, as on a real string: the tenth lies at about
    // 10.12 times the fundamental instead of 10.
    const double fk = f * k * std::sqrt(1 + 0.00025 * k * k);
    if (fk >= std::min(kTopHz, 12000.0)) break;
    // The sine models a string plucked 23 percent along its length, which weakens partials with a
    // node near that point, such as the 4th and 13th.
    const double g = std::fabs(std::sin(k * kPi * 0.23)) / std::pow(double(k), 1.5 - 0.5 * brightness);
    // Higher partials die sooner, less so when bright. Brightness must stay below 1.2, or the
    // order reverses.
    parts.push_back({fk, g, ring / (1 + 0.55 * (k - 1) * (1.2 - brightness))});
  }
  return Additive(parts, seconds, 0.0015, 0.05);
}

Signal Glass(double midi, double seconds) {
  const double f = NoteHz(midi);
  static const double kRatio[5] = {1.0, 2.32, 4.25, 6.63, 9.38};
  static const double kGain[5] = {1.0, 0.45, 0.25, 0.12, 0.06};
  static const double kDecay[5] = {2.6, 1.3, 0.7, 0.4, 0.22};
  std::vector<Partial> parts;
  // The ratios aren't whole numbers, which makes it ring like a bell, and the higher modes fade
  // first.
  for (int m = 0; m < 5; ++m) parts.push_back({f * kRatio[m], kGain[m], kDecay[m]});
  parts.push_back({f * 1.003, 0.4, 2.2});  // a slow beat against the fundamental
  return Additive(parts, seconds, 0.003, 0.3);
}

// The upper harmonics fade faster than the fundamental, so a note darkens as it rings: at
// brightness 0.3 the first decays in 0.9 s and the fifth in 0.3 s.
Signal PickBass(double midi, double seconds, double brightness) {
  const double f = NoteHz(midi);
  std::vector<Partial> parts;
  for (int k = 1; k <= 20 && f * k < 6000.0; ++k)
    parts.push_back({f * k, 1.0 / k, 0.9 / (1 + 0.5 * (k - 1) * (1.3 - brightness))});
  return Additive(parts, seconds, 0.002, 0.03);
}

Signal Kick(double punch) {
  Signal s(Samples(kRate, 0.45), 0.0);
  // The pitch drops from 176 Hz to 46 Hz at punch 1, and from 124 Hz at 0.6. The 2600 Hz burst
  // below adds the click of the beater.
  AddSwept(s, [&](double t) { return 46 + 130 * punch * std::exp(-t / 0.028); },
           [](double t) { return std::exp(-t / 0.14); });
  AddSwept(s, [](double) { return 2600.0; }, [&](double t) { return 0.25 * punch * std::exp(-t / 0.003); });
  ApplyEnvelope(s, 0.0005, 0.05);
  return s;
}

Signal Snare(Rng& rng, double body) {
  // This length and the 0.35 s given to Additive must match, as the loop below adds noise to s
  // over n samples. Body scales only the tones, so a low value leaves mostly noise.
  const size_t n = Samples(kRate, 0.35);
  Signal s = Additive({{182, 0.7 * body, 0.07}, {331, 0.4 * body, 0.045}, {510, 0.15 * body, 0.03}}, 0.35, 0.0008, 0.05);
  Signal noise(n);
  for (double& x : noise) x = rng.White();
  FilterInPlace(noise, Biquad::BandPass(kRate, 3200, 0.6));
  for (size_t i = 0; i < n; ++i) s[i] += 0.9 * noise[i] * std::exp(-double(i) / kRate / 0.1);
  ApplyEnvelope(s, 0.0008, 0.05);
  return s;
}

Signal Hat(Rng& rng, double decay) {
  // Six decay times bring the noise down to 0.25 percent. The cap shortens long hats: a decay of
  // 0.12 s gets 0.6 s, not 0.72 s.
  const size_t n = Samples(kRate, std::min(0.6, decay * 6));
  Signal s = HighNoise(n, rng, 7500);
  for (size_t i = 0; i < n; ++i) s[i] *= std::exp(-double(i) / kRate / decay);
  ApplyEnvelope(s, 0.0005, 0.01);
  return s;
}

Signal Tom(double hz, double decay) {
  Signal s(Samples(kRate, decay * 5), 0.0);
  // The pitch starts half as high again and settles, so a 98 Hz tom begins at 147 Hz.
  AddSwept(s, [&](double t) { return hz * (1 + 0.5 * std::exp(-t / 0.04)); },
           [&](double t) { return std::exp(-t / decay); });
  AddSwept(s, [&](double t) { return hz * 2.7 * (1 + 0.3 * std::exp(-t / 0.03)); },
           [&](double t) { return 0.2 * std::exp(-t / (decay * 0.4)); });
  ApplyEnvelope(s, 0.001, 0.05);
  return s;
}

Signal Cymbal(Rng& rng, double decay) {
  const size_t n = Samples(kRate, decay * 4);
  Signal s = HighNoise(n, rng, 4500);
  static const double kModes[6] = {3120, 4370, 5230, 6690, 7910, 9480};
  Signal metal = Additive({{kModes[0], 0.05, decay}, {kModes[1], 0.04, decay}, {kModes[2], 0.04, decay * 0.8},
                           {kModes[3], 0.03, decay * 0.7}, {kModes[4], 0.03, decay * 0.6}, {kModes[5], 0.02, decay * 0.5}},
                          decay * 4, 0.001, 0.2);
  for (size_t i = 0; i < n; ++i) s[i] = s[i] * std::exp(-double(i) / kRate / decay) + metal[i];
  // The release lasts one decay time, the final quarter of the clip, because the noise is still
  // near 2 percent at the end.
  ApplyEnvelope(s, 0.001, decay);
  return s;
}

Signal Riser(Rng& rng, double seconds) {
  const size_t n = Samples(kRate, seconds);
  Signal s(n);
  Biquad band = Biquad::BandPass(kRate, 300, 2.0);
  for (size_t i = 0; i < n; ++i) {
    const double x = double(i) / double(n);
    // The centre climbs by equal ratios from 300 Hz towards 6000 Hz, passing about 1340 Hz
    // halfway. Retuning once in 32 samples saves work and is too fine to hear as steps.
    if (i % 32 == 0) band.SetBandPass(kRate, 300 * std::pow(20.0, x), 2.0);
    s[i] = band.Process(rng.White()) * x * x;
  }
  // The 6 ms release cuts the sound off at its loudest; ActionMusic places it over the last eight
  // beats, so it breaks off right at the top of the loop.
  ApplyEnvelope(s, 0.05, 0.006);
  return s;
}

Signal Boom(double hz, double decay) {
  Signal s(Samples(kRate, decay * 5), 0.0);
  AddSwept(s, [&](double t) { return hz * (1 + 0.3 * std::exp(-t / 0.08)); },
           [&](double t) { return std::exp(-t / decay); });
  ApplyEnvelope(s, 0.004, 0.2);
  return s;
}

void BandLimitLoop(Signal& s) {
  // A 101-tap Blackman-windowed sinc at 18 kHz: flat to about 16.8 kHz and
  // more than 70 dB down from about 19.2 kHz, short of 0.45 of the rate.
  constexpr int kTaps = 101, kHalf = kTaps / 2;
  const double fc = 18000.0 / kRate;
  double taps[kTaps], sum = 0;
  for (int k = 0; k < kTaps; ++k) {
    const int m = k - kHalf;
    const double sinc = m == 0 ? 2 * fc : std::sin(2 * kPi * fc * m) / (kPi * m);
    const double w = 0.42 - 0.5 * std::cos(2 * kPi * k / (kTaps - 1)) + 0.08 * std::cos(4 * kPi * k / (kTaps - 1));
    taps[k] = sinc * w;
    sum += taps[k];
  }
  // The circle unrolled with kHalf samples of wrap at each end; the taps are
  // symmetric, so each pair shares one multiply.
  const size_t n = s.size();
  Signal ext(n + 2 * kHalf);
  // ext[kHalf] is s[0], with the loop's last 50 samples before it and its first 50 after the end.
  // Adding 2n keeps the unsigned index from going below zero. The loop must not be empty.
  for (size_t i = 0; i < ext.size(); ++i) ext[i] = s[(i + n * 2 - kHalf) % n];
  // Scaling the taps to sum to one leaves the lowest frequencies at their original level.
  for (double& t : taps) t /= sum;
  for (size_t i = 0; i < n; ++i) {
    // Reads come from ext, so s can be overwritten in place. The taps are centred on the sample,
    // so the music isn't delayed.
    const double* x = &ext[i + kHalf];
    double acc = taps[kHalf] * x[0];
    for (int k = 1; k <= kHalf; ++k) acc += taps[kHalf + k] * (x[k] + x[-k]);
    s[i] = acc;
  }
}

namespace {

class Comb {
 public:
  Comb(size_t length, double feedback, double damping) : buf_(length, 0.0), fb_(feedback), damp_(damping) {}
  double Process(double x) {
    const double y = buf_[pos_];
    // A one-pole low-pass in the feedback path, so highs fade faster than lows. It has unit gain
    // at zero frequency, which leaves fb_ to set the decay; fb_ must stay below 1 or the echoes
    // never die.
    store_ = y * (1 - damp_) + store_ * damp_;
    buf_[pos_] = x + store_ * fb_;
    if (++pos_ == buf_.size()) pos_ = 0;
    return y;
  }

 private:
  Signal buf_;
  double fb_, damp_, store_ = 0;
  size_t pos_ = 0;
};

class AllPass {
 public:
  explicit AllPass(size_t length) : buf_(length, 0.0) {}
  double Process(double x) {
    const double b = buf_[pos_];
    buf_[pos_] = x + b * 0.5;
    if (++pos_ == buf_.size()) pos_ = 0;
    // A single click comes out as -1 at once, then 1, 0.5, 0.25 and so on, one buffer length
    // apart, which thickens the combs' echoes.
    return b - x;
  }

 private:
  Signal buf_;
  size_t pos_ = 0;
};

}  // namespace

void HallLoop(Signal& s, double room, double damping, double wet) {
  // Eight damped combs of mutually prime lengths into four all-passes; the
  // lengths are the usual ones for 44.1 kHz, long enough to avoid ringing.
  static const size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const size_t kAllPasses[4] = {556, 441, 341, 225};
  std::vector<Comb> combs;
  for (size_t len : kCombs) combs.emplace_back(len, room, damping);
  std::vector<AllPass> passes;
  for (size_t len : kAllPasses) passes.emplace_back(len);
  Biquad inputCut = Biquad::LowPass(kRate, 7000);
  Signal tail(s.size());
  // The first round only fills the delay lines; the second overwrites tail with the reverb of the
  // loop's end already sounding at its start. Both rounds read the dry signal, so the tail must
  // not be mixed into s before they finish.
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < s.size(); ++i) {
      const double x = inputCut.Process(s[i]);
      double acc = 0;
      for (Comb& c : combs) acc += c.Process(x);
      acc *= 0.125;
      for (AllPass& a : passes) acc = a.Process(acc);
      tail[i] = acc;
    }
  double dryEnergy = 0, wetEnergy = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    dryEnergy += s[i] * s[i];
    wetEnergy += tail[i] * tail[i];
  }
  // Sets the tail's RMS to wet times that of the dry signal, whatever room and damping do to its
  // raw level: 0.55 means 55 percent. A silent loop gets 0 instead of a division by zero.
  const double g = wetEnergy > 0 ? wet * std::sqrt(dryEnergy / wetEnergy) : 0;
  for (size_t i = 0; i < s.size(); ++i) s[i] += g * tail[i];
}

}  // namespace soundgen::music
