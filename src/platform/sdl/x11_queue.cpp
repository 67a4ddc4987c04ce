// libX11 comes loaded with SDL's X support; it is looked up rather than
// linked, so a build without X is unaffected.
#include "platform/sdl/x11_queue.h"

#include <dlfcn.h>

namespace platform::sdl {

EventsQueuedFn FindEventsQueued() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return nullptr;
  auto queued = reinterpret_cast<EventsQueuedFn>(dlsym(x11, "XEventsQueued"));
  dlclose(x11);  // only drops our reference; SDL's keeps it loaded
  return queued;
}

}  // namespace platform::sdl
