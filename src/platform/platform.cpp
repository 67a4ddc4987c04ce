// Holds the installed platform.
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Platform* installed = nullptr;
std::function<void(int)> endHook;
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

namespace platform {

std::string OwnExecutableFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, size_t(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

void SetEndHook(std::function<void(int status)> hook) { endHook = std::move(hook); }

void RunEndHook(int status) {
  if (!endHook) return;
  auto hook = std::move(endHook);  // once, even if the hook ends the program itself
  endHook = nullptr;
  hook(status);
}

}  // namespace platform
