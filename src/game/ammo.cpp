// The four ammo boxes near the corners (picked up by stepping onto them, back
// 30 s later), reloading, and the locator beacon that points to box 1.
#include "game/ammo.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "game/helpers.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr int16_t kBoxCells[4][2] = {{5, 5}, {45, 5}, {5, 45}, {45, 45}};

constexpr int16_t kShellsPerBox = 8;
constexpr int16_t kShellsPerLoad = 8;
constexpr int32_t kBoxReturnMs = 30000;
constexpr float kBeaconMinDistance = 10.0f;

void PickUp(int i) {
  AmmoBox& box = AmmoBoxes[i];
  ShellsSpare = int16_t(ShellsSpare + kShellsPerBox);
  StopSound(box.BeaconSound);
  PlaySound(SoundFile::GetAmmo, 0);
  box.Taken = kTrue;
  box.TakenAt = AsTick(TickNow());
  frmQuillmarsh::SetVisible(frmQuillmarsh::shpAmmoBox(i), false);  // for good
}

void Return(AmmoBox& box) {
  PlaceAt(box.RespawnSound, box.X, box.Y);
  PlayOnce(box.RespawnSound);
  PlayLooped(box.BeaconSound);
  box.Taken = kFalse;
}

}  // namespace

void PlaceAmmoBox(uint8_t index, int16_t x, int16_t y) {
  AmmoBox& box = AmmoBoxes[index];
  box.X = x;
  box.Y = y;
  PlaceAt(box.BeaconSound, box.X, box.Y);
  if (box.BeaconSound.Control3D) box.BeaconSound.Control3D->SetMinDistance(kBeaconMinDistance);
  box.Taken = kFalse;
  using namespace frmQuillmarsh;
  BringToFront(shpAmmoBox(index));
  PlaceOnRadar(shpAmmoBox(index), x, y);
}

void PlaceAmmoBoxes() {
  for (uint8_t i = 0; i < 4; ++i) PlaceAmmoBox(i, kBoxCells[i][0], kBoxCells[i][1]);
}

void CheckAmmoBoxes() {
  for (int i = 0; i < 4; ++i) {
    AmmoBox& box = AmmoBoxes[i];
    if (box.Taken == kFalse) {
      // The player's rounded cell must be the box's own: an open square of
      // half-width 0.5, halves rounding away to the even neighbour.
      const int16_t d = CellDistance(PlayerX, PlayerY, box.X, box.Y);
      if (d < 1) PickUp(i);
    } else if (Due(box.TakenAt, kBoxReturnMs)) {
      Return(box);
    }
  }
}

void Reload(bool waitWithMusicDucked) {
  // Spare shells are a licence to reload, never spent.
  const char* cue = SoundFile::NoAmmo;
  if (ShellsSpare > 0) {
    ShellsLoaded = kShellsPerLoad;
    cue = SoundFile::ReloadAmmo;
  }
  if (waitWithMusicDucked) {
    DuckMusic();
    PlaySound(cue, 1);
    RestoreMusicVolume();
  } else {
    PlaySound(cue, 0);
  }
}

void ToggleLocator() {
  if (LocatorOn == kFalse) {
    LocatorOn = kTrue;
    PlaySound(SoundFile::LocatorOn, 1);
    PlaceLocator();
    PlayLooped(LocatorSound);
  } else {
    LocatorOn = kFalse;
    StopSound(LocatorSound);
    PlaySound(SoundFile::LocatorOff, 1);
  }
}
