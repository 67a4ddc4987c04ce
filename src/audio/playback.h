// One-shot cues, stopping, ducking.
#pragma once

#include <cstdint>
#include <string>

#include "audio/sound_entry.h"
#include "platform/sound.h"
#include "shell/game_state.h"

extern Sound2D OneShotSound;  // the single buffer of one-shot cues

// Releases the cue in OneShotSound, makes a new one from fileName as `desc`
// describes, and plays it once at full volume. Throws on failure; the
// callers turn that into their own message boxes.
void ReplaceOneShot(const std::string& fileName, platform::BufferDescription desc);

void PlaySound(const std::string& fileName, uint8_t wait);    // wait = 1 blocks, yielding
// "Hi" for the high-quality hint: the buffer is sized for a second of 44.1 kHz
// stereo instead of PlaySound's mono; otherwise the same.
void PlaySoundHi(const std::string& fileName, uint8_t wait);
Flag IsOneShotPlaying();
// Start a table sound once or looping. An entry with no buffer (never loaded)
// stays silent: the one rule for every table sound the game starts.
void PlayOnce(Sound2D& sound);
void PlayOnce(Sound3D& sound);
void PlayLooped(Sound2D& sound);
void PlayLooped(Sound3D& sound);
void StopSound(Sound2D& sound);
void StopSound(Sound3D& sound);
void StopAllSounds();
// The track MusicTrack names; an unknown value reads as the ambience.
Sound3D& CurrentMusic();
void RestoreMusicVolume();
void DuckMusic();
