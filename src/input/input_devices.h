// The keyboard and mouse devices, the keyboard poll and its latches.
#pragma once

#include "platform/input.h"

void InitInput();
void PollKeyboard();
void ResetKeyboard();
void AcquireMouse();

// The current mouse device for the notification handler (nullptr before the
// first InitInput).
platform::InputDevice* MouseDevice();
