// Iterative radix-2 FFT (bit reversal, then butterflies).
#include "fft.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Transforms complex samples in place and measures how much of a real signal's energy lies in a
// frequency band. Fft does not check its size: it needs a power of two, which PowerOfTwoAtLeast
// supplies. BandShare pads its input with zeros to such a size, transforms it and divides the
// power in the band by the total.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
  constexpr double kTwoPi = 6.28318530717958647692;
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    // Adds one to j in mirrored bit order, carrying from the top bit down: for n = 8, j runs 4, 2,
    // 6, 1. The i < j test then swaps each pair once, not back again.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each twiddle from its own angle, once: no drift along long transforms.
  std::vector<std::complex<double>> twiddle(n / 2);
  for (size_t k = 0; k < n / 2; ++k) {
    const double angle = kTwoPi * double(k) / double(n) * (inverse ? 1 : -1);
    twiddle[k] = {std::cos(angle), std::sin(angle)};
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const size_t stride = n / len;
    for (size_t i = 0; i < n; i += len)
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * twiddle[k * stride];
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
  }
  if (inverse)
    for (std::complex<double>& c : a) c /= double(n);
}

size_t PowerOfTwoAtLeast(size_t n) {
  size_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

double BandShare(const std::vector<double>& x, int rate, double loHz, double hiHz) {
  const size_t n = PowerOfTwoAtLeast(std::max<size_t>(x.size(), 2));
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  Fft(a, false);
  double band = 0, total = 0;
  // For real input the bins above n / 2 mirror those below, so they are left out of both sums.
  for (size_t k = 0; k <= n / 2; ++k) {
    const double p = std::norm(a[k]), f = double(k) * rate / double(n);
    total += p;
    if (f >= loHz && f < hiHz) band += p;
  }
  return total > 0 ? band / total : 0.0;
}

}  // namespace soundgen
