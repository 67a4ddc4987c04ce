// Prints every sound file the game reads, one relative name per line, for the
// end-to-end tests' tone pack.
#include <cstdio>

#include "audio/sound_bank.h"

int main() {
  for (const auto& name : GameSoundFiles()) std::printf("%s\n", name.c_str());
  return 0;
}
