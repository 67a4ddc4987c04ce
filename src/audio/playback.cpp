// PLACEHOLDER: replaced when its subsystem lands.
#include "audio/playback.h"

Sound2D OneShotSound;
void PlaySound(const std::string&, uint8_t) {}
void PlaySoundHi(const std::string&, uint8_t) {}
Flag IsOneShotPlaying() { return kFalse; }
void StopSound(Sound2D&) {}
void StopSound(Sound3D&) {}
void StopAllSounds() {}
void RestoreMusicVolume() {}
void DuckMusic() {}
