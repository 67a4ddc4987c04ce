// The mouse notification handler: horizontal movement turns the player, the
// left button fires. Input calls it through the callback start-up gives it.
#pragma once

#include <cstdint>

// Named for the input notification it answers; runs during a yield (a loop's,
// or a blocking cue's) whenever the mouse has queued items.
void DirectXEvent8_DXCallback(int32_t eventId);
