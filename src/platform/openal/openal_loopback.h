// An OpenAL Soft loopback device: the same mixer as the real output, but
// rendered on request into float stereo samples, for tests that listen.
#pragma once

#include <memory>
#include <vector>

#include "platform/openal/openal_sound_device.h"

namespace platform::openal {

class OpenALLoopbackDevice : public OpenALSoundDevice {
 public:
  // Float stereo at `frequency`; HRTF on or off as asked (check Report() for
  // what was granted). Throws platform::Error when the extension is missing.
  static std::unique_ptr<OpenALLoopbackDevice> Open(bool hrtf, int frequency = 44100);

  // Mixes the next `frames` frames; interleaved left, right.
  std::vector<float> Render(int frames);

  using OpenALSoundDevice::OpenALSoundDevice;
};

}  // namespace platform::openal
