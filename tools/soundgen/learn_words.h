// The pack's optional words: the sound tour's names and meanings and the
// spoken help's phrases, each a recording under sounds/learn/.
#pragma once

#include <vector>

#include "pack.h"

namespace soundgen {

std::vector<PackEntry> LearnWordEntries();

}  // namespace soundgen
