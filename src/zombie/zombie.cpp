// PLACEHOLDER: replaced when its subsystem lands.
#include "zombie/zombie.h"

void SpawnZombie() {}
void UpdateZombie() {}
