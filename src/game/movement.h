// Walking in half-cell steps, footsteps, mud and the wall bump.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

extern int32_t PlayerLastStepTick;
extern uint8_t FootstepSurface;  // 0 ground, 1 mud
extern Flag WallBumpedForward, WallBumpedBackward;

void WalkForward();
void WalkBackward();
void PlacePlayer();
// After a jump (a new game, a level set-up, a respawn): the player stands
// still, faces PlayerAngle with ears and aim alike, then PlacePlayer.
void PlacePlayerAnew();
// Where a new game and every level start: the middle of the field, north.
inline constexpr float kStartCell = 25.0f;  // on both axes
inline constexpr float kStartFacing = 270.0f;
// The player at the start pose, placed anew.
void PlaceAtStart();

// The listener's velocity is the walk's while steps come at their pace and
// zero once none has come for longer than one pace. UpdateListenerVelocity
// runs at the end of every level pass; StandStill before anything that holds
// the loop (a blocking cue), since no step can come meanwhile.
void UpdateListenerVelocity();
void StandStill();
