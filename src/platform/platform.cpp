// Holds the installed platform.
#include "platform/platform.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Keeps the process-wide platform pointer and two optional hooks, with no locking. Install must
// come before the first Current(), which otherwise aborts the program.
Platform* installed = nullptr;
std::function<int(int)> endHook;
std::function<void()> placeHook;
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
  // readlink writes no ending NUL, so the length comes from its result.
  const std::string exe(path, size_t(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/game" the part before the slash would be empty, so the root is named outright.
  if (slash == 0) return "/";
  return exe.substr(0, slash);
}

void SetEndHook(std::function<int(int status)> hook) { endHook = std::move(hook); }

int RunEndHook(int status) {
  if (!endHook) return status;
  auto hook = std::move(endHook);  // once, even if the hook ends the program itself
  // A moved-from std::function has no guaranteed state; clearing it makes a second call return
  // `status` unchanged.
  endHook = nullptr;
  return hook(status);
}

void SetPlaceHook(std::function<void()> hook) { placeHook = std::move(hook); }

void RunPlaceHook() {
  if (placeHook) placeHook();
}

}  // namespace platform
