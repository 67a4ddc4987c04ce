// Ammo boxes, pickups, reloading and the locator.
#pragma once

#include <cstdint>

void PlaceAmmoBox(uint8_t index, int16_t x, int16_t y);
// The four boxes at their level-start cells, near the corners.
void PlaceAmmoBoxes();
void CheckAmmoBoxes();
// Key R. The zombie level waits for the sound with the music ducked; the
// boss level starts it without waiting or ducking.
void Reload(bool waitWithMusicDucked);
// Key E, zombie level only.
void ToggleLocator();
