// The X error filter. libX11 comes loaded with SDL's X support; it is looked
// up rather than linked, so a build without X is unaffected.
#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace platform::sdl {
namespace {

using Handler = int (*)(Display*, XErrorEvent*);
using SetHandler = Handler (*)(Handler);

Handler previous = nullptr;

SetHandler FindSetHandler() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return nullptr;  // not on X
  auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
  dlclose(x11);  // only drops our reference; SDL's keeps it loaded
  return set;
}

int Filter(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previous ? previous(display, error) : 0;
}

}  // namespace

void FilterWakeupErrors() {
  if (SetHandler set = FindSetHandler()) {
    const Handler old = set(Filter);
    if (old != Filter) previous = old;
  }
}

}  // namespace platform::sdl
