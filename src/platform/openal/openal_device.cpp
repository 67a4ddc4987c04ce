// PLACEHOLDER: replaced when the OpenAL backend lands.
#include "platform/openal/openal_device.h"

#include "platform/error.h"

std::unique_ptr<platform::SoundDevice> OpenDefaultOpenALDevice() {
  throw platform::Error(platform::kErrNoDriver, "OpenAL", "not built yet");
}
