// The sound table and the three procedures that turn a file into a buffer:
// positional sounds (and the 44 kHz menu music variant) and plain sounds.
// Any failure shows its boxes and ends the program.
#include "audio/sound_bank.h"

#include <exception>
#include <stdexcept>
#include <string_view>

#include "audio/error_boxes.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "platform/error.h"
#include "shell/game_state.h"

// Turns rows of SoundFile::kSounds into buffers held in fixed entries. LoadSounds walks the table,
// Load picks the plain or positional route from the row's kind, PlainEntry or PositionalEntry
// finds the entry the row belongs to, and the matching create function replaces that entry's
// buffer. The sound device has to be open first; if it is not, OpenedSoundDevice throws inside the
// create function's try block and is handled like a failed load.
Sound3D LocatorSound;
// Sized at compile time by counting the family's rows, four for Walk, so a new row in kSounds
// lengthens the array by itself.
Sound2D FootstepSounds[SoundFile::FamilySize(SoundFile::Family::Walk)];
Sound2D ShotgunFireSound;
Sound3D HorseSound;
Sound2D RainLoopSound;
Sound2D VoicesSound;
Sound3D ThunderSounds[SoundFile::FamilySize(SoundFile::Family::Thunder)];
Sound3D MusicSounds[SoundFile::FamilySize(SoundFile::Family::Music)];
Sound3D ZombieWalkSound;
Sound3D ZombieDeathSound;
Sound3D ZombieHowlSounds[SoundFile::FamilySize(SoundFile::Family::Howl)];
Sound3D ZombieHitSounds[SoundFile::FamilySize(SoundFile::Family::ZombieHit)];
Sound3D ZombieVocalSounds[SoundFile::FamilySize(SoundFile::Family::ZombieVocal)];
Sound3D BossAttackSound;
Sound3D BossAppearSound;
Sound3D BossDisappearSound;
Sound3D BossDeathSound;
Sound3D BossInjuredSounds[SoundFile::FamilySize(SoundFile::Family::BossInjured)];
// LoadSounds passes this one over, because its row is marked WithMenu and not AtStart.
Sound3D MenuMusic;

namespace {

constexpr char kHrtfAlgorithm[] = "DS3DALG_HRTF_FULL";
constexpr char kDefaultAlgorithm[] = "DS3DALG_DEFAULT";

// Positional table sounds: 3D, volume, muted beyond the maximum distance.
constexpr uint32_t k3DFlags =
    platform::kBufCtrl3D | platform::kBufCtrlVolume | platform::kBufMute3DAtMaxDistance;
constexpr uint32_t k3DSize = 44100;
// In sound-space units, of which placement.cpp gives 3 to a cell, so 10 reaches about 3.3 cells.
constexpr float k3DMinDistance = 10;
// The menu music: 3D and volume only, heard fully over a wider circle.
constexpr uint32_t k3D44kFlags = platform::kBufCtrl3D | platform::kBufCtrlVolume;
constexpr uint32_t k3D44kSize = 88020;
constexpr float k3D44kMinDistance = 100;
// Plain table sounds: volume, pan and frequency.
constexpr uint32_t k2DFlags =
    platform::kBufCtrlVolume | platform::kBufCtrlPan | platform::kBufCtrlFrequency;
constexpr uint32_t k2DSize = 44100;

// `procedure` is the public caller's name and serves only the failure report.
void Create3D(const char* procedure, Sound3D& entry, const std::string& fileName, uint32_t flags,
              uint32_t size, float minDistance) {
  const platform::BufferDescription desc{flags, size, kHrtfAlgorithm};
  // The control belongs to the buffer, so the pointer is cleared before the buffer goes. If
  // creation then throws, the entry holds two nulls and no dangling pointer.
  entry.Control3D = nullptr;
  entry.Buffer.reset();
  try {
    entry.Buffer = OpenedSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), desc);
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
  const platform::BufferDescription desc{k2DFlags, k2DSize, kDefaultAlgorithm};
  // The old buffer goes before the new one is made, so an entry can be refilled, but a failed load
  // does not bring the old sound back.
  entry.Buffer.reset();
  try {
    entry.Buffer = OpenedSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), desc);
  } catch (const std::exception& failure) {
    FailCreateSoundBuffer(fileName, AsSoundError(failure));
  }
}

namespace {

using SoundFile::Family;

// The family decides first; rows without one are matched by file name. A new AtStart Plain row
// outside the Walk family needs its own line here.
Sound2D& PlainEntry(const SoundFile::Row& row) {
  switch (row.family) {
    case Family::Walk: return FootstepSounds[row.index];
    default: break;
  }
  // The string_view makes this compare text; two bare char pointers would compare addresses.
  if (row.file == std::string_view(SoundFile::ShotgunFire)) return ShotgunFireSound;
  if (row.file == std::string_view(SoundFile::RainLoop)) return RainLoopSound;
  if (row.file == std::string_view(SoundFile::Voices)) return VoicesSound;
  // Load calls this before CreateSoundBuffer's try block is entered, so the error leaves
  // LoadSounds without the failure boxes.
  throw std::logic_error(std::string("no table entry for ") + row.file);
}

// `box` matters only to AmmoBox rows, which have one entry in each box; other rows ignore it.
Sound3D& PositionalEntry(const SoundFile::Row& row, AmmoBox& box) {
  switch (row.family) {
    case Family::AmmoBox: return row.index == 0 ? box.BeaconSound : box.RespawnSound;
    case Family::Thunder: return ThunderSounds[row.index];
    case Family::Music: return MusicSounds[row.index];
    case Family::Howl: return ZombieHowlSounds[row.index];
    case Family::ZombieHit: return ZombieHitSounds[row.index];
    case Family::ZombieVocal: return ZombieVocalSounds[row.index];
    case Family::BossInjured: return BossInjuredSounds[row.index];
    default: break;
  }
  const std::string_view file = row.file;
  if (file == SoundFile::Locator) return LocatorSound;
  if (file == SoundFile::Horse) return HorseSound;
  if (file == SoundFile::ZombieWalk) return ZombieWalkSound;
  if (file == SoundFile::ZombieDeath) return ZombieDeathSound;
  if (file == SoundFile::BossAttack) return BossAttackSound;
  if (file == SoundFile::BossAppear) return BossAppearSound;
  if (file == SoundFile::BossDisappear) return BossDisappearSound;
  if (file == SoundFile::BossDeath) return BossDeathSound;
  throw std::logic_error(std::string("no table entry for ") + row.file);
}

void Load(const SoundFile::Row& row, AmmoBox& box) {
  // Every kind but Plain takes the 3D route with the minimum distance of 10, WidePositional
  // included, so such a row must not be marked AtStart if it needs the wider circle.
  if (row.kind == SoundFile::Kind::Plain)
    CreateSoundBuffer(PlainEntry(row), row.file);
  else
    CreateSoundBuffer3D(PositionalEntry(row, box), row.file);
}

}  // namespace

void LoadSounds() {
  for (const SoundFile::Row& row : SoundFile::kSounds) {
    if (row.load != SoundFile::Load::AtStart) continue;
    if (row.family != Family::AmmoBox) {
      // The first box only fills the parameter; a row outside the AmmoBox family never touches it.
      Load(row, AmmoBoxes[0]);
    } else if (row.index == 0) {
      // Box by box: each box's beacon, then its return.
      for (auto& box : AmmoBoxes)
        for (const SoundFile::Row& boxRow : SoundFile::kSounds)
          if (boxRow.family == Family::AmmoBox) Load(boxRow, box);
    }
  }
}
