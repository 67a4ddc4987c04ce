// Opening the default OpenAL output (HRTF asked for explicitly, context
// without it where it is not offered), closing everything at the end, and
// the latency/HRTF report. OpenAL Soft 1.19 ignores ALC_REFRESH on playback
// devices; the short mixing period comes from the alsoft.conf the build puts
// beside the executable (period_size 256, periods 3: about 12.6 ms), or the
// installation puts in share/quillmarsh.
#include "platform/openal/openal_device.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/error.h"
#include "platform/openal/al_context.h"
#include "platform/openal/openal_sound_device.h"

using platform::openal::AlContext;
using platform::openal::OpenALSoundDevice;

namespace {

// ALSA's error handler, as libasound declares it (its headers are not needed
// for this one call).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft and the ALSA library it probes print their own diagnostics on
// standard error: on a machine without a sound card, a dozen lines before the
// game's own message says the same. Both keep quiet unless the player asks
// OpenAL Soft for its log (ALSOFT_LOGLEVEL). OpenAL Soft reads the level at
// its first call; libasound is loaded once per process, so the handler set
// here is the one OpenAL Soft's ALSA backend meets when it loads it too.
void QuietSoundDriverDiagnostics() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("ALSOFT_LOGLEVEL")) return;
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&IgnoreAlsaError);
    // Kept loaded: unloading it would drop the handler again.
  }
}

}  // namespace

std::unique_ptr<platform::SoundDevice> OpenDefaultOpenALDevice() { return OpenOpenALDevice({}); }

void UseInstalledOpenALConfig(const std::string& executableFolder) {
  namespace fs = std::filesystem;
  if (std::getenv("ALSOFT_CONF")) return;
  std::error_code ec;
  if (fs::exists(fs::path(executableFolder) / "alsoft.conf", ec)) return;
  const fs::path installed =
      (fs::path(executableFolder).parent_path() / "share/quillmarsh/alsoft.conf").lexically_normal();
  if (fs::is_regular_file(installed, ec)) setenv("ALSOFT_CONF", installed.c_str(), 0);
}

std::unique_ptr<platform::SoundDevice> OpenOpenALDevice(const OpenALOutputChoice& choice) {
  QuietSoundDriverDiagnostics();
  const bool named = !choice.deviceName.empty();
  ALCdevice* device = alcOpenDevice(named ? choice.deviceName.c_str() : nullptr);
  if (!device) {
    if (named)
      throw platform::Error(platform::kErrNoDriver, "OpenAL",
                            "The sound output device \"" + choice.deviceName +
                                "\" was not found (quillmarsh --list-devices lists them)");
    throw platform::Error(platform::kErrNoDriver, "OpenAL", "No sound output device was found");
  }

  // OpenAL Soft's automatic mode often misses headphones, so ask outright;
  // for speakers, refuse it outright too.
  ALCcontext* context = nullptr;
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
    const ALCint hrtf[] = {ALC_HRTF_SOFT, choice.hrtf ? ALC_TRUE : ALC_FALSE, 0};
    context = alcCreateContext(device, hrtf);
  }
  if (!context) context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    throw platform::Error(platform::kErrNoDriver, "OpenAL", "The sound output device could not be started");
  }
  return std::make_unique<OpenALSoundDevice>(AlContext::Adopt(device, context, false));
}

std::vector<std::string> ListOpenALDevices() {
  QuietSoundDriverDiagnostics();
  // A list of names, each ended by a NUL, the list by a second NUL.
  auto names = [](const ALCchar* list) {
    std::vector<std::string> out;
    for (const ALCchar* p = list; p && *p; p += out.back().size() + 1) out.emplace_back(p);
    return out;
  };
  const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
  std::vector<std::string> devices =
      names(alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER));
  const ALCchar* fallback = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER
                                                      : ALC_DEFAULT_DEVICE_SPECIFIER);
  const std::string first = fallback ? fallback : "";
  for (size_t i = 1; i < devices.size(); ++i)
    if (devices[i] == first) std::rotate(devices.begin(), devices.begin() + long(i), devices.begin() + long(i) + 1);
  return devices;
}

bool OpenALDeviceExists(const std::string& name) {
  const std::vector<std::string> listed = ListOpenALDevices();
  if (std::find(listed.begin(), listed.end(), name) != listed.end()) return true;
  ALCdevice* device = alcOpenDevice(name.c_str());
  if (device) alcCloseDevice(device);
  return device != nullptr;
}

void ShutdownOpenAL() { AlContext::CloseAll(); }

OpenALOutputReport ReportOpenALOutput(platform::SoundDevice& device) {
  auto* openal = dynamic_cast<OpenALSoundDevice*>(&device);
  if (!openal)
    throw platform::Error(platform::kErrInvalidParam, "OpenAL", "Not an OpenAL sound device");
  return openal->Report();
}
