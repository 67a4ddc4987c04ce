// Clean ends for one-shots, judged on the samples as they will be written:
// the sound dies away in a fade well under its peak and under -60 dBFS
// before its last sample, and the faint residue after that is silence.
#pragma once

#include "dsp.h"

namespace soundgen {

constexpr double kEndDbfs = -60.0;  // nothing in a one-shot's last 10 ms above this

// How a one-shot ends: how far under its loudest 10 ms its last 10 ms must
// be (mean square), and the fade that takes it there if it does not. The
// fade falls quickly through the loud part and then slowly, `quietDbPerMs`
// for `quietMs`, through the last steps of 16 bits, so those take more than
// 10 ms to round away.
struct EndShape {
  double underPeakDb;
  double quietMs;
  double quietDbPerMs;
};
constexpr EndShape kEffectEnd = {-60.0, 20.0, 1.5};
// A word keeps its own ending and may end less far down, and its fade is
// short: spoken coordinates run together.
constexpr EndShape kWordEnd = {-45.0, 14.0, 2.2};

// After leveling: clears the residue of a step or two of 16 bits that
// flickers on after the sound has fallen silent; then, if anything in the
// 10 ms before the sound's last non-zero frame is above the marks, fades
// the end into silence. Returns whether it faded, which changes the level
// a little.
bool EndCleanly(Sound& sound, const EndShape& shape);

// Shortens the sound to its last non-zero frame: a word's file ends where
// the word does.
void DropTrailingSilence(Sound& sound);

}  // namespace soundgen
