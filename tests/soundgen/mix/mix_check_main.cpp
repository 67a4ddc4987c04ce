// mix_check [PACK_DIR] [CELLS.json]: plays the game's scenes through OpenAL
// Soft's loopback device with HRTF and prints, for every cue in every scene,
// how much of it the rest of the mix leaves audible.
#include <cstdio>
#include <exception>
#include <string>

#include "mix/mix_check.h"

int main(int argc, char** argv) {
  const std::string pack = argc > 1 ? argv[1] : QUILLMARSH_PACK_DIR;
  try {
    const std::vector<mixcheck::Row> rows = mixcheck::RunMixCheck(pack).rows;
    mixcheck::PrintTable(rows, stdout);
    if (argc > 2) mixcheck::WriteCells(rows, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mix_check: %s\n", e.what());
    return 1;
  }
  return 0;
}
