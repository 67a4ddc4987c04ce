// PLACEHOLDER: replaced when its subsystem lands.
#include "zombie/ambience.h"

void UpdateAmbience() {}
