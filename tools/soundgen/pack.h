// The default pack: every file the game reads, what makes it and the role
// that sets its level.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dsp.h"
#include "loudness_targets.h"

namespace soundgen {

struct PackEntry {
  std::string path;  // relative to the pack folder, e.g. "sounds/walk01.wav"
  Role role;
  std::function<Sound()> make;
};

const std::vector<PackEntry>& PackEntries();

}  // namespace soundgen
