// Thunder at random intervals near the player, heard in the menu and in
// both kinds of level.
#pragma once

// Called once per pass of every loop; cheap while no thunder is due.
void UpdateAmbience();
