// The boss level: its set-up, then the level loop with the boss as the
// level's own part of each pass, once the first boss of the run has had its
// grace period.
#include "boss/boss_level.h"

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "boss/boss.h"
#include "game/ammo.h"
#include "game/helpers.h"
#include "game/level_loop.h"
#include "game/movement.h"
#include "shell/status_window.h"
#include "zombie/ambience.h"

Flag BossActive = kFalse;
int32_t BossActiveStart = 0;

namespace {

// The first boss of a run stays quiet this long after its set-up, whatever
// its own wait says.
constexpr int32_t kActivationDelayMs = 10000;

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

// The boss, once its activation delay has passed.
void BossPart() {
  if (BossActive == kFalse && Due(BossActiveStart, kActivationDelayMs))
    BossActive = kTrue;
  if (BossActive == kTrue) UpdateBoss();
}

}  // namespace

void SetUpBossLevel() {
  frmQuillmarsh::SetText(frmQuillmarsh::txtBossStatus, "Setting Up..");
  StopAllSounds();

  PlaceAtStart();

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

  RunLevelLoop({BossPart, nullptr, kBossLevelKeys});
}
