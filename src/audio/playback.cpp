// One-shot cues played straight from a file, stopping single sounds or nearly
// everything, and ducking the music under speech.
#include "audio/playback.h"

#include <exception>

#include "audio/error_boxes.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/spoken_help.h"
#include "audio/spoken_lines.h"
#include "platform/error.h"
#include "platform/platform.h"

Sound2D OneShotSound;

void ReplaceOneShot(const std::string& fileName, platform::BufferDescription desc) {
  // Releasing the previous cue ends it: one cue at a time.
  OneShotSound.Buffer.reset();
  OneShotSound.Buffer = OpenedSoundDevice().CreateSoundBufferFromFile(SoundFilePath(fileName), desc);
  OneShotSound.Buffer->SetVolume(0);
  OneShotSound.Buffer->Play(platform::kPlayOnce);
}

namespace {

constexpr uint32_t kOneShotFlags = platform::kBufCtrlVolume;
constexpr uint32_t kMonoSecondBytes = 44100;     // one second of 16-bit mono at 22050
constexpr uint32_t kStereoSecondBytes = 176400;  // one second of 16-bit stereo at 44100
constexpr char kOneShotAlgorithm[] = "DS3DALG_DEFAULT";
constexpr int32_t kDuckedVolume = -1400;

void StartOneShot(const char* procedure, const std::string& fileName, uint32_t size,
                  uint8_t wait) {
  // The player's screen reader says the game's lines; cues stay sounds.
  if (ScreenReaderSpeaks()) {
    if (const std::string line = LineText(fileName); !line.empty()) {
      if (wait == 1) SayLineToEnd(line);
      else SayLine(line);
      return;
    }
  }
  try {
    ReplaceOneShot(fileName, {kOneShotFlags, size, kOneShotAlgorithm});
  } catch (const std::exception& failure) {
    FailOneShot(procedure, fileName, AsSoundError(failure));
  }
  if (wait != 1) return;

  // The wait yields, so the mouse handler may fire and start a cue of its
  // own; that cue replaces OneShotSound and the wait goes on with it. The
  // buffer is therefore looked up afresh on every pass.
  for (;;) {
    int32_t status = 0;
    try {
      if (OneShotSound.Buffer) status = StatusOf(*OneShotSound.Buffer);
    } catch (const std::exception& failure) {
      FailOneShot(procedure, fileName, AsSoundError(failure));
    }
    if (status != platform::kStatusPlaying) return;
    platform::Current().DoEvents();
  }
}

}  // namespace

Sound3D& CurrentMusic() {
  return MusicSounds[MusicTrack <= kActionMusic ? MusicTrack : kAmbienceMusic];
}

void PlaySound(const std::string& fileName, uint8_t wait) {
  StartOneShot("PlaySound", fileName, kMonoSecondBytes, wait);
}

void PlaySoundHi(const std::string& fileName, uint8_t wait) {
  StartOneShot("PlaySoundHi", fileName, kStereoSecondBytes, wait);
}

// Before any cue there is nothing playing.
Flag IsOneShotPlaying() {
  return IsSounding(OneShotSound.Buffer.get()) ? kTrue : kFalse;
}

void StopSound(Sound2D& sound) {
  if (sound.Buffer) sound.Buffer->Stop();
}

void StopSound(Sound3D& sound) {
  if (sound.Buffer) sound.Buffer->Stop();
}

// Everything but the death and injury cries, which play to their end, and the
// menu music, which the menu stops itself.
void StopAllSounds() {
  StopSound(OneShotSound);
  for (auto& step : FootstepSounds) StopSound(step);
  StopSound(LocatorSound);
  for (auto& box : AmmoBoxes) {
    StopSound(box.BeaconSound);
    StopSound(box.RespawnSound);
  }
  StopSound(MusicSounds[kAmbienceMusic]);
  StopSound(MusicSounds[kActionMusic]);
  for (auto& thunder : ThunderSounds) StopSound(thunder);
  StopSound(RainLoopSound);
  StopSound(HorseSound);
  StopSound(VoicesSound);
  StopSound(ShotgunFireSound);
  for (auto& vocal : ZombieVocalSounds) StopSound(vocal);
  for (auto& howl : ZombieHowlSounds) StopSound(howl);
  StopSound(ZombieWalkSound);
  StopSound(BossAppearSound);
  StopSound(BossDisappearSound);
  StopSound(BossAttackSound);
  StopSpokenHelp();
}

void RestoreMusicVolume() {
  if (CurrentMusic().Buffer) CurrentMusic().Buffer->SetVolume(0);
}

void DuckMusic() {
  if (CurrentMusic().Buffer) CurrentMusic().Buffer->SetVolume(kDuckedVolume);
}

namespace {
void Start(platform::SoundBuffer* buffer, uint32_t flags) {
  if (buffer) buffer->Play(flags);
}
}  // namespace

void PlayOnce(Sound2D& sound) { Start(sound.Buffer.get(), platform::kPlayOnce); }
void PlayOnce(Sound3D& sound) { Start(sound.Buffer.get(), platform::kPlayOnce); }
void PlayLooped(Sound2D& sound) { Start(sound.Buffer.get(), platform::kPlayLooping); }
void PlayLooped(Sound3D& sound) { Start(sound.Buffer.get(), platform::kPlayLooping); }
