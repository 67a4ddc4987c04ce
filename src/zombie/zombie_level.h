// The zombie level's loop and its music switch and one-off cues.
#pragma once

void ZombieLevelLoop();
void UpdateMusicTrack();
void HorseCue();
void VoicesCue();
