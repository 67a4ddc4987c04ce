// The sound table and the three procedures that turn a file into a buffer:
// positional sounds (and the 44 kHz menu music variant) and plain sounds.
// Any failure shows its boxes and ends the program.
#include "audio/sound_bank.h"

#include <exception>

#include "audio/error_boxes.h"
#include "audio/sound_output.h"
#include "audio/sound_files.h"
#include "platform/error.h"
#include "shell/game_state.h"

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

namespace {

constexpr char kHrtfAlgorithm[] = "DS3DALG_HRTF_FULL";
constexpr char kDefaultAlgorithm[] = "DS3DALG_DEFAULT";

// Positional table sounds: 3D, volume, muted beyond the maximum distance.
constexpr uint32_t k3DFlags =
    platform::kBufCtrl3D | platform::kBufCtrlVolume | platform::kBufMute3DAtMaxDistance;
constexpr uint32_t k3DSize = 44100;
constexpr float k3DMinDistance = 10;
// The menu music: 3D and volume only, heard fully over a wider circle.
constexpr uint32_t k3D44kFlags = platform::kBufCtrl3D | platform::kBufCtrlVolume;
constexpr uint32_t k3D44kSize = 88020;
constexpr float k3D44kMinDistance = 100;
// Plain table sounds: volume, pan and frequency.
constexpr uint32_t k2DFlags =
    platform::kBufCtrlVolume | platform::kBufCtrlPan | platform::kBufCtrlFrequency;
constexpr uint32_t k2DSize = 44100;

void Create3D(const char* procedure, Sound3D& entry, const std::string& fileName, uint32_t flags,
              uint32_t size, float minDistance) {
  BufferDesc.flags = flags;
  BufferDesc.bufferBytes = size;
  BufferDesc.algorithm = kHrtfAlgorithm;
  entry.Control3D = nullptr;
  entry.Buffer.reset();
  try {
    entry.Buffer = OpenSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), BufferDesc);
    entry.Control3D = &entry.Buffer->Get3DControl();
    entry.Control3D->SetMinDistance(minDistance);
  } catch (const std::exception& failure) {
    FailWithErrorPair(procedure, fileName, AsSoundError(failure));
  }
}

}  // namespace

void CreateSoundBuffer3D(Sound3D& entry, const std::string& fileName) {
  Create3D("CreateSoundBuffer3D", entry, fileName, k3DFlags, k3DSize, k3DMinDistance);
}

void CreateSoundBuffer3D44k(Sound3D& entry, const std::string& fileName) {
  Create3D("CreateSoundBuffer3D44k", entry, fileName, k3D44kFlags, k3D44kSize, k3D44kMinDistance);
}

void CreateSoundBuffer(Sound2D& entry, const std::string& fileName) {
  BufferDesc.flags = k2DFlags;
  BufferDesc.bufferBytes = k2DSize;
  BufferDesc.algorithm = kDefaultAlgorithm;
  entry.Buffer.reset();
  try {
    entry.Buffer = OpenSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), BufferDesc);
  } catch (const std::exception& failure) {
    FailCreateSoundBuffer(fileName, AsSoundError(failure));
  }
}

// The whole table but the menu music, in its fixed order; the first failure
// ends the program, so no later entry is reached with an earlier one missing.
void LoadSounds() {
  CreateSoundBuffer3D(LocatorSound, SoundFile::Locator);
  for (int i = 0; i < SoundFile::kFootstepCount; ++i)
    CreateSoundBuffer(FootstepSounds[i], SoundFile::Family(SoundFile::WalkPrefix, i + 1));
  CreateSoundBuffer(ShotgunFireSound, SoundFile::ShotgunFire);
  for (auto& box : AmmoBoxes) {
    CreateSoundBuffer3D(box.BeaconSound, SoundFile::AmmoBox);
    CreateSoundBuffer3D(box.RespawnSound, SoundFile::Respawn);
  }
  CreateSoundBuffer3D(HorseSound, SoundFile::Horse);
  CreateSoundBuffer(RainLoopSound, SoundFile::RainLoop);
  CreateSoundBuffer(VoicesSound, SoundFile::Voices);
  for (int i = 0; i < SoundFile::kThunderCount; ++i)
    CreateSoundBuffer3D(ThunderSounds[i], SoundFile::Family(SoundFile::ThunderPrefix, i + 1));
  CreateSoundBuffer3D(MusicSounds[kAmbienceMusic], SoundFile::MusicAmbience);
  CreateSoundBuffer3D(MusicSounds[kActionMusic], SoundFile::MusicAction);
  CreateSoundBuffer3D(ZombieWalkSound, SoundFile::ZombieWalk);
  CreateSoundBuffer3D(ZombieDeathSound, SoundFile::ZombieDeath);
  for (int i = 0; i < SoundFile::kHowlCount; ++i)
    CreateSoundBuffer3D(ZombieHowlSounds[i], SoundFile::Family(SoundFile::HowlPrefix, i + 1));
  for (int i = 0; i < SoundFile::kZombieHitCount; ++i) {
    CreateSoundBuffer3D(ZombieHitSounds[i], SoundFile::Family(SoundFile::ZombieHitPrefix, i + 1));
    CreateSoundBuffer3D(ZombieVocalSounds[i], SoundFile::Family(SoundFile::ZombieVocalPrefix, i + 1));
  }
  CreateSoundBuffer3D(BossAttackSound, SoundFile::BossAttack);
  CreateSoundBuffer3D(BossAppearSound, SoundFile::BossAppear);
  CreateSoundBuffer3D(BossDisappearSound, SoundFile::BossDisappear);
  CreateSoundBuffer3D(BossDeathSound, SoundFile::BossDeath);
  for (int i = 0; i < SoundFile::kBossInjuredCount; ++i)
    CreateSoundBuffer3D(BossInjuredSounds[i], SoundFile::Family(SoundFile::BossInjuredPrefix, i + 1));
}
