// Starting games, running levels, hurting and respawning the player.
#pragma once

#include <cstdint>

[[noreturn]] void NewGame();
// Runs the level LevelKind names: a transition to the level place.
[[noreturn]] void RunLevel();
// The level place, run by the dispatcher: fresh input devices, then the loop.
void RunLevelPlace();
void GenerateMap();
void SetUpZombieLevel();
void ResetLevelNumber();
void PlayerHit(int16_t damage);
void RespawnPlayer();
