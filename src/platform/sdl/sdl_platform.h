// The real platform: SDL2 for the window, keys, mouse, message boxes and
// ticks; OpenAL Soft (see ../openal) for sound.
#pragma once

#include <memory>

#include "platform/platform.h"

std::unique_ptr<platform::Platform> CreateSdlPlatform();
