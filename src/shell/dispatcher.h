// One dispatcher at the top runs the game's places (the menu, a level).
// A transition deep inside a place (a shot that kills the last zombie, an
// Escape, a game over) is a request that unwinds to the dispatcher at once,
// so the abandoned loop does no further work and the stack stays flat.
#pragma once

#include <cstdint>

#include "shell/transition.h"

// Runs places starting with `first` until an error that nothing trapped ends
// it (one line on standard error); then returns. Ending the program passes
// straight through.
void RunDispatcher(Place first);

// What is left after an error ended the places: the window and its events
// until it is closed. No gameplay input acts any more (LevelActive is
// cleared), and nothing the event pump raises leaves this call.
[[noreturn]] void PumpUntilClosed();

#ifdef QUILLMARSH_TESTING
// For tests: the stack address at the latest entry into a place, and the
// number of transitions taken so far.
uintptr_t DispatcherStackMark();
uint64_t DispatcherTransitions();
#endif
