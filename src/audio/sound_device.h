// Opening the sound device once at start-up: the device, its primary buffer
// and listener, the first facing, then the table.
#pragma once

#include "audio/sound_output.h"

void InitSound();
