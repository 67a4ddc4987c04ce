// The sound table: every sound loaded once at start-up, and the three
// procedures that make a buffer from a file.
#pragma once

#include <string>
#include <vector>

#include "audio/sound_entry.h"
#include "audio/sound_files.h"
#include "audio/sound_path.h"
#include "platform/sound.h"

extern Sound3D LocatorSound;
extern Sound2D FootstepSounds[SoundFile::FamilySize(SoundFile::Family::Walk)];
extern Sound2D ShotgunFireSound;
extern Sound3D HorseSound;
extern Sound2D RainLoopSound;
extern Sound2D VoicesSound;
extern Sound3D ThunderSounds[SoundFile::FamilySize(SoundFile::Family::Thunder)];
// indexed by MusicTrack
extern Sound3D MusicSounds[SoundFile::FamilySize(SoundFile::Family::Music)];
extern Sound3D ZombieWalkSound;
extern Sound3D ZombieDeathSound;
extern Sound3D ZombieHowlSounds[SoundFile::FamilySize(SoundFile::Family::Howl)];
extern Sound3D ZombieHitSounds[SoundFile::FamilySize(SoundFile::Family::ZombieHit)];
extern Sound3D ZombieVocalSounds[SoundFile::FamilySize(SoundFile::Family::ZombieVocal)];
extern Sound3D BossAttackSound;
extern Sound3D BossAppearSound;
extern Sound3D BossDisappearSound;
extern Sound3D BossDeathSound;
extern Sound3D BossInjuredSounds[SoundFile::FamilySize(SoundFile::Family::BossInjured)];
extern Sound3D MenuMusic;

void CreateSoundBuffer3D(Sound3D& entry, const std::string& fileName);
// "44k": the menu music's creation, a larger buffer and a minimum distance of
// 100 instead of 10, so it stays full wherever it circles.
void CreateSoundBuffer3D44k(Sound3D& entry, const std::string& fileName);
void CreateSoundBuffer(Sound2D& entry, const std::string& fileName);
// Every row of the sound table loaded at start-up (SoundFile::kSounds), in
// the rows' order; the first failure ends the program, so no later entry is
// reached with an earlier one missing.
void LoadSounds();
