// The zombie: each one is drawn with its own pace, toughness and attack
// rhythm, shuffles towards the player in fifth-of-a-cell steps and, once
// within three cells, attacks until it dies or the player walks away.
#include "zombie/zombie.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

Flag ZombieSpawned = kFalse;

namespace {

constexpr int32_t kFastestStepMs = 200;
constexpr int32_t kStepSpeedUpPerLevelMs = 50;
constexpr int32_t kBaseHealth = 100;
constexpr int32_t kHealthPerLevel = 25;
constexpr int32_t kSlowestAttackMs = 2000;
constexpr int32_t kFastestAttackMs = 500;
constexpr double kMaxAttackDamage = 100.0;
constexpr double kStepCells = 0.2;          // kept double: the sum is rounded to float afterwards
constexpr int16_t kAttackReach = 3;         // cells, by rounded distance
constexpr float kWalkMinDistance = 3.0f;

// Each coordinate lies near the low edge (4 in 10) or the high edge.
float SpawnCoordinate() {
  if (RandomInRange(1, 10) < 5) return float(RandomInRange(3, 10));
  return float(RandomInRange(40, 47));
}

// One fifth of a cell towards the player's coordinate; level with it, away.
float StepTowards(float from, float target) {
  return float(from < target ? double(from) + kStepCells : double(from) - kStepCells);
}

void MoveRadarMark() {
  frmQuillmarsh::PlaceOnRadar(frmQuillmarsh::shpZombie, Zombie.X, Zombie.Y);
}

void Approach() {
  Zombie.X = StepTowards(Zombie.X, PlayerX);
  Zombie.Y = StepTowards(Zombie.Y, PlayerY);

  PlaceAt(ZombieWalkSound, Zombie.X, Zombie.Y);
  if (ZombieWalkSound.Control3D) ZombieWalkSound.Control3D->SetMinDistance(kWalkMinDistance);
  PlayLooped(ZombieWalkSound);

  if (Due(Zombie.LastGrowlAt, Zombie.GrowlInterval)) {
    // One redraw keeps most growls from repeating the last one.
    int16_t r = RandomInRange(0, 3);
    if (r == Zombie.LastGrowl) r = RandomInRange(0, 3);
    PlaceAt(ZombieHowlSounds[r], Zombie.X, Zombie.Y);
    PlayOnce(ZombieHowlSounds[r]);
    Zombie.LastGrowlAt = AsTick(TickNow());
    Zombie.GrowlInterval = RandomInRange(4000, 10000);
    Zombie.LastGrowl = uint8_t(r);
  }
}

void Attack() {
  StopSound(ZombieWalkSound);
  if (!Due(Zombie.LastAttackAt, Zombie.AttackInterval)) return;

  const int16_t k = RandomInRange(1, 10);
  Sound3D* cry;
  if (k <= 2) {
    cry = &ZombieVocalSounds[0];
  } else if (k <= 4) {
    cry = &ZombieVocalSounds[1];
  } else {
    cry = &ZombieHowlSounds[RandomInRange(2, 3)];
  }
  PlaceAt(*cry, Zombie.X, Zombie.Y);
  PlayOnce(*cry);

  Zombie.LastAttackAt = AsTick(TickNow());
  if (RandomInRange(1, Zombie.HitChance) == 1) PlayerHit(Zombie.AttackDamage);
}

}  // namespace

void SpawnZombie() {
  const int32_t step = RandomInRange(200, 750) - kStepSpeedUpPerLevelMs * LevelNumber;
  Zombie.StepInterval = int16_t(step > kFastestStepMs ? step : kFastestStepMs);
  Zombie.Health = int16_t(kBaseHealth + kHealthPerLevel * LevelNumber);
  Zombie.State = kZombieAlive;
  Zombie.X = SpawnCoordinate();
  Zombie.Y = SpawnCoordinate();
  Zombie.HitChance = RandomInRange(1, 10);
  Zombie.AttackInterval = RandomInRange(kFastestAttackMs, kSlowestAttackMs);
  // Slow attackers hit hard: 500 ms gives 0, 2000 ms gives 100.
  const double perMs = kMaxAttackDamage / double(kSlowestAttackMs - kFastestAttackMs);
  Zombie.AttackDamage =
      int16_t(RoundHalfEven(perMs * Zombie.AttackInterval - perMs * kFastestAttackMs));
  Zombie.GrowlInterval = RandomInRange(4000, 8000);
  MoveRadarMark();
  ZombieSpawned = kTrue;
  // The walking loop leaves the dead zombie at once rather than at the new
  // one's first step.
  PlaceAt(ZombieWalkSound, Zombie.X, Zombie.Y);
}

void UpdateZombie() {
  if (Zombie.State == kZombieKilled) return;
  if (!Due(Zombie.LastStepAt, Zombie.StepInterval)) return;

  const int16_t d = CellDistance(Zombie.X, Zombie.Y, PlayerX, PlayerY);
  if (d > kAttackReach) {
    Approach();
  } else {
    Attack();  // a fatal hit without spare lives leaves for the menu from in here
  }

  MoveRadarMark();
  Zombie.LastStepAt = AsTick(TickNow());
}
