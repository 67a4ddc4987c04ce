// How much of a cue the rest of the mix leaves audible: time-frequency cells
// of 20 ms by a third of an octave (100 Hz to 16 kHz), a cell glimpsed where
// the cue stands at least 3 dB above everything else in either ear, after
// Cooke's glimpsing model; and the cue's loudness against the whole mix's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mixcheck {

inline constexpr int kBands = 23;               // third octaves, 100 Hz .. 16 kHz
inline constexpr int kCellSamples = 882;        // 20 ms at 44.1 kHz
inline constexpr double kGlimpseDb = 3.0;       // the cue's lead that makes a glimpse
inline constexpr double kCueRangeDb = 30.0;     // a cue's cells: within this of its loudest cell
inline constexpr double kSplitHz = 1500.0;      // below it time differences place a sound, above it level differences
double BandCentreHz(int band);

enum CellMark : uint8_t { kNotTheCue = 0, kMasked = 1, kGlimpsed = 2 };

struct Judgement {
  int frames = 0;
  int cells = 0, glimpsed = 0;          // the cue's cells, and those glimpsed
  int lowCells = 0, lowGlimpsed = 0;    // the same below kSplitHz
  int highCells = 0, highGlimpsed = 0;  // and above
  double lowMinusHighDb = 0;  // the cue's energy below kSplitHz against above it
  double cueLufs = 0, mixLufs = 0;  // integrated over the window (-inf when silent)
  std::vector<uint8_t> marks;  // frames x kBands, CellMark
  std::vector<float> mixDb;    // frames x kBands, the mix's level, the louder ear
  double Share() const { return cells ? double(glimpsed) / cells : 0; }
  double LowShare() const { return lowCells ? double(lowGlimpsed) / lowCells : 0; }
  double HighShare() const { return highCells ? double(highGlimpsed) / highCells : 0; }
};

// `cue` and `rest` are interleaved stereo renderings of the same moments;
// the window is [fromFrame, toFrame).
Judgement Judge(const std::vector<float>& cue, const std::vector<float>& rest, size_t fromFrame, size_t toFrame);

}  // namespace mixcheck
