// The requests for another place: each one is a Transition thrown to the
// dispatcher.
#include "shell/transition.h"

void GoTo(Place to) { throw Transition{to}; }

void SpeakMainMenu() { GoTo(Place::Menu); }

void RunLevel() { GoTo(Place::Level); }
