// The entry point: start-up, then the game's places; after an error that
// ended the menu, the window stays until it is closed.
#include "platform/sdl/sdl_platform.h"
#include "shell/start_up.h"

int main() {
  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;
  platform::Install(real.get());
  InitGame();
  StartMenu();
  for (;;) real->DoEvents();  // closing the window ends the program
}
