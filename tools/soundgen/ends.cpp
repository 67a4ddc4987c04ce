// The end of a one-shot in 16-bit steps: where it last sounds, how loud it
// is just before, and the fade and clean-up that make it die away.
#include "ends.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace soundgen {
namespace {

constexpr double kFullScale = 32767.0;  // as the writer rounds
constexpr double kEndSeconds = 0.01;
constexpr double kSpareDb = 4.0;          // under the absolute mark, for rounding and re-leveling
constexpr double kRelativeSpareDb = 2.0;  // under the relative one, however the 10 ms fall
// The fade, in its level against the time left to the end.
constexpr double kFadeLoudDbPerMs = 4.0;
constexpr double kFadeQuietFromDbfs = -66.0;
constexpr double kLastTaperSeconds = 0.001;
constexpr double kResidueRunSeconds = 0.0005;  // this long at zero: the sound is over
// What may flicker on after that: at most this far under the peak, and never
// more than a few steps of 16 bits.
constexpr double kResidueUnderPeakDb = -58.0;
constexpr double kMostResidue = 16.0;
constexpr double kLeastResidue = 2.5;
constexpr double kFadeStepSeconds = 0.002;  // how far each try moves the fade's end earlier

double Magnitude(const Sound& s, size_t i) {
  double m = 0;
  for (const Signal& ch : s.channels) m = std::max(m, std::fabs(ch[i]) * kFullScale);
  return m;
}

double PeakOf(const Sound& s) {
  double peak = 0;
  for (size_t i = 0; i < s.frames(); ++i) peak = std::max(peak, Magnitude(s, i));
  return peak;
}

// Mean square over every channel of `count` frames from `from`, in steps of 16 bits.
double MeanSquare(const Sound& s, size_t from, size_t count) {
  double sum = 0;
  for (const Signal& ch : s.channels)
    for (size_t i = from; i < from + count; ++i) sum += ch[i] * ch[i] * kFullScale * kFullScale;
  return count ? sum / double(count * s.channels.size()) : 0.0;
}

// One past the last frame that rounds to a non-zero sample.
size_t Stop(const Sound& s) {
  size_t n = s.frames();
  while (n > 0 && Magnitude(s, n - 1) < 0.5) --n;
  return n;
}

double LoudestMeanSquare(const Sound& s) {
  const size_t w = Samples(s.rate, kEndSeconds);
  double loudest = 0;
  for (size_t at = 0; at + w <= s.frames(); at += w / 10) loudest = std::max(loudest, MeanSquare(s, at, w));
  return loudest;
}

// Whether the 10 ms before the last non-zero frame are under both marks: no
// sample above the absolute one, and their mean square the wanted depth
// under the loudest 10 ms.
bool EndsQuietly(const Sound& s, double loudest, double underPeakDb) {
  const size_t stop = Stop(s), w = Samples(s.rate, kEndSeconds), from = stop - std::min(stop, w);
  const double most = kFullScale * std::pow(10.0, (kEndDbfs - kSpareDb) / 20.0);
  for (size_t i = from; i < stop; ++i)
    if (Magnitude(s, i) > most) return false;
  return MeanSquare(s, from, stop - from) <= loudest * std::pow(10.0, (underPeakDb - kRelativeSpareDb) / 10.0);
}

// After the last frame above the residue mark (and not before `from`), the
// first short run of rounded zeros ends the sound; before the first such
// frame, the last run starts it. What flickers on beyond them is a step or
// two of 16 bits, heard as nothing but counted as gaps of digital silence.
void ClearResidue(Sound& sound, size_t from = 0) {
  const double mark = std::clamp(PeakOf(sound) * std::pow(10.0, kResidueUnderPeakDb / 20.0), kLeastResidue,
                                 kMostResidue);
  const size_t n = sound.frames(), run = std::max<size_t>(1, Samples(sound.rate, kResidueRunSeconds));
  size_t first = 0;
  while (first < n && Magnitude(sound, first) < mark) ++first;
  size_t zeros = 0;
  for (size_t i = first; i-- > 0;) {
    zeros = Magnitude(sound, i) < 0.5 ? zeros + 1 : 0;
    if (zeros == run) {
      for (Signal& ch : sound.channels) std::fill(ch.begin(), ch.begin() + long(i), 0.0);
      break;
    }
  }
  size_t last = n;
  while (last > 0 && Magnitude(sound, last - 1) < mark) --last;
  zeros = 0;
  for (size_t i = std::max(last, from); i < n; ++i) {
    zeros = Magnitude(sound, i) < 0.5 ? zeros + 1 : 0;
    if (zeros == run) {
      for (Signal& ch : sound.channels) std::fill(ch.begin() + long(i + 1 - run), ch.end(), 0.0);
      return;
    }
  }
}

// Fades the sound into silence at `end`, by the level it has there.
// Returns where the fade starts.
size_t FadeInto(Sound& sound, size_t end, const EndShape& shape) {
  const double perMs = sound.rate / 1000.0;
  const double quiet = kFadeQuietFromDbfs + 20 * std::log10(kFullScale);  // in dB of 16-bit steps
  // The fade's length follows the loudest frame it covers: once round to settle.
  double loudDb = quiet;
  size_t fade = 0;
  for (int round = 0; round < 2; ++round) {
    fade = std::min(end, size_t(perMs * (shape.quietMs + std::max(0.0, loudDb - quiet) / kFadeLoudDbPerMs)));
    double most = 1.0;
    for (size_t i = end - fade; i < end; ++i) most = std::max(most, Magnitude(sound, i));
    loudDb = std::max(loudDb, 20 * std::log10(most));
  }
  const size_t taper = Samples(sound.rate, kLastTaperSeconds);
  for (size_t i = end - fade; i < end; ++i) {
    const double ms = double(end - i) / perMs;  // time left to the end
    const double target = ms <= shape.quietMs ? quiet - shape.quietDbPerMs * (shape.quietMs - ms)
                                              : quiet + kFadeLoudDbPerMs * (ms - shape.quietMs);
    double g = std::pow(10.0, std::min(0.0, target - loudDb) / 20.0);
    if (end - 1 - i < taper) g *= double(end - 1 - i) / double(taper);
    for (Signal& ch : sound.channels) ch[i] *= g;
  }
  for (Signal& ch : sound.channels) std::fill(ch.begin() + long(end), ch.end(), 0.0);
  return end - fade;
}

}  // namespace

bool EndCleanly(Sound& sound, const EndShape& shape) {
  ClearResidue(sound);
  const double loudest = LoudestMeanSquare(sound);
  if (EndsQuietly(sound, loudest, shape.underPeakDb)) return false;
  // A fade that ends where the sound has already died away leaves it
  // rounding to silence at once, so the fade's end moves earlier until the
  // sound fades through its last 10 ms instead of stopping.
  const size_t stop = Stop(sound), step = std::max<size_t>(1, Samples(sound.rate, kFadeStepSeconds));
  for (size_t end = stop; end > stop / 2; end -= std::min(end, step)) {
    Sound tried = sound;
    ClearResidue(tried, FadeInto(tried, end, shape));
    if (EndsQuietly(tried, loudest, shape.underPeakDb)) {
      sound = std::move(tried);
      return true;
    }
  }
  throw std::runtime_error("no fade in its second half ends it quietly");
}

void DropTrailingSilence(Sound& sound) {
  const size_t stop = Stop(sound);
  for (Signal& ch : sound.channels) ch.resize(stop);
}

}  // namespace soundgen
