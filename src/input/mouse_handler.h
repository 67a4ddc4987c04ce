// The mouse notification handler, the heading and the turn-about.
#pragma once

#include <cstdint>

void DirectXEvent8_DXCallback(int32_t eventId);
void UpdatePlayerAngle();
void TurnAround();
// The compass bearing of FacingVector, in [0, 360).
float FacingBearing();
// Turns the facing and the listener to PlayerAngle and brings RawAngle to
// match; for the places that write PlayerAngle outright (set-ups, respawns).
void FacePlayerAngle();
