// PLACEHOLDER: replaced when its subsystem lands.
#include "input/input_devices.h"

void InitInput() {}
void PollKeyboard() {}
void ResetKeyboard() {}
void AcquireMouse() {}
