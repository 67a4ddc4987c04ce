// The shotgun: firing and hit resolution.
#pragma once

void FireWeapon();
void HitZombie(float accuracy);
void HitBoss(float accuracy);
