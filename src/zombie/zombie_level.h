// The zombie level: its set-up, its run of the level loop (game/level_loop.h),
// its music switch and one-off cues.
#pragma once

// The level: set-up, the first zombie, then one pass after another until
// Escape (the menu), the last kill (the boss level) or a game over.
void ZombieLevelLoop();
// The boxes, the player at the centre facing north, the loops, the timers of
// the one-off cues and the thunder, then the opening prompts.
void SetUpZombieLevel();
// The action music while the zombie is within 9 cells (or dead), the calm
// music otherwise.
void UpdateMusicTrack();
// A horse close by, 6 s into the first zombie level of the run.
void HorseCue();
// The voices, 32 s into the first zombie level of the run; they wake the zombies.
void VoicesCue();
