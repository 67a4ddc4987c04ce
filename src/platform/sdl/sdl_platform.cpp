// PLACEHOLDER: replaced when the SDL backend lands.
#include "platform/sdl/sdl_platform.h"

#include <cstdio>

std::unique_ptr<platform::Platform> CreateSdlPlatform() {
  std::fputs("quillmarsh: the SDL backend is not built yet\n", stderr);
  return nullptr;
}
