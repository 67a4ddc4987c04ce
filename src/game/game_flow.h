// Starting games, running levels, hurting and respawning the player.
// Every move between places is a transition to the dispatcher: the loop that
// is left and the operation that asked for the move do no further work.
#pragma once

#include <cstdint>

#include "shell/game_state.h"

// A fresh player and map, level 1, then the zombie level.
[[noreturn]] void NewGame();
// The player of a new game.
void ResetPlayer();
void GenerateMap();
void ResetLevelNumber();
// Takes `damage` health; a fatal hit costs a life and respawns, or, with no
// spare life, ends the game and returns to the menu.
void PlayerHit(int16_t damage);
// True while the death prompts of a fatal hit play: the dead do not shoot.
extern Flag PlayerDown;
void RespawnPlayer();
