// PLACEHOLDER: replaced when its subsystem lands.
#include "game/movement.h"

int32_t PlayerLastStepTick = 0;
int32_t FootstepLastTick = 0;
uint8_t FootstepIndex = 0;
uint8_t FootstepSurface = 0;
Flag WallBumpedForward = kFalse, WallBumpedBackward = kFalse;
void WalkForward() {}
void WalkBackward() {}
void PlacePlayer() {}
