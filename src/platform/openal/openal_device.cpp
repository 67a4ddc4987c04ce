// Opening the default OpenAL output (HRTF asked for explicitly, context
// without it where it is not offered), closing everything at the end, and
// the latency/HRTF report. OpenAL Soft 1.19 ignores ALC_REFRESH on playback
// devices; the short mixing period comes from the alsoft.conf the build puts
// beside the executable (period_size 256, periods 3: about 12.6 ms).
#include "platform/openal/openal_device.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/error.h"
#include "platform/openal/al_context.h"
#include "platform/openal/openal_sound_device.h"

using platform::openal::AlContext;
using platform::openal::OpenALSoundDevice;

std::unique_ptr<platform::SoundDevice> OpenDefaultOpenALDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device)
    throw platform::Error(platform::kErrNoDriver, "OpenAL", "No sound output device was found");

  // OpenAL Soft's automatic mode often misses headphones, so ask outright.
  ALCcontext* context = nullptr;
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
    const ALCint withHrtf[] = {ALC_HRTF_SOFT, ALC_TRUE, 0};
    context = alcCreateContext(device, withHrtf);
  }
  if (!context) context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    throw platform::Error(platform::kErrNoDriver, "OpenAL", "The sound output device could not be started");
  }
  return std::make_unique<OpenALSoundDevice>(AlContext::Adopt(device, context, false));
}

void ShutdownOpenAL() { AlContext::CloseAll(); }

OpenALOutputReport ReportOpenALOutput(platform::SoundDevice& device) {
  auto* openal = dynamic_cast<OpenALSoundDevice*>(&device);
  if (!openal)
    throw platform::Error(platform::kErrInvalidParam, "OpenAL", "Not an OpenAL sound device");
  return openal->Report();
}
