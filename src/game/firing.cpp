// The shotgun: a shot hits when the player faces the current enemy within
// the aiming window, and the closer to the exact bearing, the more it hurts.
// The last kill of a level hands over to the next level.
#include "game/firing.h"

#include <cmath>
#include <string>

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "game/game_flow.h"
#include "game/game_record.h"
#include "game/helpers.h"
#include "shell/game_state.h"
#include "shell/status_window.h"
#include "shell/transition.h"
#include "zombie/zombie.h"

namespace {


// How far `angle` lies clockwise past `from`, in [0, 360).
double ClockwiseFrom(double from, double angle) {
  double d = std::fmod(angle - from, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// The true angular difference, the shortest way round.
double AngularDifference(double a, double b) {
  const double d = std::fabs(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace

ShotJudgement JudgeShot(float bearing, float facing, int16_t tolerance) {
  // The window runs clockwise from its lower bound to its upper bound, both
  // whole degrees and both excluded. Measured that way it is one interval
  // even when it straddles east (0/360), where the lower bound is the larger
  // number; away from east this is exactly lo < facing < hi.
  const int16_t lo = AngleWindowLow(bearing, tolerance);
  const int16_t hi = AngleWindowHigh(bearing, tolerance);
  const double width = ClockwiseFrom(lo, hi);
  const double past = ClockwiseFrom(lo, facing);
  ShotJudgement verdict;
  verdict.hit = past > 0 && past < width;
  if (verdict.hit)
    verdict.accuracy =
        float(100.0 - AngularDifference(bearing, facing) / double(tolerance) * 100.0);
  return verdict;
}

void FireWeapon() {
  if (PlayerDown != kFalse) return;
  if (ShellsLoaded <= 0) {
    PlaySound(SoundFile::ShotgunEmpty, 0);
    return;
  }
  // A shot fired while the last one still sounds cuts it off.
  if (ShotgunFireSound.Buffer) {
    ShotgunFireSound.Buffer->Stop();
    ShotgunFireSound.Buffer->SetCurrentPosition(0);
    ShotgunFireSound.Buffer->Play(platform::kPlayOnce);
  }
  const int16_t shell = RandomInRange(1, 3);
  PlaySound(SoundFile::ShotgunShell(shell), 0);
  ShellsLoaded = int16_t(ShellsLoaded - 1);
  ++ThisGame.ShotsFired;

  float targetX, targetY;
  if (LevelKind == kZombieLevel) {
    // A dead zombie cannot be killed again, nor one of the level before that
    // the record still holds during the opening prompts: such shots miss.
    if (Zombie.State == kZombieKilled || ZombieSpawned == kFalse) return;
    targetX = Zombie.X, targetY = Zombie.Y;  // even one that is not moving yet
  } else if (LevelKind == kBossLevel) {
    targetX = Boss.X, targetY = Boss.Y;
  } else {
    return;
  }
  const float bearing = AngleToTarget(PlayerX, PlayerY, targetX, targetY);
  const ShotJudgement verdict = JudgeShot(bearing, PlayerAngle, AimTolerance);
  if (!verdict.hit) return;
  ++ThisGame.Hits;
  if (LevelKind == kZombieLevel) {
    HitZombie(verdict.accuracy);
  } else {
    HitBoss(verdict.accuracy);
  }
}

void HitZombie(float accuracy) {
  using namespace frmQuillmarsh;
  SetText(txtAccuracy, accuracy);
  // An edge shot below 0 accuracy heals a little.
  const float left = float(Zombie.Health) - accuracy;
  Zombie.Health = int16_t(RoundHalfEven(left));
  SetText(txtZombieHealth, int32_t(Zombie.Health));

  if (Zombie.Health > 0) {
    Sound3D& cry = ZombieHitSounds[RandomInRange(0, 1)];
    PlaceAt(cry, Zombie.X, Zombie.Y);
    PlayOnce(cry);  // a cry still sounding carries on
    return;
  }

  Zombie.State = kZombieKilled;
  ++ThisGame.ZombiesKilled;
  PlaceAt(ZombieDeathSound, Zombie.X, Zombie.Y);
  PlayOnce(ZombieDeathSound);
  SetText(txtZombiesLeft, int32_t(ZombiesLeft));  // the count before this kill is taken off
  if (ZombiesLeft > 0) {
    ZombiesLeft = uint8_t(ZombiesLeft - 1);
    SpawnZombie();
    return;
  }
  // Level won. The death sound is not among those stopped, so it rings on
  // into the boss level; RunLevel leaves for it and never comes back here.
  StopAllSounds();
  LevelKind = kBossLevel;
  RunLevel();
}

void HitBoss(float accuracy) {
  using namespace frmQuillmarsh;
  SetText(txtAccuracy, accuracy);
  const float left = float(Boss.Health) - accuracy;
  Boss.Health = int16_t(RoundHalfEven(left));
  SetText(txtBossHealth, int32_t(Boss.Health));

  if (Boss.Health > 0) {
    Sound3D& cry = BossInjuredSounds[RandomInRange(0, 1)];
    PlaceAt(cry, Boss.X, Boss.Y);
    PlayOnce(cry);
    return;
  }

  StopSound(BossAttackSound);
  StopSound(BossAppearSound);
  StopSound(BossDisappearSound);
  PlaceAt(BossDeathSound, Boss.X, Boss.Y);
  PlayOnce(BossDeathSound);
  LevelNumber = int16_t(LevelNumber + 1);  // the next zombie level is harder
  ++ThisGame.BossesKilled;
  if (LevelNumber > ThisGame.Level) ThisGame.Level = LevelNumber;
  StopAllSounds();
  LevelKind = kZombieLevel;
  RunLevel();
}
