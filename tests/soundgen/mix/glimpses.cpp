// Band energies from a short-time spectrum: a 2048-point Hann window centred
// on each 20 ms cell (the lowest third octaves need its resolution), power
// summed over the bins whose centres fall in the band.
#include "mix/glimpses.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "mix/mix_render.h"
#include "soundgen/fft.h"

namespace mixcheck {
namespace {

// Judge cuts both renderings to the window plus a margin, adds them to get the mix, and has
// BandEnergies turn cue, rest and mix into energies per cell, band and ear. It then compares cue
// with rest cell by cell to fill the marks and counts, while Lufs measures loudness on the samples
// themselves. Each grid is stored frame by frame, band k of frame t at t * kBands + k, so one
// index fits them all. The window and the bin table are built on first use and then shared.
constexpr int kFftSize = 2048;
constexpr double kLowestCentreHz = 100.0;

struct BandBins {
  int first[kBands], last[kBands];  // bins [first, last)
};

// Band edges lie a sixth of an octave either side of the centre, so neighbours meet without
// overlapping. At 44.1 kHz a bin is about 21.5 Hz wide: band 0 runs from 89.1 to 112.2 Hz and gets
// bins [5, 6).
const BandBins& Bins() {
  static const BandBins bins = [] {
    BandBins b;
    for (int k = 0; k < kBands; ++k) {
      const double lo = BandCentreHz(k) / std::pow(2.0, 1.0 / 6), hi = BandCentreHz(k) * std::pow(2.0, 1.0 / 6);
      const double binHz = double(kRate) / kFftSize;
      b.first[k] = int(std::ceil(lo / binHz));
      // Keeps at least one bin in a band, however narrow it is.
      b.last[k] = std::max(b.first[k] + 1, int(std::ceil(hi / binHz)));
    }
    return b;
  }();
  return bins;
}

struct EarEnergies {
  std::vector<double> left, right;  // frames x kBands
};

// Energies per cell and band of both ears: one complex transform carries the
// two real channels (left as the real part, right as the imaginary part).
EarEnergies BandEnergies(const std::vector<float>& stereo, size_t from, int frames) {
  static const std::vector<double> window = [] {
    std::vector<double> w(kFftSize);
    for (int i = 0; i < kFftSize; ++i) w[size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / kFftSize);
    return w;
  }();
  const size_t total = stereo.size() / 2;
  EarEnergies e{std::vector<double>(size_t(frames) * kBands), std::vector<double>(size_t(frames) * kBands)};
  std::vector<std::complex<double>> a(kFftSize);
  for (int t = 0; t < frames; ++t) {
    // With from at 0, cell 0 is centred on sample 441 and its transform reads samples -583 to
    // 1464; those outside the rendering count as silence.
    const long centre = long(from) + long(t) * kCellSamples + kCellSamples / 2;
    for (int i = 0; i < kFftSize; ++i) {
      const long n = centre - kFftSize / 2 + i;
      const bool inside = n >= 0 && size_t(n) < total;
      const double l = inside ? stereo[size_t(n) * 2] : 0.0, r = inside ? stereo[size_t(n) * 2 + 1] : 0.0;
      a[size_t(i)] = {l * window[size_t(i)], r * window[size_t(i)]};
    }
    soundgen::Fft(a, false);
    for (int k = 0; k < kBands; ++k) {
      double sumL = 0, sumR = 0;
      for (int j = Bins().first[k]; j < Bins().last[k]; ++j) {
        // For the input l + i*r, bin j holds L + iR and the conjugate of bin N - j holds L - iR.
        // Their sum is 2L and their difference 2iR, hence the division of the squared magnitudes
        // by 4. The modulo maps bin 0 to itself.
        const std::complex<double> x = a[size_t(j)], y = std::conj(a[size_t((kFftSize - j) % kFftSize)]);
        sumL += std::norm(x + y) / 4, sumR += std::norm(x - y) / 4;
      }
      e.left[size_t(t) * kBands + size_t(k)] = sumL;
      e.right[size_t(t) * kBands + size_t(k)] = sumR;
    }
  }
  return e;
}

// Over at least one 400 ms block, so a short word has a loudness too.
double Lufs(const std::vector<float>& stereo, size_t from, size_t to) {
  to = std::max(to, from + kRate * 4 / 10);
  ebur128_state* st = ebur128_init(2, kRate, EBUR128_MODE_I);
  // Clipped after the extension to 400 ms, so the longer stretch cannot run past the samples. If
  // nothing is left, no frames are added and the result is -inf.
  to = std::min(to, stereo.size() / 2);
  if (to > from) ebur128_add_frames_float(st, stereo.data() + from * 2, to - from);
  double lufs = -HUGE_VAL;
  if (ebur128_loudness_global(st, &lufs) != EBUR128_SUCCESS) lufs = -HUGE_VAL;
  ebur128_destroy(&st);
  return lufs;
}

// The small addend turns silence into -300 dB instead of -inf, so differences of two levels stay
// finite.
double Db(double energy) { return 10 * std::log10(energy + 1e-30); }

}  // namespace

// Doubles every three bands. Band 11 lies near 1270 Hz and band 12 at 1600 Hz, so kSplitHz falls
// between them.
double BandCentreHz(int band) { return kLowestCentreHz * std::pow(2.0, band / 3.0); }

Judgement Judge(const std::vector<float>& cue, const std::vector<float>& rest, size_t fromFrame, size_t toFrame) {
  Judgement j;
  // Compared first because the unsigned difference would wrap. A partial cell at the end is
  // dropped: 2000 frames give 2 cells.
  j.frames = toFrame > fromFrame ? int((toFrame - fromFrame) / kCellSamples) : 0;
  const size_t cells = size_t(j.frames) * kBands;
  // Only the window and the spectrum's reach either side of it.
  const size_t pad = kFftSize / 2, first = fromFrame > pad ? fromFrame - pad : 0;
  const size_t loudnessEnd = std::max(toFrame, fromFrame + kRate * 4 / 10);
  // at is where the window starts inside the cut: fromFrame 5000 gives first 3976 and at 1024,
  // while fromFrame 300 gives first 0 and at 300.
  const size_t end = std::min(loudnessEnd + pad, std::min(cue.size(), rest.size()) / 2), at = fromFrame - first;
  const std::vector<float> cueW(cue.begin() + long(first * 2), cue.begin() + long(std::max(first, end) * 2)),
      restW(rest.begin() + long(first * 2), rest.begin() + long(std::max(first, end) * 2));
  std::vector<float> mix(cueW.size());
  for (size_t i = 0; i < mix.size(); ++i) mix[i] = cueW[i] + restW[i];
  const EarEnergies cueE = BandEnergies(cueW, at, j.frames), restE = BandEnergies(restW, at, j.frames),
                    mixE = BandEnergies(mix, at, j.frames);
  const std::vector<double>&cueL = cueE.left, &cueR = cueE.right, &restL = restE.left, &restR = restE.right,
                           &mixL = mixE.left, &mixR = mixE.right;

  double loudest = 0;
  for (size_t i = 0; i < cells; ++i) loudest = std::max({loudest, cueL[i], cueR[i]});
  // These are ratios of energy, hence the division by 10: 30 dB down is a factor of 0.001, and a 3
  // dB lead is about 1.995.
  const double floor = loudest * std::pow(10.0, -kCueRangeDb / 10), lead = std::pow(10.0, kGlimpseDb / 10);
  double low = 0, high = 0;
  j.marks.assign(cells, kNotTheCue);
  j.mixDb.assign(cells, 0);
  for (size_t i = 0; i < cells; ++i) {
    const int band = int(i % kBands);
    const bool isLow = BandCentreHz(band) < kSplitHz;
    (isLow ? low : high) += cueL[i] + cueR[i];
    j.mixDb[i] = float(Db(std::max(mixL[i], mixR[i])));
    // Without the test for a silent cue the floor would be 0 and every cell would count as the
    // cue's. The band sums and mixDb are filled before this, so they cover the skipped cells too.
    if (loudest <= 0 || std::max(cueL[i], cueR[i]) < floor) continue;
    // Each ear is compared with the rest in that same ear, and one is enough: cue 2.0 against rest
    // 1.0 is glimpsed, 1.9 is masked.
    const bool glimpsed = cueL[i] >= lead * restL[i] || cueR[i] >= lead * restR[i];
    j.marks[i] = glimpsed ? kGlimpsed : kMasked;
    ++j.cells, j.glimpsed += glimpsed;
    if (isLow) ++j.lowCells, j.lowGlimpsed += glimpsed;
    else ++j.highCells, j.highGlimpsed += glimpsed;
  }
  j.lowMinusHighDb = Db(low) - Db(high);
  j.cueLufs = Lufs(cueW, at, at + (toFrame - fromFrame));
  j.mixLufs = Lufs(mix, at, at + (toFrame - fromFrame));
  return j;
}

}  // namespace mixcheck
