// A strict reader of WAV files: PCM, 8 or 16 bits, mono or stereo. Anything
// else (truncated, lying sizes, zero channels, odd rates, other encodings)
// is an Error with code kErrBadFormat / kErrInvalidData, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PcmSound {
  int channels = 0;    // 1 or 2
  int sampleRate = 0;  // frames per second
  std::vector<int16_t> samples;  // interleaved, 16-bit whatever the file's width

  size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return sampleRate ? double(frames()) / sampleRate : 0.0; }
  // Averages the channels into one: the 3D service places only mono sound.
  PcmSound MixedToMono() const;
};

PcmSound DecodeWav(const uint8_t* data, size_t size);
// Reads and decodes a file; a missing or unreadable file is kErrFileNotFound.
PcmSound LoadWavFile(const std::string& path);

// Writes 16-bit PCM; for tests and the sound pack generator.
std::vector<uint8_t> EncodeWav(const PcmSound& sound);
void SaveWavFile(const std::string& path, const PcmSound& sound);

}  // namespace platform
