// Spectra by the generator's FFT; MFCCs after the usual recipe (Hann frames,
// a mel filter bank, log energies, a DCT), enough to compare timbres.
#include "spectrum.h"

#include "soundgen/fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace packtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

using Complex = std::complex<double>;
using soundgen::Fft;
using soundgen::PowerOfTwoAtLeast;

}  // namespace

// Averages the channels and scales to -1..1: two channels at -32768 give -65536 / 65536 = -1.
// Opposite signals cancel out.
Samples MonoOf(const platform::PcmSound& pcm) {
  const size_t ch = size_t(pcm.channels), n = pcm.frames();
  Samples out(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    for (size_t c = 0; c < ch; ++c) out[i] += pcm.samples[i * ch + c];
    out[i] /= 32768.0 * double(ch);
  }
  return out;
}

Samples Channel(const platform::PcmSound& pcm, int channel) {
  const size_t ch = size_t(pcm.channels), n = pcm.frames();
  Samples out(n);
  for (size_t i = 0; i < n; ++i) out[i] = pcm.samples[i * ch + size_t(channel)] / 32768.0;
  return out;
}

// The upper edge is excluded, so neighbouring bands never count a bin twice.
double Spectrum::Energy(double loHz, double hiHz) const {
  double sum = 0;
  for (size_t k = 0; k < power.size(); ++k) {
    const double f = double(k) * binHz;
    if (f >= loHz && f < hiHz) sum += power[k];
  }
  return sum;
}

double Spectrum::Total() const {
  double sum = 0;
  for (double p : power) sum += p;
  return sum;
}

Spectrum PowerSpectrum(const Samples& x, int rate) {
  // Zeros pad the signal to a power of two. At least two points are needed for the zero and top
  // bins to be different ones.
  const size_t n = PowerOfTwoAtLeast(std::max<size_t>(x.size(), 2));
  std::vector<Complex> a(n);
  for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  Fft(a, false);
  Spectrum s;
  // The spacing follows the padded length: 1000 samples at 44100 Hz become 1024 points, 43.1 Hz
  // apart.
  s.binHz = double(rate) / double(n);
  s.power.resize(n / 2 + 1);
  // A real signal's upper half mirrors the lower, so the bins kept count twice, except the zero
  // and top bins, which have no mirror.
  for (size_t k = 0; k <= n / 2; ++k) s.power[k] = std::norm(a[k]) * (k == 0 || k == n / 2 ? 1.0 : 2.0);
  return s;
}

double BandShare(const Samples& x, int rate, double loHz, double hiHz) {
  // The prefix is needed: the bare name would call this function again.
  return soundgen::BandShare(x, rate, loHz, hiHz);
}

double OctaveLevelDb(const Samples& x, int rate, double centreHz) {
  if (x.empty()) return -300;
  const Spectrum s = PowerSpectrum(x, rate);
  // Recovers the padded length from its n/2 + 1 bins. The sum below is divided once by n and once
  // by the unpadded length, so the padding does not lower the level. A centre of 1000 Hz covers
  // about 707 to 1414 Hz.
  const size_t n = (s.power.size() - 1) * 2;
  // Parseval: the bins' power over n^2 is the mean square of the signal's n samples.
  const double meanSquare = s.Energy(centreHz / std::sqrt(2.0), centreHz * std::sqrt(2.0)) / double(n) /
                            double(x.size());
  return meanSquare > 0 ? 10 * std::log10(meanSquare) : -300;
}

Samples BandPassed(const Samples& x, int rate, double loHz, double hiHz) {
  const size_t n = PowerOfTwoAtLeast(std::max<size_t>(x.size(), 2));
  std::vector<Complex> a(n);
  for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  Fft(a, false);
  for (size_t k = 0; k < n; ++k) {
    // Bins past the middle hold negative frequencies: with n = 8, bin 7 counts as bin 1. Clearing
    // both mirrored bins together keeps the result real.
    const double f = double(std::min(k, n - k)) * double(rate) / double(n);
    if (f < loHz || f >= hiHz) a[k] = 0;
  }
  Fft(a, true);
  Samples out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = a[i].real();
  return out;
}

