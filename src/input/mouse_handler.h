// The mouse notification handler, the heading and the turn-about.
#pragma once

#include <cstdint>

void DirectXEvent8_DXCallback(int32_t eventId);
void UpdatePlayerAngle();
void TurnAround();
