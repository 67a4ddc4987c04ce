// Thunder at random intervals near the player.
#pragma once

void UpdateAmbience();
