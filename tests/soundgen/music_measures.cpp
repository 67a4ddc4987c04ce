// The music measures: a radix-2 FFT, chroma and triad templates, band
// levels and segment correlation on the beat grid.
#include "music_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace musictest {
namespace {

constexpr double kPi = 3.14159265358979323846;

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * kPi / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// A second-order Butterworth high-pass run round the loop once to settle.
std::vector<double> HighPassLoop(const std::vector<double>& x, int rate, double hz) {
  const double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0), a0 = 1 + alpha;
  const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
  std::vector<double> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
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

size_t Track::BarStart(int bar) const {
  return size_t(std::llround(double(bar) * beatsPerBar * beatSeconds * rate)) % x.size();
}

int Track::Bars() const { return int(std::lround(double(x.size()) / rate / (beatSeconds * beatsPerBar))); }

std::vector<double> PowerSpectrum(const std::vector<double>& x, size_t begin, size_t end) {
  std::vector<double> power(kSpectrumSize / 2, 0.0);
  std::vector<std::complex<double>> frame(kSpectrumSize);
  int frames = 0;
  for (size_t at = begin; at + kSpectrumSize <= end; at += kSpectrumSize / 2, ++frames) {
    for (size_t i = 0; i < kSpectrumSize; ++i)
      frame[i] = x[at + i] * (0.5 - 0.5 * std::cos(2 * kPi * double(i) / kSpectrumSize));
    Fft(frame);
    for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
  }
  for (double& p : power) p /= std::max(frames, 1);
  return power;
}

std::string Chord(const std::vector<double>& power, int rate) {
  static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  double chroma[12] = {};
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = double(k) * rate / kSpectrumSize;
    if (hz < 100 || hz > 2000) continue;
    const long pc = std::lround(12 * std::log2(hz / 261.6255653)) % 12;
    chroma[(pc + 12) % 12] += power[k];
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

std::vector<double> BandLevels(const std::vector<double>& power, int rate) {
  std::vector<double> bands(16, 1e-20);
  for (size_t k = 1; k < power.size(); ++k) {
    const double hz = double(k) * rate / kSpectrumSize;
    const int band = int(std::floor(16 * std::log(hz / 60.0) / std::log(16000.0 / 60.0)));
    if (band >= 0 && band < 16) bands[size_t(band)] += power[k];
  }
  for (double& b : bands) b = 10 * std::log10(b);
  return bands;
}

double WorstCopy(const Track& t, int segmentBeats, int* whereA, int* whereB) {
  // High-passed, then averaged in fours: correlation needs no more than 5 kHz.
  const std::vector<double> hp = HighPassLoop(t.x, t.rate, 150);
  const size_t n = hp.size() / 4;
  std::vector<double> y(2 * n);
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
    for (double& v : s) v /= std::sqrt(norm) + 1e-30;
    seg[size_t(b)] = std::move(s);
  }
  double worst = -1;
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
