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
  std::string path;  // relative to the pack folder, as the game names it
  Role role;
  std::function<Sound()> make;
  bool looped = false;  // the game plays it looped: its maker must make a loop
};

// Every file of the game's sound table, then the optional words.
const std::vector<PackEntry>& PackEntries();

}  // namespace soundgen
