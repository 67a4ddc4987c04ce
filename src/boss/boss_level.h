// The boss level: its set-up and its loop, which shares the zombie level's
// keys except the locator, and wakes the boss after a grace period.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

extern Flag BossActive;          // set once the first activation delay has passed; never cleared
extern int32_t BossActiveStart;  // tick from which the activation delay counts

void SetUpBossLevel();
// Runs until Escape (then the menu), the boss's death or a game over; the
// last two leave it through a transition from inside the pass.
void BossLevelLoop();
