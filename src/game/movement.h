// Walking in half-cell steps, footsteps, mud and the wall bump.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

extern int32_t PlayerLastStepTick;
extern int32_t FootstepLastTick;
extern uint8_t FootstepIndex;    // 0..3
extern uint8_t FootstepSurface;  // 0 ground, 1 mud
extern Flag WallBumpedForward, WallBumpedBackward;

void WalkForward();
void WalkBackward();
void PlacePlayer();
