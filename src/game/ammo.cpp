// PLACEHOLDER: replaced when its subsystem lands.
#include "game/ammo.h"

void PlaceAmmoBox(uint8_t, int16_t, int16_t) {}
void CheckAmmoBoxes() {}
void Reload(bool) {}
void ToggleLocator() {}
