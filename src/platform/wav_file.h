// A strict reader of WAV files: PCM, 8 or 16 bits, mono or stereo. Anything
// else (truncated, lying sizes, zero channels, odd rates, other encodings)
// is an Error with code kErrBadFormat / kErrInvalidData, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

// The checked format of a WAV file and where its samples lie in the bytes.
struct WavView {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;  // 8 or 16
  const uint8_t* data = nullptr;  // the data chunk's samples, as in the file
  size_t bytes = 0;
};
// The most sound data one file may hold. The default pack's longest sound,
// the ambience music, is 7 MB (80 s of 16-bit mono); 64 MiB is six minutes
// of 16-bit stereo at 44.1 kHz, room for any pack's music, and it keeps a
// header that lies about its size from filling the memory.
inline constexpr size_t kMaxSoundDataBytes = size_t(64) << 20;

// Checks the file's structure (every rule DecodeWav applies) without copying.
WavView ParseWav(const uint8_t* data, size_t size);
PcmSound DecodeWav(const uint8_t* data, size_t size);
PcmSound DecodeWav(const WavView& view);  // the samples of a checked view, as 16-bit

// A file's format and samples in memory with its checked view; the view
// points into bytes.
struct WavFile {
  std::unique_ptr<uint8_t[]> bytes;
  WavView view;
};
// Reads and checks a file, only as far as its header says its samples go:
// a file padded with gigabytes after its sound costs no more than its sound.
// A missing, unreadable or special file (a folder, a FIFO, a device) is
// kErrFileNotFound, and is never opened in a way that could block.
WavFile ReadWavFile(const std::string& path);
// Throws the error ReadWavFile would for a file that is there but is not a
// regular file, or that cannot be looked at; a missing file passes.
void CheckSoundFileKind(const std::string& path);
// Reads and decodes a file, with the same errors.
PcmSound LoadWavFile(const std::string& path);

// Writes 16-bit PCM; for tests and the sound pack generator.
std::vector<uint8_t> EncodeWav(const PcmSound& sound);
void SaveWavFile(const std::string& path, const PcmSound& sound);

}  // namespace platform
