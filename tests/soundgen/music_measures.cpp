// The music measures: chroma and triad templates, band levels and segment
// correlation on the beat grid.
#include "music_measures.h"

#include <algorithm>
#include <cmath>

namespace musictest {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order Butterworth high-pass run round the loop once to settle.
std::vector<double> HighPassLoop(const std::vector<double>& x, int rate, double hz) {
  // The factor 1/sqrt(2) in alpha is a Q of 0.707, which makes the response Butterworth; all
  // coefficients below are already divided by a0.
  const double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0), a0 = 1 + alpha;
  const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // The state carries over from the end of the first round into the second, which overwrites y, so
  // the seam of the loop shows no starting transient.
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < x.size(); ++i) {
      const double out = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x[i];
      y2 = y1;
      y1 = out;
      y[i] = out;
    }
  return y;
}

}  // namespace

// Rounded from the track's start, so bars do not drift, and wrapped: the bar after the last begins
// at 0 again. Needs a track with samples.
size_t Track::BarStart(int bar) const {
  return size_t(std::llround(double(bar) * beatsPerBar * beatSeconds * rate)) % x.size();
}

int Track::Bars() const { return int(std::lround(double(x.size()) / rate / (beatSeconds * beatsPerBar))); }

packtest::Spectrum BarsSpectrum(const Track& t, int first, int count) {
  const size_t begin = t.BarStart(first);
  // Cut off at the track's end, not wrapped: four bars asked for from the last bar give one.
  const size_t end = std::min(t.x.size(), begin + size_t(std::llround(count * t.beatsPerBar * t.beatSeconds * t.rate)));
  return packtest::PowerSpectrum(packtest::Samples(t.x.begin() + long(begin), t.x.begin() + long(end)), t.rate);
}

// Folds the spectrum into twelve pitch classes and scores all 24 major and minor triads by the sum
// of their three notes. The first of equal scores wins, so silence gives "C".
std::string Chord(const packtest::Spectrum& s) {
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  double chroma[12] = {};
  for (size_t k = 1; k < s.power.size(); ++k) {
    const double hz = double(k) * s.binHz;
    if (hz < 100 || hz > 2000) continue;
    // Semitones from middle C. Below it the remainder is negative, hence the 12 added next: 220 Hz
    // gives -3, which becomes 9, A.
    const long pc = std::lround(12 * std::log2(hz / 261.6255653)) % 12;
    chroma[(pc + 12) % 12] += s.power[k];
  }
  for (double& c : chroma) c = std::sqrt(c);  // amplitudes: the bass must not hide the chord
  std::string best;
  double bestScore = -1;
  for (int root = 0; root < 12; ++root)
    for (int third : {4, 3}) {
      const double score = chroma[root] + chroma[(root + third) % 12] + chroma[(root + 7) % 12];
      if (score > bestScore) {
        bestScore = score;
        best = std::string(kNames[root]) + (third == 3 ? "m" : "");
      }
    }
  return best;
}

std::vector<double> BandLevels(const packtest::Spectrum& s) {
  // The tiny start value keeps the logarithm finite: an empty band reads -200 dB.
  std::vector<double> bands(16, 1e-20);
  for (size_t k = 1; k < s.power.size(); ++k) {
    const double hz = double(k) * s.binHz;
    // Sixteen bands of equal ratio from 60 Hz to 16 kHz; 1000 Hz falls in band 8. Without floor,
    // 50 Hz at -0.52 would be cut to 0 and counted in the lowest band.
    const int band = int(std::floor(16 * std::log(hz / 60.0) / std::log(16000.0 / 60.0)));
    if (band >= 0 && band < 16) bands[size_t(band)] += s.power[k];
  }
  for (double& b : bands) b = 10 * std::log10(b);
  return bands;
}

// The highest correlation between two segments that start on beats, 1 being an exact copy. If no
// pair fits, it returns -1 and leaves whereA and whereB untouched; either may be null.
double WorstCopy(const Track& t, int segmentBeats, int* whereA, int* whereB) {
  // High-passed, then averaged in fours: correlation needs no more than 5 kHz.
  const std::vector<double> hp = HighPassLoop(t.x, t.rate, 150);
  const size_t n = hp.size() / 4;
  std::vector<double> y(2 * n);
  // The loop is laid down twice so that a segment starting near the end runs on into the
  // beginning.
  for (size_t i = 0; i < n; ++i) y[i] = y[i + n] = (hp[4 * i] + hp[4 * i + 1] + hp[4 * i + 2] + hp[4 * i + 3]) / 4;
  const double rate = t.rate / 4.0;
  const int beats = int(std::lround(double(t.x.size()) / t.rate / t.beatSeconds));
  const size_t length = size_t(std::llround(segmentBeats * t.beatSeconds * rate));
  std::vector<std::vector<double>> seg(static_cast<size_t>(beats));
  for (int b = 0; b < beats; ++b) {
    const size_t at = size_t(std::llround(b * t.beatSeconds * rate)) % n;
    std::vector<double> s(y.begin() + long(at), y.begin() + long(at + length));
    double mean = 0, norm = 0;
    for (double v : s) mean += v;
    mean /= double(length);
    for (double& v : s) {
      v -= mean;
      norm += v * v;
    }
    // With mean removed and length made one, a plain dot product is the correlation; the small
    // term keeps a silent segment at zero instead of dividing by zero.
    for (double& v : s) v /= std::sqrt(norm) + 1e-30;
    seg[size_t(b)] = std::move(s);
  }
  double worst = -1;
  // The two limits on b - a keep segments from overlapping, also round the seam. With 64 beats and
  // segments of 8 the distance runs from 8 to 56; at 60 the second would run into the first.
  for (int a = 0; a < beats; ++a)
    for (int b = a + segmentBeats; b < beats && b - a <= beats - segmentBeats; ++b) {
      const std::vector<double>&sa = seg[size_t(a)], &sb = seg[size_t(b)];
      double dot = 0;
      for (size_t i = 0; i < length; ++i) dot += sa[i] * sb[i];
      if (dot > worst) {
        worst = dot;
        if (whereA) *whereA = a;
        if (whereB) *whereB = b;
      }
    }
  return worst;
}

}  // namespace musictest
