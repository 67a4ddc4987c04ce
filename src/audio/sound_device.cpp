// Opening the sound device once at start-up: the device bound to the status
// window, its primary buffer and listener, the first facing, then the table.
#include "audio/sound_device.h"

#include <exception>

#include "audio/error_boxes.h"
#include "audio/placement.h"
#include "audio/sound_bank.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr char kSoundDriverMessage[] =
    "Sound driver error. Please update your sound card drivers and make sure you have at least "
    "DirectX 7.0 installed.  For more TrackInfo, please refer to "
    "https://quillmarsh.org/help/sound or contact help@quillmarsh.org.";

constexpr uint32_t kPrimaryFlags = platform::kBufPrimary | platform::kBufCtrl3D;

}  // namespace

void InitSound() {
  platform::Platform& root = platform::Current();  // the platform is the services' root

  try {
    TheSoundDevice = root.CreateSoundDevice();
  } catch (const std::exception&) {
    TheSoundDevice.reset();
  }
  if (!TheSoundDevice) {
    root.MessageBox(kAppTitle, kSoundDriverMessage);
    root.EndProgram(kSoundFailureExit);
  }

  TheSoundDevice->SetCooperativeLevel(frmQuillmarsh::Handle(), platform::kCoopPriority);
  TheSoundDevice->SetSpeakerConfig(platform::kSpeakerQuad);
  platform::BufferDescription primary;
  primary.flags = kPrimaryFlags;
  ThePrimaryBuffer = TheSoundDevice->CreatePrimaryBuffer(primary);
  TheListener = &ThePrimaryBuffer->GetListener();
  // Surround is the configuration that stays.
  TheSoundDevice->SetSpeakerConfig(platform::kSpeakerSurround);

  FacingVector = Vec3f{0, -1, 0};  // north
  // Top up, as every later orientation: a downward top would mirror left
  // and right until the first mouse turn.
  UpdateListenerOrientation();
  MusicTrack = kAmbienceMusic;
  // Without any pack the first file's box would name one place only.
  if (FindPackFolder().empty()) FailNoSoundPack();
  LoadSounds();
}
