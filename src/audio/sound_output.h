// The open sound device, its primary buffer and the one listener, and the
// device's figures: what everything that plays or places a sound reads.
#pragma once

#include <memory>

#include "platform/sound.h"

extern std::unique_ptr<platform::SoundDevice> SoundDevice;
extern std::unique_ptr<platform::PrimaryBuffer> PrimaryBuffer;
extern platform::Listener* Listener;
extern platform::DeviceCaps DeviceCaps;

// The open device; an error (not a crash) if a sound is made before InitSound.
platform::SoundDevice& OpenSoundDevice();
// Refills DeviceCaps and shows its hardware 3D buffer figure in txtCaps.
void RefreshDeviceCaps();
