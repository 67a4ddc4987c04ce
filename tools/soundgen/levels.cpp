// Leveling: measure with libebur128, scale to the role's target, limit peaks, repeat.
#include "levels.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace soundgen {
namespace {

// Brings a sound to the level its role asks for while holding its peaks down. Level works in
// rounds: Measure reads the loudness, the whole sound is scaled by the missing decibels, and Limit
// pulls down whatever then stands above the ceiling. Limiting can take loudness away again, so the
// next round measures afresh. A target set by peak needs a single scaling and no limiter.
// RotateToQuietestJoin works apart from this and only moves a loop's starting point.
double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
// Zero has no logarithm, so silence reads as a finite -300 dB.
double GainToDb(double g) { return g > 0 ? 20.0 * std::log10(g) : -300.0; }

// Gain reduction that keeps every sample at or below `ceiling`: the needed
// gain, spread over a short look-ahead window and released smoothly.
void Limit(Sound& sound, double ceiling) {
  const size_t n = sound.frames();
  if (n == 0) return;
  const bool circular = sound.loop;
  std::vector<double> need(n, 1.0);
  for (const Signal& ch : sound.channels)
    for (size_t i = 0; i < n; ++i) {
      const double a = std::fabs(ch[i]);
      // All channels share one gain curve, so a peak on one side leaves the stereo balance as it
      // was. With a ceiling of 0.8, a sample at 1.0 needs a gain of 0.8.
      if (a > ceiling) need[i] = std::min(need[i], ceiling / a);
    }
  if (std::all_of(need.begin(), need.end(), [](double g) { return g >= 1.0; })) return;
  const long window = long(sound.rate / 500);  // 2 ms each side
  std::vector<double> gain(n, 1.0);
  for (size_t i = 0; i < n; ++i) {
    if (need[i] >= 1.0) continue;
    for (long d = -window; d <= window; ++d) {
      long j = long(i) + d;
      if (circular) {
        // In C++ the remainder of a negative number is negative, hence the added n: with n = 100,
        // j = -3 wraps to 97.
        j = ((j % long(n)) + long(n)) % long(n);
      } else if (j < 0 || j >= long(n)) {
        continue;
      }
      // Where the windows of several peaks overlap, the strongest reduction wins.
      gain[size_t(j)] = std::min(gain[size_t(j)], need[i]);
    }
  }
  // Recover towards unity at most this fast, forwards (release) and
  // backwards (attack); the minimum keeps every sample under the ceiling.
  const double release = 1.0 / (0.05 * sound.rate), attack = 1.0 / (0.003 * sound.rate);
  // A loop goes round twice, so that the gain at its start carries on from the gain at its end.
  const int passes = circular ? 2 : 1;
  // At 44.1 kHz each frame closes 1/2205 of the remaining distance to unity, a time constant of 50
  // ms; the backward pass uses 3 ms.
  double g = 1.0;
  for (int p = 0; p < passes; ++p)
    for (size_t i = 0; i < n; ++i) gain[i] = g = std::min(gain[i], g + (1.0 - g) * release);
  g = 1.0;
  for (int p = 0; p < passes; ++p)
    for (size_t i = n; i-- > 0;) gain[i] = g = std::min(gain[i], g + (1.0 - g) * attack);
  for (Signal& ch : sound.channels)
    for (size_t i = 0; i < n; ++i) ch[i] *= gain[i];
}

void ScaleSound(Sound& sound, double gain) {
  for (Signal& ch : sound.channels) Scale(ch, gain);
}

}  // namespace

