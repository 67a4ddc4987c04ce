// The boss level: its set-up and its run of the level loop (game/level_loop.h),
// with the zombie level's keys except the locator; the boss wakes after a
// grace period.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

extern Flag BossActive;          // set once the first activation delay has passed; never cleared
extern int32_t BossActiveStart;  // tick from which the activation delay counts

void SetUpBossLevel();
// Runs until Escape (then the menu), the boss's death or a game over; the
// last two leave it through a transition from inside the pass.
void BossLevelLoop();
