// Start-up: from launch to the spoken main menu.
#pragma once

void InitGame();    // status window, sound, input, player, mud template
// The sound device (OpenSoundDevice), the first facing, then the whole table
// (LoadSounds).
void InitSound();
void StartMenu();   // menu music and timers, then the game's places run
