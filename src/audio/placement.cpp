// PLACEHOLDER: replaced when its subsystem lands.
#include "audio/placement.h"

Vec3f FacingVector;
void PlaceAt(Sound3D&, float, float) {}
void RotateFacing(float) {}
void UpdateListenerOrientation() {}
void PlaceMusic(float) {}
void PlaceLocator() {}
void UpdateAmmoBoxVolumes() {}
void UpdateActionMusicVolume() {}
