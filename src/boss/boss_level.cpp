// PLACEHOLDER: replaced when its subsystem lands.
#include "boss/boss_level.h"

Flag BossActive = kFalse;
int32_t BossActiveStart = 0;
void SetUpBossLevel() {}
void BossLevelLoop() {}
