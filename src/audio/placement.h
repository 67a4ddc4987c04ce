// The field in 3D sound: facing, listener orientation, the music one cell
// behind the player, the locator one cell towards its box, and loudness by
// distance.
#pragma once

#include "audio/sound_entry.h"

struct Vec3f {
  float x = 0, y = 0, z = 0;
};
extern Vec3f FacingVector;  // unit vector in the field plane, z = 0

// Puts a table sound at cell (x, y): (3x, 3y, -1), applied at once.
void PlaceAt(Sound3D& sound, float x, float y);
// Puts the listener over cell (x, y) at `height`: (3x, 3y, height).
void PlaceListenerAt(float x, float y, float height);

void RotateFacing(float angle);
void UpdateListenerOrientation();
// Turns the facing, and the listener with it, by `angle` degrees clockwise.
void TurnListener(float angle);
// TurnListener, and the music carried round to stay behind PlayerAngle: the
// turn as the player's ears take it.
void TurnEars(float angle);
// Turns the listener, remembering the orientation so it can be given back.
void OrientListener(Vec3f front, Vec3f top);
extern Vec3f ListenerFront, ListenerTop;  // the orientation last given to the listener
void PlaceMusic(float angle);
void PlaceLocator();
void UpdateAmmoBoxVolumes();
void UpdateActionMusicVolume();
