// The player's heading: PlayerAngle from the mouse-accumulated RawAngle, the
// turn-about, and the facing brought to a heading written outright.
#pragma once

// Brings a heading back into [0, 360) after a turn across the seam.
float WrapHeading(float angle);
void UpdatePlayerAngle();
void TurnAround();
// The compass bearing of FacingVector, in [0, 360).
float FacingBearing();
// Turns the facing and the listener to PlayerAngle and brings RawAngle to
// match; for the places that write PlayerAngle outright (set-ups, respawns).
void FacePlayerAngle();
