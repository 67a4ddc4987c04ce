// libFuzzer target: the WAV reader must turn any bytes into either a sound or
// a platform::Error, never a crash, an overread or a hang.
#include <cstddef>
#include <cstdint>

#include "platform/error.h"
#include "platform/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const platform::PcmSound pcm = platform::DecodeWav(data, size);
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.size() % pcm.channels != 0) __builtin_trap();
    (void)pcm.MixedToMono();
  } catch (const platform::Error&) {
  }
  return 0;
}
