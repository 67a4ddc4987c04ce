// The open sound device and its figures, shared by every sound the game makes.
#include "audio/sound_output.h"

#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

std::unique_ptr<platform::SoundDevice> SoundDevice;
std::unique_ptr<platform::PrimaryBuffer> PrimaryBuffer;
platform::Listener* Listener = nullptr;
platform::DeviceCaps DeviceCaps;

void RefreshDeviceCaps() {
  if (SoundDevice) DeviceCaps = SoundDevice->GetCaps();
  frmQuillmarsh::SetText(frmQuillmarsh::txtCaps, static_cast<int32_t>(DeviceCaps.hardware3DBuffers));
}

platform::SoundDevice& OpenSoundDevice() {
  if (!SoundDevice)
    throw platform::Error(platform::kErrGeneric, kAppTitle, "The sound device is not open");
  return *SoundDevice;
}
