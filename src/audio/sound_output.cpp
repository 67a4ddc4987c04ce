// The open sound device and its figures, shared by every sound the game makes.
#include "audio/sound_output.h"

#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

std::unique_ptr<platform::SoundDevice> TheSoundDevice;
std::unique_ptr<platform::PrimaryBuffer> ThePrimaryBuffer;
platform::Listener* TheListener = nullptr;
platform::DeviceCaps TheDeviceCaps;

void RefreshDeviceCaps() {
  if (TheSoundDevice) TheDeviceCaps = TheSoundDevice->GetCaps();
  frmQuillmarsh::SetText(frmQuillmarsh::txtCaps, static_cast<int32_t>(TheDeviceCaps.hardware3DBuffers));
}

platform::SoundDevice& OpenSoundDevice() {
  if (!TheSoundDevice)
    throw platform::Error(platform::kErrGeneric, kAppTitle, "The sound device is not open");
  return *TheSoundDevice;
}
