// The entry point: start-up, then the game's places; after an error that
// ended the menu, the window stays until it is closed.
#include <cstdio>
#include <exception>

#include "platform/sdl/sdl_platform.h"
#include "shell/start_up.h"

int main() {
  std::unique_ptr<platform::Platform> real = CreateSdlPlatform();
  if (!real) return 1;  // the reason is already on stderr
  platform::Install(real.get());
  try {
    InitGame();
    StartMenu();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quillmarsh: %s\n", e.what());
    real->EndProgram(1);
  }
  for (;;) real->DoEvents();  // closing the window ends the program
}