// Fourth moment over squared variance, without subtracting 3. Nine samples of 0 and one of 10 have
// mean 1, m2 = 9 and m4 = 657, giving 657 / 81 = 8.1. A constant signal gives 0.
double Kurtosis(const Samples& x) {
  if (x.empty()) return 0;
  double mean = 0;
  for (double v : x) mean += v;
  mean /= double(x.size());
  double m2 = 0, m4 = 0;
  for (double v : x) {
    const double d = (v - mean) * (v - mean);
    m2 += d;
    m4 += d * d;
  }
  m2 /= double(x.size());
  m4 /= double(x.size());
  return m2 > 0 ? m4 / (m2 * m2) : 0;
}

std::vector<double> WindowLevelsDb(const Samples& x, int rate, double windowSeconds) {
  // At least one sample, or the loop would not advance.
  const size_t w = std::max<size_t>(1, size_t(std::lround(windowSeconds * rate)));
  std::vector<double> out;
  // Only whole windows count; a remainder at the end is left out, and a signal shorter than one
  // window gives an empty list.
  for (size_t start = 0; start + w <= x.size(); start += w) {
    double sum = 0;
    for (size_t i = start; i < start + w; ++i) sum += x[i] * x[i];
    out.push_back(sum > 0 ? 10 * std::log10(sum / double(w)) : -300);
  }
  return out;
}

std::vector<std::vector<double>> Mfcc(const Samples& x, int rate) {
  constexpr size_t kFrame = 1024, kHop = 512;
  constexpr int kBands = 26, kCoefficients = 12;
  auto mel = [](double hz) { return 2595 * std::log10(1 + hz / 700); };
  auto hz = [](double m) { return 700 * (std::pow(10.0, m / 2595) - 1); };
  const double lo = mel(50), hi = mel(std::min(16000.0, rate / 2.0));
  // Neighbouring triangles share edges: band b rises from edge b to b + 1 and falls to b + 2, so
  // 26 bands need 28 edges.
  std::vector<double> edges(kBands + 2);
  for (int b = 0; b < kBands + 2; ++b) edges[size_t(b)] = hz(lo + (hi - lo) * b / (kBands + 1));
  std::vector<std::vector<double>> frames;
  std::vector<double> energies;
  for (size_t start = 0; start + kFrame <= x.size(); start += kHop) {
    std::vector<Complex> a(kFrame);
    double energy = 0;
    for (size_t i = 0; i < kFrame; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / double(kFrame - 1));
      a[i] = x[start + i] * hann;
      // Taken before the Hann weighting; it serves only to find the onset.
      energy += x[start + i] * x[start + i];
    }
    Fft(a, false);
    std::vector<double> bands(kBands, 0.0);
    for (size_t k = 1; k < kFrame / 2; ++k) {
      const double f = double(k) * rate / double(kFrame), p = std::norm(a[k]);
      for (int b = 0; b < kBands; ++b) {
        const double l = edges[size_t(b)], c = edges[size_t(b) + 1], r = edges[size_t(b) + 2];
        if (f > l && f < r) bands[size_t(b)] += p * (f < c ? (f - l) / (c - l) : (r - f) / (r - c));
      }
    }
    std::vector<double> coefficients(kCoefficients);
    // Starts at 1 because coefficient 0 follows the overall level. A gain adds nearly the same
    // amount to each log energy, which cancels in the others.
    for (int c = 1; c <= kCoefficients; ++c) {
      double sum = 0;
      for (int b = 0; b < kBands; ++b)
        sum += std::log(bands[size_t(b)] + 1e-9) * std::cos(kPi * c * (b + 0.5) / kBands);
      coefficients[size_t(c) - 1] = sum * std::sqrt(2.0 / kBands);
    }
    frames.push_back(coefficients);
    energies.push_back(energy);
  }
  // A clip under 1024 samples has no frames, and there would be no maximum to read below.
  if (frames.empty()) return frames;
  const double loudest = *std::max_element(energies.begin(), energies.end());
  // Skips leading frames more than 40 dB below the loudest, so clips are compared from where they
  // start to sound. The loudest frame stops the search, so at least one remains.
  size_t onset = 0;
  while (onset < energies.size() && energies[onset] < loudest * 1e-4) ++onset;
  return std::vector<std::vector<double>>(frames.begin() + long(onset), frames.end());
}

// Mean distance between frames at the same position; the longer clip's extra frames are ignored.
// Both sides need equally many coefficients per frame. Zero also results when either has no
// frames.
double TimbreDistance(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    double d = 0;
    for (size_t c = 0; c < a[i].size(); ++c) d += (a[i][c] - b[i][c]) * (a[i][c] - b[i][c]);
    sum += std::sqrt(d);
  }
  return sum / double(n);
}

}  // namespace packtest
