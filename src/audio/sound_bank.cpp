// PLACEHOLDER: replaced when its subsystem lands.
#include "audio/sound_bank.h"

Sound3D LocatorSound;
Sound2D FootstepSounds[4];
Sound2D ShotgunFireSound;
Sound3D HorseSound;
Sound2D RainLoopSound;
Sound2D VoicesSound;
Sound3D ThunderSounds[3];
Sound3D MusicSounds[2];
Sound3D ZombieWalkSound;
Sound3D ZombieDeathSound;
Sound3D ZombieHowlSounds[4];
Sound3D ZombieHitSounds[2];
Sound3D ZombieVocalSounds[2];
Sound3D BossAttackSound;
Sound3D BossAppearSound;
Sound3D BossDisappearSound;
Sound3D BossDeathSound;
Sound3D BossInjuredSounds[2];
Sound3D MenuMusic;
platform::BufferDescription BufferDesc;
void CreateSoundBuffer3D(Sound3D&, const std::string&) {}
void CreateSoundBuffer3D44k(Sound3D&, const std::string&) {}
void CreateSoundBuffer(Sound2D&, const std::string&) {}
void LoadSounds() {}
std::string SoundFilePath(const std::string& fileName) { return fileName; }
const std::vector<std::string>& GameSoundFiles() { static std::vector<std::string> none; return none; }
