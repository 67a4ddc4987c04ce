// The menu music: it circles the listener, who stands over the field's centre.
#pragma once

inline constexpr float kMenuCentre = 25.0f;  // the cell a new game starts on

// Stops the menu music without rewinding it, so the next start continues.
void StopMenuMusic();
// Puts the menu music on its circle of radius 3 around (75, 75), one unit low.
void PlaceMenuMusic(float angleDegrees);
