// Loudness measurement (libebur128) and leveling: every sound is brought to
// its role's target with a peak limiter keeping it clear of clipping.
#pragma once

#include "dsp.h"
#include "loudness_targets.h"

namespace soundgen {

struct Loudness {
  double lufs;          // integrated
  double momentaryMax;  // loudest 400 ms window, LUFS
  double truePeakDb;
  double samplePeakDb;
};

Loudness Measure(const Sound& sound);

// Scales and limits `sound` to the role's target; throws std::runtime_error
// if the target cannot be met within the peak limits.
void Level(Sound& sound, Role role);

// For a loop: turns the circle so it starts where one sample follows the
// next most smoothly, keeping the join as quiet as any step inside it.
void RotateToQuietestJoin(Sound& sound);

}  // namespace soundgen
