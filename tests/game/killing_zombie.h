// A zombie that stands beside the player wherever they respawn and lands a
// killing blow every half second: the shortest way to a game over.
#pragma once

#include "fake/fake_platform.h"
#include "shell/game_state.h"

// Call on every yield; `armed` starts false and stays with the test.
inline void KeepAKillingZombieBeside(fake::FakePlatform& fp, bool& armed) {
  if (LevelActive == kTrue && !armed) {
    armed = true;
    ZombiesActive = kTrue;
    VoicesCueDone = kTrue;
    Zombie.AttackInterval = 500;
    Zombie.AttackDamage = 100;
    Zombie.HitChance = 1;
    Zombie.LastAttackAt = AsTick(fp.now);
  }
  if (armed) {
    Zombie.X = PlayerX;
    Zombie.Y = PlayerY + 1;
    Zombie.State = 0;
  }
}
