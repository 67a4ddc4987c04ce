// How many events Xlib has already read from the X connection and holds for
// SDL. They leave the socket quiet, so a yield that waits on the socket
// asks this first.
#pragma once

#include <X11/Xlib.h>

namespace platform::sdl {

using EventsQueuedFn = int (*)(Display*, int mode);

// XEventsQueued from the libX11 that SDL has loaded; null when it has not.
EventsQueuedFn FindEventsQueued();

}  // namespace platform::sdl
