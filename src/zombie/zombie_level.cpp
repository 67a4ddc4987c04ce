// PLACEHOLDER: replaced when its subsystem lands.
#include "zombie/zombie_level.h"

void ZombieLevelLoop() {}
void UpdateMusicTrack() {}
void HorseCue() {}
void VoicesCue() {}
