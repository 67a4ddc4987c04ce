// PLACEHOLDER: replaced when its subsystem lands.
#include "audio/sound_device.h"

std::unique_ptr<platform::SoundDevice> SoundDevice;
std::unique_ptr<platform::PrimaryBuffer> PrimaryBuffer;
platform::Listener* Listener = nullptr;
platform::DeviceCaps DeviceCaps;
void InitSound() {}
void RefreshDeviceCaps() {}
