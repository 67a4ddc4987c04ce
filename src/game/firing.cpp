// PLACEHOLDER: replaced when its subsystem lands.
#include "game/firing.h"

void FireWeapon() {}
void HitZombie(float) {}
void HitBoss(float) {}
