// The small DSP kit every generated sound is built from: a seeded noise
// source, biquad filters, envelopes, mixing, resampling, a room and the
// band limit every sound passes.
// Everything runs in one fixed order in double precision, so the same
// source gives the same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr double kPi = 3.14159265358979323846;
// The pack's one rate, the mixer's: every file is written at it, so OpenAL
// Soft plays the pack without resampling.
constexpr int kFxRate = 44100;
// Nothing is generated above this share of the rate (19.8 kHz at 44.1 kHz).
constexpr double kHighestShareOfRate = 0.45;

using Signal = std::vector<double>;  // one channel of samples, nominally in [-1, 1]

// A sound before it is leveled and written: one or two channels of equal length.
struct Sound {
  int rate = kFxRate;
  std::vector<Signal> channels;
  bool loop = false;  // loops are processed as circular signals
  size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

Sound Mono(int rate, Signal s, bool loop = false);
Sound Stereo(int rate, Signal left, Signal right, bool loop = false);

// xorshift64*: tiny, fast and identical everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t Next();
  double Uniform();                    // [0, 1)
  double Range(double lo, double hi);  // [lo, hi)
  double White();                      // [-1, 1)

 private:
  uint64_t state_;
};

// Direct-form-I biquad; coefficients after the usual audio-cookbook formulas.
class Biquad {
 public:
  static Biquad LowPass(double rate, double freq, double q = 0.7071);
  static Biquad HighPass(double rate, double freq, double q = 0.7071);
  static Biquad BandPass(double rate, double freq, double q);  // 0 dB at the centre
  static Biquad Peaking(double rate, double freq, double q, double gainDb);
  static Biquad HighShelf(double rate, double freq, double gainDb);  // shelf slope 1
  void SetBandPass(double rate, double freq, double q);
  void SetLowPass(double rate, double freq, double q = 0.7071);
  double Process(double x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

size_t Samples(int rate, double seconds);
Signal Zeros(int rate, double seconds);
Signal WhiteNoise(int rate, double seconds, Rng& rng);

// Runs a filter over a signal; for loops the filter first runs once round the
// circle so that its state at the start is the state at the end.
template <typename Filter>
void FilterInPlace(Signal& s, Filter filter, bool circular = false) {
  if (circular)
    for (double x : s) filter.Process(x);
  for (double& x : s) x = filter.Process(x);
}

// A burst of white noise shaped by an attack-decay envelope, then filtered.
Signal NoiseBurst(int rate, double seconds, double attack, double decay, Biquad filter, Rng& rng);

// Envelopes of time t in seconds.
double AttackDecay(double t, double attack, double decay);  // linear rise, exponential fall
double Window(double t, double attack, double length, double release);  // 0 outside [0, length]

// Adds src * gain into dst starting at offset; circular wraps round dst's end.
void MixInto(Signal& dst, const Signal& src, long offset, double gain = 1.0, bool circular = false);
void Scale(Signal& s, double gain);
double Peak(const Signal& s);

// Exponentially decaying sine partials: struck metal, wood and glass.
struct Mode {
  double freq;
  double decay;  // seconds to fall by 1/e
  double gain;
};
Signal Modal(int rate, double seconds, const std::vector<Mode>& modes, double attack = 0.0005);

// Removes everything above kHighestShareOfRate of the rate with a linear-phase
// low-pass (a windowed sinc, over 70 dB down from 0.46 of the rate), so no
// noise or partial reaches the top of the band; loops are filtered round
// their circle.
void BandLimit(Signal& s, bool circular);

// A signal at another rate by libsamplerate's sinc converters: the best for
// Flite's speech; for sources drawn at a multiple of the rate to keep them
// alias-free, the medium one, whose pass band ends at 0.45 of the new rate.
enum class Converter { kBest, kMedium };
Signal Resample(const Signal& s, int from, int to, Converter converter = Converter::kBest);

// A feedback delay network: eight lines mixed by a Householder matrix, each
// damped so that the whole tail falls by 60 dB in `rt60` seconds (highs in
// `rt60 * (1 - damping)`). Dense and smooth, without the metallic ringing of
// parallel combs. The result is as long as `dry`: leave room for the tail.
Signal Room(const Signal& dry, int rate, double size, double rt60, double wet, double damping = 0.5);

// The open field round the player: a few close reflections off the ground
// and the grass, short and faint enough to leave a sound dry, that carry it
// through its own pauses instead of dropping it into digital silence.
Signal OpenAir(const Signal& dry, int rate);

// Lifts (never cuts) a smooth band from 2 to 12 kHz, octave-wide shoulders,
// until that band holds `share` of the energy; throws if that takes more
// than `maxDb`. The ear places a sound by its highs: creatures and thunder
// keep their body and gain the edge HRTF needs.
void Brighten(Signal& s, int rate, double share, double maxDb);

// For a one-shot: if its last 10 ms are not 60 dB under its loudest, fades
// its end over the last `seconds` so that it ends in silence.
void EndInSilence(Signal& s, int rate, double seconds);

// Short linear fades at both ends so one-shots start and end on silence.
void FadeEnds(Signal& s, int rate, double inSeconds, double outSeconds);

}  // namespace soundgen
