// PLACEHOLDER: replaced when its subsystem lands.
#include "menu/main_menu.h"
#include "shell/dispatcher.h"

uint8_t MenuChoice = 0;
float MenuMusicAngle = 0;
int32_t MenuMusicStepTime = 0;
void SpeakMainMenu() { GoTo(Place::Menu); }
void MainMenuLoop() {}
void StopMenuMusic() {}
void PlaceMenuMusic(float) {}
