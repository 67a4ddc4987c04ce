// Measures for the music loops: per-bar spectra, chords recognised from
// chroma, band profiles, and how closely any stretch of a loop copies
// another.
#pragma once

#include <string>
#include <vector>

#include "spectrum.h"

namespace musictest {

// A mono loop as doubles in [-1, 1), with its beat grid.
struct Track {
  std::vector<double> x;
  int rate = 0;
  double beatSeconds = 0;
  int beatsPerBar = 4;
  size_t BarStart(int bar) const;
  int Bars() const;
};

// The power spectrum of bars [first, first + count).
packtest::Spectrum BarsSpectrum(const Track& t, int first, int count = 1);

// The best-fitting major or minor triad of a power spectrum, from its chroma
// between 100 Hz and 2 kHz: "C", "Am", "F#"...
std::string Chord(const packtest::Spectrum& s);

// Energy in 16 log-spaced bands from 60 Hz to 16 kHz, in dB.
std::vector<double> BandLevels(const packtest::Spectrum& s);

// The highest normalised correlation between two stretches of `segmentBeats`
// beats that start on beats and do not overlap (round the loop), after a
// 150 Hz high-pass: a held bass note under two bars is not a copy, a bar
// played again is. `where` gets the two starting beats.
double WorstCopy(const Track& t, int segmentBeats, int* whereA = nullptr, int* whereB = nullptr);

}  // namespace musictest
