// The keyboard and mouse devices, the keyboard poll and its latches.
#pragma once

void InitInput();
void PollKeyboard();
void ResetKeyboard();
void AcquireMouse();
