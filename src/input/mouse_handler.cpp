// PLACEHOLDER: replaced when its subsystem lands.
#include "input/mouse_handler.h"

void DirectXEvent8_DXCallback(int32_t) {}
void UpdatePlayerAngle() {}
void TurnAround() {}
