// The spoken main menu: circling music, rain and thunder, two spoken items
// toggled with the arrows, Return to choose, Escape to leave.
#pragma once

#include <cstdint>

#include "menu/menu_music.h"

extern uint8_t MenuChoice;         // 0 start the demo, 1 exit the demo; kept for the run
extern float MenuMusicAngle;       // degrees; kept for the run
extern int32_t MenuMusicStepTime;  // tick of the last music step

// The menu itself, run by the dispatcher: the entry, then the loop. Ends only
// by ending the program (or by an error that unwinds to the dispatcher).
void MainMenuLoop();
