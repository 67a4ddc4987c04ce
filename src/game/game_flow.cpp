// PLACEHOLDER: replaced when its subsystem lands.
#include "game/game_flow.h"
#include "shell/dispatcher.h"

void NewGame() { GoTo(Place::Level); }
void RunLevel() { GoTo(Place::Level); }
void RunLevelPlace() {}
void GenerateMap() {}
void SetUpZombieLevel() {}
void ResetLevelNumber() {}
void PlayerHit(int16_t) {}
void RespawnPlayer() {}
