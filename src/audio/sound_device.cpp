// The sound device bound to the status window, its primary buffer and
// listener, and its figures, shared by every sound the game makes.
#include "audio/sound_device.h"

#include <exception>

#include "audio/error_boxes.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

// Opens the sound device, makes the primary buffer from it and takes the listener from that
// buffer, in that order, because each step needs the one before. The results stay in globals: the
// device and buffer are owned here, while TheListener only points at what the buffer handed out.
// OpenSoundDevice must run before a sound is loaded, and OpenedSoundDevice throws if it has not.
std::unique_ptr<platform::SoundDevice> TheSoundDevice;
std::unique_ptr<platform::PrimaryBuffer> ThePrimaryBuffer;
platform::Listener* TheListener = nullptr;
platform::DeviceCaps TheDeviceCaps;

namespace {

constexpr char kSoundDriverMessage[] =
    "Sound driver error. Please update your sound card drivers and make sure you have at least "
    "DirectX 7.0 installed.  For more TrackInfo, please refer to "
    "https://quillmarsh.org/help/sound or contact help@quillmarsh.org.";

constexpr uint32_t kPrimaryFlags = platform::kBufPrimary | platform::kBufCtrl3D;

}  // namespace

void OpenSoundDevice() {
  platform::Platform& root = platform::Current();  // the platform is the services' root

  try {
    TheSoundDevice = root.CreateSoundDevice();
  } catch (const std::exception&) {
    // A throw and a null result both end as an empty pointer, so the one test below covers them.
    TheSoundDevice.reset();
  }
  if (!TheSoundDevice) {
    root.MessageBox(kAppTitle, kSoundDriverMessage);
    root.EndProgram(kSoundFailureExit);
  }

  // Outside the try block: anything thrown from here on goes to the caller, without the driver
  // message.
  TheSoundDevice->SetCooperativeLevel(frmQuillmarsh::Handle(), platform::kCoopPriority);
  TheSoundDevice->SetSpeakerConfig(platform::kSpeakerQuad);
  platform::BufferDescription primary;
  primary.flags = kPrimaryFlags;
  ThePrimaryBuffer = TheSoundDevice->CreatePrimaryBuffer(primary);
  TheListener = &ThePrimaryBuffer->GetListener();
  // Surround is the configuration that stays.
  TheSoundDevice->SetSpeakerConfig(platform::kSpeakerSurround);
}

platform::SoundDevice& OpenedSoundDevice() {
  if (!TheSoundDevice)
    throw platform::Error(platform::kErrGeneric, kAppTitle, "The sound device is not open");
  return *TheSoundDevice;
}

// With no device the figures already held are shown again.
void RefreshDeviceCaps() {
  if (TheSoundDevice) TheDeviceCaps = TheSoundDevice->GetCaps();
  frmQuillmarsh::SetText(frmQuillmarsh::txtCaps, static_cast<int32_t>(TheDeviceCaps.hardware3DBuffers));
}