Loudness Measure(const Sound& sound) {
  const unsigned channels = unsigned(sound.channels.size());
  ebur128_state* st = ebur128_init(channels, static_cast<unsigned long>(sound.rate),
                                   EBUR128_MODE_I | EBUR128_MODE_M | EBUR128_MODE_TRUE_PEAK |
                                       EBUR128_MODE_SAMPLE_PEAK);
  if (!st) throw std::runtime_error("libebur128 could not start");
  const size_t n = sound.frames();
  // A shorter clip is measured with silence after it, up to this length.
  const size_t measured = std::max(n, Samples(sound.rate, kShortestMeasureSeconds));
  std::vector<float> frames(measured * channels, 0.0f);
  for (size_t i = 0; i < n; ++i)
    for (unsigned c = 0; c < channels; ++c) frames[i * channels + c] = float(sound.channels[c][i]);
  // Fed in 10 ms steps so the momentary window slides finely over the clip.
  Loudness out{};
  // Stays at minus infinity if no window gives a finite loudness, which Level then rejects.
  out.momentaryMax = -HUGE_VAL;
  const size_t step = size_t(sound.rate / 100);
  for (size_t at = 0; at < measured; at += step) {
    const size_t count = std::min(step, measured - at);
    ebur128_add_frames_float(st, frames.data() + at * channels, count);
    double m = -HUGE_VAL;
    if (ebur128_loudness_momentary(st, &m) == EBUR128_SUCCESS) out.momentaryMax = std::max(out.momentaryMax, m);
  }
  ebur128_loudness_global(st, &out.lufs);
  double tp = 0, sp = 0;
  for (unsigned c = 0; c < channels; ++c) {
    double v = 0;
    ebur128_true_peak(st, c, &v);
    tp = std::max(tp, v);
    ebur128_sample_peak(st, c, &v);
    sp = std::max(sp, v);
  }
  out.truePeakDb = GainToDb(tp);
  out.samplePeakDb = GainToDb(sp);
  ebur128_destroy(&st);
  return out;
}

namespace {

double Measured(const Loudness& l, LevelBy m) {
  switch (m) {
    case LevelBy::kMomentaryMax: return l.momentaryMax;
    case LevelBy::kIntegrated: return l.lufs;
    case LevelBy::kPeak: return l.samplePeakDb;
  }
  return l.lufs;
}

}  // namespace

void Level(Sound& sound, Role role) {
  if (sound.frames() == 0) throw std::runtime_error("empty sound");
  const LevelTarget target = TargetOf(role);
  if (target.by == LevelBy::kPeak) {
    double peak = 0;
    for (const Signal& ch : sound.channels) peak = std::max(peak, Peak(ch));
    if (peak <= 0) throw std::runtime_error("silent sound");
    ScaleSound(sound, DbToGain(target.value) / peak);
    return;
  }
  // Quantising to 16 bits may lift a peak by half a step: keep a little room.
  double ceiling = DbToGain(kSamplePeakDbfs - 0.1);
  // The check comes before any change, so the sound handed back is exactly the one that passed it.
  for (int attempt = 0; attempt < 80; ++attempt) {
    const Loudness now = Measure(sound);
    const double level = Measured(now, target.by);
    if (!std::isfinite(level)) throw std::runtime_error("sound too quiet to measure");
    const bool onTarget = std::fabs(level - target.value) < 0.1;
    const bool peaksOk = now.samplePeakDb <= kSamplePeakDbfs - 0.05 && now.truePeakDb <= kTruePeakDbtp - 0.05;
    if (onTarget && peaksOk) return;
    // The lower ceiling stays for all later rounds, so repeated misses tighten it step by step.
    if (onTarget) ceiling *= DbToGain(-0.3);  // inter-sample peaks: limit lower
    // At -20 against a target of -18 the gain is about 1.26. Scaling comes first because it lifts
    // the peaks that Limit must then catch.
    ScaleSound(sound, DbToGain(target.value - level));
    Limit(sound, ceiling);
  }
  const Loudness last = Measure(sound);
  throw std::runtime_error("cannot reach " + std::to_string(target.value) + " LUFS within the peak limits (at " +
                           std::to_string(Measured(last, target.by)) + " LUFS, true peak " +
                           std::to_string(last.truePeakDb) + " dBTP)");
}

void RotateToQuietestJoin(Sound& sound) {
  const size_t n = sound.frames();
  if (n < 2) return;
  const size_t search = std::min(n, Samples(sound.rate, 0.05));
  size_t best = 0;
  double bestStep = 1e300;
  for (size_t k = 0; k < search; ++k) {
    // For k = 0 this is the last frame, so the present join competes too, and on a tie the
    // earliest candidate stays.
    const size_t prev = (k + n - 1) % n;
    double step = 0;
    for (const Signal& ch : sound.channels) step += std::fabs(ch[k] - ch[prev]);
    if (step < bestStep) {
      bestStep = step;
      best = k;
    }
  }
  // Every channel turns by the same amount, which keeps them aligned.
  for (Signal& ch : sound.channels) std::rotate(ch.begin(), ch.begin() + long(best), ch.end());
}

}  // namespace soundgen
