// PLACEHOLDER: replaced when its subsystem lands.
#include "boss/boss.h"

void UpdateBoss() {}
