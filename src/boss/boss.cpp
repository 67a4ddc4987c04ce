// The boss's state machine. Every wait is a comparison with the tick count or
// with the playing status of the boss's own calls, so a pass never blocks.
#include "boss/boss.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "game/movement.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr int16_t kStrikeReach = 15;     // cells; a strike this far away or more misses
constexpr double kDamageFactor = 1.5;    // health per cell inside the reach
constexpr int32_t kRestMs = 3000;        // between two attacks (strictly more)
constexpr uint8_t kStrikesPerAppearance = 3;
constexpr uint16_t kStrikeRumble = 0xC000;
constexpr uint32_t kStrikeRumbleMs = 350;
constexpr int32_t kWaitAfterVanishingLow = 3000, kWaitAfterVanishingHigh = 8000;

// The boss's calls sound from its spot, placed before they start.
void StartAtBoss(Sound3D& sound) {
  PlaceAt(sound, Boss.X, Boss.Y);
  PlayOnce(sound);
}

// 1 to 3 cells from the player's cell, the lower side with chance 4 in 10.
// The spot is deliberately not kept inside the walls.
float AppearanceCoordinate(float player) {
  const int32_t p = RoundHalfEven(player);
  if (RandomInRange(1, 10) < 5) return RandomInRange(p - 3, p - 1);
  return RandomInRange(p + 1, p + 3);
}

void Wait() {
  if (Boss.Shown == kFalse) {
    if (!Due(Boss.WaitStart, Boss.WaitTime)) return;
    Boss.Shown = kTrue;
    frmQuillmarsh::SetText(frmQuillmarsh::txtBossStatus, "Boss appears");
    Boss.X = AppearanceCoordinate(PlayerX);
    Boss.Y = AppearanceCoordinate(PlayerY);
    frmQuillmarsh::PlaceOnRadar(frmQuillmarsh::shpBoss, Boss.X, Boss.Y);
    PlacePlayer();
    StartAtBoss(BossAppearSound);
    return;
  }
  if (!IsSounding(BossAppearSound.Buffer.get())) Boss.State = kBossAttacking;
}

void Attack() {
  if (Boss.AttackStarted == kFalse) {
    PlacePlayer();
    StartAtBoss(BossAttackSound);
    Boss.AttackStarted = kTrue;
    return;
  }
  if (!IsSounding(BossAttackSound.Buffer.get())) Boss.State = kBossStriking;
}

void Strike() {
  const int16_t d = CellDistance(PlayerX, PlayerY, Boss.X, Boss.Y);
  if (d < kStrikeReach) {
    PlayerHit(static_cast<int16_t>(RoundHalfEven((kStrikeReach - d) * kDamageFactor)));
    PlaySound(SoundFile::Hurt, 0);
  }
  // Felt on a pad that can rumble, hit or not (stronger than a hit's alone).
  platform::Current().Rumble(kStrikeRumble, kStrikeRumbleMs);
  ++Boss.AttackCount;
  if (Boss.AttackCount < kStrikesPerAppearance) {
    Boss.State = kBossResting;
    Boss.RestStart = AsTick(TickNow());
    return;
  }
  PlacePlayer();
  StartAtBoss(BossDisappearSound);
  Boss.State = kBossVanishing;
}

void Vanish() {
  if (IsSounding(BossDisappearSound.Buffer.get())) return;
  Boss.State = kBossWaiting;
  Boss.Shown = kFalse;
  Boss.AttackStarted = kFalse;
  Boss.AttackCount = 0;
  Boss.WaitTime = RandomInRange(kWaitAfterVanishingLow, kWaitAfterVanishingHigh);
  Boss.WaitStart = AsTick(TickNow());
}

void Rest() {
  if (Due(Boss.RestStart, kRestMs)) {
    Boss.AttackStarted = kFalse;
    Boss.State = kBossAttacking;
  }
}

}  // namespace

void UpdateBoss() {
  switch (Boss.State) {
    case kBossWaiting: Wait(); break;
    case kBossAttacking: Attack(); break;
    case kBossStriking: Strike(); break;
    case kBossVanishing: Vanish(); break;
    case kBossResting: Rest(); break;
    default: break;
  }
}
