// The dispatcher loop: each pass enters one place; a Transition ends it and
// names the next. Every place is entered from this one frame, so the stack
// is as deep after any number of transitions as after the first. This is the
// only file that knows the places' loops.
#include "shell/dispatcher.h"

#include <cstdio>
#include <exception>

#include "audio/spoken_help.h"
#include "boss/boss_level.h"
#include "game/mouse_handler.h"
#include "input/input_devices.h"
#include "menu/main_menu.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "zombie/zombie_level.h"

namespace {
#ifdef QUILLMARSH_TESTING
uintptr_t stackMark = 0;
uint64_t transitions = 0;
#endif

// Fresh input devices before every level, then the loop LevelKind names (any
// other kind runs nothing).
void RunLevelPlace() {
  InitInput(DirectXEvent8_DXCallback);
  if (LevelKind == kZombieLevel) ZombieLevelLoop();
  if (LevelKind == kBossLevel) BossLevelLoop();
}

void Enter(Place place) {
#ifdef QUILLMARSH_TESTING
  volatile char here = 0;
  stackMark = reinterpret_cast<uintptr_t>(&here);
#endif
  platform::RunPlaceHook();
  // The help speaks of the place the player asked it in; in the next one it
  // would talk over that place's own words.
  StopSpokenHelp();
  switch (place) {
    case Place::Menu:
      MainMenuLoop();
      break;
    case Place::Level:
      RunLevelPlace();
      break;
  }
}
}  // namespace

void RunDispatcher(Place first) {
  Place next = first;
  for (;;) {
    try {
      Enter(next);
      // A level that runs nothing (an unknown LevelKind) gives the menu back;
      // the menu itself only ever leaves by a transition or the program's end.
      if (next != Place::Level) return;
      next = Place::Menu;
    } catch (const Transition& t) {
      next = t.to;
#ifdef QUILLMARSH_TESTING
      ++transitions;
#endif
    } catch (const platform::Error& e) {
      // A game without its sound device would go on in silence: say so and close.
      if (e.code() == platform::kErrDeviceLost) {
        platform::Current().MessageBox(
            kAppTitle, "Sound device error: " + e.description() +
                           ". Quillmarsh has to close; check the sound output and start it again.");
        platform::Current().EndProgram(1);
      }
      std::fprintf(stderr, "quillmarsh: the game stopped after an error: %s\n", e.what());
      return;
    } catch (const std::exception& e) {
      // An error nothing trapped ends the menu procedure silently; the window
      // stays until it is closed.
      std::fprintf(stderr, "quillmarsh: the game stopped after an error: %s\n", e.what());
      return;
    }
  }
}

void PumpUntilClosed() {
  LevelActive = kFalse;
  for (;;) {
    try {
      platform::Current().DoEvents();
    } catch (const Transition&) {
      // A place asked for is not entered again.
    } catch (const std::exception&) {
      // Already told once; the window stays.
    }
  }
}

#ifdef QUILLMARSH_TESTING
uintptr_t DispatcherStackMark() { return stackMark; }
uint64_t DispatcherTransitions() { return transitions; }
#endif
