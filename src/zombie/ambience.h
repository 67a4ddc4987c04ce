// Thunder at random intervals near the player, heard in the menu and in
// both kinds of level.
#pragma once

#include <cstdint>

// The menu's first thunder comes this long after start-up.
inline constexpr int32_t kMenuFirstThunderMs = 3000;

// Called once per pass of every loop; cheap while no thunder is due.
void UpdateAmbience();
// A level's first thunder: 3 to 15 s after `now`, its set-up's tick.
void ArmFirstThunder(int32_t now);
