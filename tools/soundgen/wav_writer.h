// Writes a leveled sound as a 16-bit PCM WAV file (the plain 44-byte header).
#pragma once

#include <string>

#include "dsp.h"

namespace soundgen {

// Rounds to 16 bits (no dither, so the bytes never vary); throws
// std::runtime_error if the file cannot be written.
void WriteWav(const std::string& path, const Sound& sound);

}  // namespace soundgen
