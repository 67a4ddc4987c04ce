// The OpenAL Soft sound device: the default output, or a loopback device
// that renders the same mix offline for tests.
#pragma once

#include <memory>

#include "platform/sound.h"

// Opens the default output with HRTF requested; throws platform::Error
// (kErrNoDriver) when there is none.
std::unique_ptr<platform::SoundDevice> OpenDefaultOpenALDevice();
