// Measurements of the pack's sounds for its tests: spectra and band shares,
// octave levels, impulsiveness, envelopes and a timbre distance (MFCCs).
#pragma once

#include <vector>

#include "platform/wav_file.h"

namespace packtest {

using Samples = std::vector<double>;

// The file's channels averaged, in [-1, 1].
Samples MonoOf(const platform::PcmSound& pcm);
Samples Channel(const platform::PcmSound& pcm, int channel);

// Power per FFT bin of the whole signal (zero-padded to a power of two);
// bin k is at k * rate / (2 * (size - 1)).
struct Spectrum {
  std::vector<double> power;
  double binHz = 0;
  double Energy(double loHz, double hiHz) const;  // summed over [lo, hi)
  double Total() const;
};
Spectrum PowerSpectrum(const Samples& x, int rate);

// Share of the energy in [lo, hi) Hz, 0..1.
double BandShare(const Samples& x, int rate, double loHz, double hiHz);

// Mean power in the octave around `centreHz`, dB re full scale.
double OctaveLevelDb(const Samples& x, int rate, double centreHz);

// The signal keeping only [lo, hi) Hz (an ideal filter over the whole signal).
Samples BandPassed(const Samples& x, int rate, double loHz, double hiHz);

// Fourth moment over the squared second: 3 for Gaussian noise, large for clicks.
double Kurtosis(const Samples& x);

// RMS of consecutive windows, dB re full scale (-300 for silence).
std::vector<double> WindowLevelsDb(const Samples& x, int rate, double windowSeconds);

// Mel-frequency cepstral coefficients 1..12 per 23 ms frame (hop 11.6 ms),
// from the first frame within 40 dB of the loudest on.
std::vector<std::vector<double>> Mfcc(const Samples& x, int rate);
// Mean Euclidean distance between MFCC frames aligned from their onsets,
// over the frames both sounds have.
double TimbreDistance(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b);

}  // namespace packtest
