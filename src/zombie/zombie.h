// The zombie: spawning with a drawn character, approach, growls, attacks.
#pragma once

#include "shell/game_state.h"

// True once the running zombie level has spawned its first zombie; until
// then the record still holds the previous level's (or game's) zombie.
extern Flag ZombieSpawned;

void SpawnZombie();
void UpdateZombie();
