// The keyboard and mouse devices, the keyboard poll and its latches.
#pragma once

#include <cstdint>

#include "platform/input.h"

// What runs when the mouse has queued items: the game's handler, passed down
// from start-up so that input needs to know nothing above it.
using MouseHandler = void (*)(int32_t eventId);

// Makes both devices afresh; the mouse's notification runs `onMouse`.
void InitInput(MouseHandler onMouse);
void PollKeyboard();
void ResetKeyboard();
void AcquireMouse();

// The current mouse device for the notification handler (nullptr before the
// first InitInput).
platform::InputDevice* MouseDevice();
