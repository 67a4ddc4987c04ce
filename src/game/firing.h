// The shotgun: firing and hit resolution.
#pragma once

#include <cstdint>

void FireWeapon();
void HitZombie(float accuracy);
void HitBoss(float accuracy);

// The verdict on one shot at a target whose bearing is `bearing`, with the
// player facing `facing` (compass degrees). The accuracy is also the damage.
struct ShotJudgement {
  bool hit = false;
  float accuracy = 0;
};
ShotJudgement JudgeShot(float bearing, float facing, int16_t tolerance);
