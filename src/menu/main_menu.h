// The spoken main menu with its circling music.
#pragma once

#include <cstdint>

extern uint8_t MenuChoice;         // 0 start the demo, 1 exit the demo
extern float MenuMusicAngle;       // degrees
extern int32_t MenuMusicStepTime;  // tick of the last music step

// Enters the main menu: a transition to the menu place.
[[noreturn]] void SpeakMainMenu();
// The menu itself, run by the dispatcher.
void MainMenuLoop();
void StopMenuMusic();
void PlaceMenuMusic(float angleDegrees);
