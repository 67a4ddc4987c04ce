// The sound device: opening it once at start-up, bound to the status window,
// with its primary buffer and the one listener, and the device's figures.
// Everything that plays or places a sound reads them from here.
#pragma once

#include <memory>

#include "platform/sound.h"

extern std::unique_ptr<platform::SoundDevice> TheSoundDevice;
extern std::unique_ptr<platform::PrimaryBuffer> ThePrimaryBuffer;
extern platform::Listener* TheListener;
extern platform::DeviceCaps TheDeviceCaps;

// Opens the device, its primary buffer and listener (InitSound's first step);
// without a device the sound-driver message, then the program ends.
void OpenSoundDevice();
// The device OpenSoundDevice opened; an error (not a crash) before that.
platform::SoundDevice& OpenedSoundDevice();
// Refills TheDeviceCaps and shows its hardware 3D buffer figure in txtCaps.
void RefreshDeviceCaps();
