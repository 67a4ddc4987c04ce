// The zombie: spawning with a drawn character, approach, growls, attacks.
#pragma once

void SpawnZombie();
void UpdateZombie();
