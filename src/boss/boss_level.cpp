// The boss level's set-up and its pass: keys, ammo boxes, thunder and, once the
// first boss of the run has had its grace period, the boss itself.
#include "boss/boss_level.h"

#include "audio/placement.h"  // UpdateAmmoBoxVolumes
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "boss/boss.h"
#include "game/ammo.h"
#include "game/helpers.h"
#include "game/level_keys.h"
#include "game/movement.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "platform/wake_plan.h"
#include "shell/status_window.h"
#include "shell/transition.h"
#include "zombie/ambience.h"

Flag BossActive = kFalse;
int32_t BossActiveStart = 0;

namespace {

// The first boss of a run stays quiet this long after its set-up, whatever
// its own wait says.
constexpr int32_t kActivationDelayMs = 10000;

constexpr float kStartCell = 25.0f;     // the middle of the field, on both axes
constexpr float kStartFacing = 270.0f;  // north
constexpr int32_t kFirstWaitLow = 2000, kFirstWaitHigh = 8000;  // before the first appearance
constexpr int16_t kBossFullHealth = 1000;

void ArmBoss() {
  Boss.WaitTime = RandomInRange(kFirstWaitLow, kFirstWaitHigh);
  Boss.Health = kBossFullHealth;
  Boss.WaitStart = AsTick(TickNow());
  BossActiveStart = AsTick(TickNow());
  Boss.State = kBossWaiting;
  Boss.Shown = kFalse;
  Boss.AttackStarted = kFalse;
  Boss.AttackCount = 0;
}

// One pass after the keyboard poll and the Escape test.
void Pass() {
  LevelActive = kTrue;
  RefreshDeviceCaps();

  if (BossActive == kFalse && Due(BossActiveStart, kActivationDelayMs))
    BossActive = kTrue;
  if (BossActive == kTrue) UpdateBoss();

  CheckAmmoBoxes();
  UpdateAmmoBoxVolumes();
  UpdateAmbience();

  HandleLevelKeys(kBossLevelKeys);
}

}  // namespace

void SetUpBossLevel() {
  frmQuillmarsh::SetText(frmQuillmarsh::txtBossStatus, "Setting Up..");
  StopAllSounds();

  PlayerX = kStartCell;
  PlayerY = kStartCell;
  PlayerAngle = kStartFacing;
  PlacePlayerAnew();

  MusicTrack = kAmbienceMusic;  // the boss level has rain but no music
  PlayLooped(RainLoopSound);

  ArmFirstThunder(AsTick(TickNow()));

  PlaceAmmoBoxes();
  for (auto& box : AmmoBoxes) PlayLooped(box.BeaconSound);

  ArmBoss();

  PlaySoundHi(SoundFile::BossLevel, 1);
  PlaySound(SoundFile::Respawn, 1);
}

void BossLevelLoop() {
  SetUpBossLevel();
  PlaySound(SoundFile::Voices, 0);
  frmQuillmarsh::SetText(frmQuillmarsh::txtBossStatus, "Running Loop..");

  Flag running = kTrue;
  while (running == kTrue) {
    platform::YieldBetweenPasses();
    PollKeyboard();
    if (KeyDown(kKeyEscape)) {
      running = kFalse;
      continue;
    }
    Pass();
  }
  StopAllSounds();
  StandStill();  // Escape may come mid-stride; the menu's music must not be bent by it
  SpeakMainMenu();
}
