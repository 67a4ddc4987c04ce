// The spoken main menu: circling music, rain and thunder, two spoken items
// toggled with the arrows, Return to choose, Escape to leave.
#pragma once

#include <cstdint>

extern uint8_t MenuChoice;         // 0 start the demo, 1 exit the demo; kept for the run
extern float MenuMusicAngle;       // degrees; kept for the run
extern int32_t MenuMusicStepTime;  // tick of the last music step

// Enters the main menu: a transition to the menu place.
[[noreturn]] void SpeakMainMenu();
// The menu itself, run by the dispatcher: the entry, then the loop. Ends only
// by ending the program (or by an error that unwinds to the dispatcher).
void MainMenuLoop();
// Stops the menu music without rewinding it, so the next start continues.
void StopMenuMusic();
// Puts the menu music on its circle of radius 3 around (75, 75), one unit low.
void PlaceMenuMusic(float angleDegrees);
