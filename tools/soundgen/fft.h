// A plain radix-2 FFT and the spectrum measures built on it, shared by the
// generator (which balances some sounds' spectra) and the pack's tests.
#pragma once

#include <complex>
#include <vector>

namespace soundgen {

// In place; the size must be a power of two. The inverse divides by the size.
void Fft(std::vector<std::complex<double>>& a, bool inverse);

size_t PowerOfTwoAtLeast(size_t n);

// Share of a signal's energy in [loHz, hiHz), 0..1 (whole-signal spectrum).
double BandShare(const std::vector<double>& x, int rate, double loHz, double hiHz);

}  // namespace soundgen
