// The boss level's set-up and loop.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

extern Flag BossActive;          // set once the first activation delay has passed
extern int32_t BossActiveStart;  // tick

void SetUpBossLevel();
void BossLevelLoop();
