// Holds the installed platform.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Platform* installed = nullptr;
}

Platform& Current() {
  if (installed == nullptr) {
    std::fputs("quillmarsh: no platform installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void Install(Platform* platform) { installed = platform; }

}  // namespace platform
