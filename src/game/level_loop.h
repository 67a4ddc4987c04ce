// The loop both levels run, pass after pass: the yield, the keyboard,
// Escape, the figures, the level's own work, the boxes and the thunder, the
// keys. It never returns: every way out is a transition.
#pragma once

#include "game/level_keys.h"

// What one level does in its passes beyond the shared steps.
struct LevelPassParts {
  void (*creatures)();  // before the boxes: the zombie and its music, or the boss
  void (*cues)();       // after the thunder (nullptr: none)
  LevelKeyRules keys;
};

// Runs passes until Escape, then leaves for the menu.
[[noreturn]] void RunLevelLoop(const LevelPassParts& parts);
// Silences the level and asks for the menu: Escape, or a game over.
[[noreturn]] void LeaveLevelForMenu();
