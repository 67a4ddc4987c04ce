// libFuzzer target: the WAV reader must turn any bytes into either a sound or
// a platform::Error, never a crash, an overread or a hang; and the reader of
// a file on disk, which walks its chunk headers and reads only the format
// and the samples, must agree with the reader of the whole file in memory.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/wav_file.h"

namespace {

std::optional<platform::PcmSound> FromMemory(const uint8_t* data, size_t size) {
  try {
    return platform::DecodeWav(data, size);
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

std::optional<platform::PcmSound> FromDisk(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("wav_fuzzer", 0);  // a regular file, kept in memory
  if (fd < 0) __builtin_trap();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) __builtin_trap();
  try {
    return platform::LoadWavFile("/proc/self/fd/" + std::to_string(fd));
  } catch (const platform::Error&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<platform::PcmSound> memory = FromMemory(data, size);
  if (memory) {
    const platform::PcmSound& pcm = *memory;
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.size() % pcm.channels != 0) __builtin_trap();
    (void)pcm.MixedToMono();
  }
  const std::optional<platform::PcmSound> disk = FromDisk(data, size);
  if (memory.has_value() != disk.has_value()) __builtin_trap();
  if (memory && (memory->channels != disk->channels || memory->sampleRate != disk->sampleRate ||
                 memory->samples != disk->samples))
    __builtin_trap();
  return 0;
}
