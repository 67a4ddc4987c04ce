// The OpenAL Soft sound device: the default output, opened with HRTF asked
// for and a short mixing period, plus what the benchmarks read back from it.
// The offline loopback device for tests is in openal_loopback.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/openal/openal_output_report.h"
#include "platform/sound.h"

// Opens the default output with HRTF requested; throws platform::Error
// (kErrNoDriver) when there is none.
std::unique_ptr<platform::SoundDevice> OpenDefaultOpenALDevice();

// The player's output choice: a device by name (empty: the default one) and
// HRTF on (headphones) or off (speakers).
struct OpenALOutputChoice {
  std::string deviceName;
  bool hrtf = true;
};
std::unique_ptr<platform::SoundDevice> OpenOpenALDevice(const OpenALOutputChoice& choice);

// The names of the output devices OpenAL offers, the default one first.
std::vector<std::string> ListOpenALDevices();
// Whether OpenOpenALDevice would find the device of this name: one of the
// listed, or another name OpenAL Soft takes for one (it has aliases for
// its default device), tried by opening and closing it.
bool OpenALDeviceExists(const std::string& name);

// OpenAL Soft reads alsoft.conf only beside the executable; an installed game
// keeps it in ../share/quillmarsh from there. Names that one in ALSOFT_CONF
// when there is none beside the executable and ALSOFT_CONF is unset (a file
// of the player's own stays in force). Call before opening a device.
void UseInstalledOpenALConfig(const std::string& executableFolder);

// Destroys every OpenAL context and closes every device still open, so the
// wave backend writes its file's final sizes. Buffers that outlive it fall
// silent; their status reads throw kErrDeviceLost.
void ShutdownOpenAL();

// Throws platform::Error (kErrInvalidParam) for a device not made here.
OpenALOutputReport ReportOpenALOutput(platform::SoundDevice& device);
