// The open sound device, its primary buffer and the one listener, and the
// device's figures: what everything that plays or places a sound reads.
#pragma once

#include <memory>

#include "platform/sound.h"

extern std::unique_ptr<platform::SoundDevice> TheSoundDevice;
extern std::unique_ptr<platform::PrimaryBuffer> ThePrimaryBuffer;
extern platform::Listener* TheListener;
extern platform::DeviceCaps TheDeviceCaps;

// The open device; an error (not a crash) if a sound is made before InitSound.
platform::SoundDevice& OpenSoundDevice();
// Refills TheDeviceCaps and shows its hardware 3D buffer figure in txtCaps.
void RefreshDeviceCaps();
