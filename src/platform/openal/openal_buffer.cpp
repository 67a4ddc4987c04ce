// A game sound buffer as one OpenAL source on a cached AL buffer, with its
// 3D control. Volumes in hundredths of a decibel become gain here, and only
// here; play, stop and rewind follow the game's expectations (a play on a
// playing buffer keeps it going, stop keeps the position, rewind seeks).
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/error.h"
#include "platform/openal/al_space.h"
#include "platform/openal/openal_sound_device.h"

namespace platform::openal {
namespace {

constexpr int32_t kQuietestVolume = -10000;  // -100 dB, silence in practice
constexpr int32_t kFullVolume = 0;
constexpr float kDefaultMinDistance = 1.0f;  // until the game sets its own

float GainFromHundredthsDb(int32_t hundredthsDb) {
  return float(std::pow(10.0, hundredthsDb / 2000.0));
}

class OpenALSound3DControl : public Sound3DControl {
 public:
  OpenALSound3DControl(AlContext& context, ALuint source) : context_(context), source_(source) {}

  void SetPosition(float x, float y, float z) override {
    if (context_.closed()) return;
    context_.MakeCurrent();
    const auto p = ToOpenALSpace(x, y, z);
    alSource3f(source_, AL_POSITION, p[0], p[1], p[2]);
    CheckAlError("Placing a sound");
  }

  void SetMinDistance(float distance) override {
    if (context_.closed()) return;
    context_.MakeCurrent();
    alSourcef(source_, AL_REFERENCE_DISTANCE, distance);
    CheckAlError("Setting a sound's minimum distance");
  }

 private:
  AlContext& context_;
  ALuint source_;
};

class OpenALSoundBuffer : public SoundBuffer {
 public:
  OpenALSoundBuffer(std::shared_ptr<AlContext> context, const std::string& path, bool positional)
      : context_(std::move(context)) {
    context_->ThrowIfLost();
    int channels = 0;
    const ALuint sound = context_->SoundOf(path, positional, &channels);
    context_->MakeCurrent();
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR)
      throw Error(kErrOutOfMemory, "OpenAL", "No free sound voice for " + path);
    context_->AddSource(source_);
    try {
      Configure(sound, channels, positional);
    } catch (...) {
      Release();
      throw;
    }
  }

  ~OpenALSoundBuffer() override { Release(); }

  void Play(int32_t flags) override {
    context_->ThrowIfLost();
    context_->MakeCurrent();
    alSourcei(source_, AL_LOOPING, (flags & kPlayLooping) ? AL_TRUE : AL_FALSE);
    // A buffer already sounding keeps its place; only the loop flag changes.
    if (State() != AL_PLAYING) alSourcePlay(source_);
    CheckAlError("Playing a sound");
  }

  void Stop() override {
    if (context_->closed()) return;
    context_->MakeCurrent();
    alSourcePause(source_);  // keeps the position, as a stopped buffer does
    CheckAlError("Stopping a sound");
  }

  void SetCurrentPosition(int32_t position) override {
    if (context_->closed()) return;
    context_->MakeCurrent();
    // Bytes of the stored 16-bit sound; a stopped source takes it at the next play.
    alSourcei(source_, AL_BYTE_OFFSET, std::clamp(position, 0, std::max(0, bytes_ - 1)));
    CheckAlError("Setting a sound's play position");
  }

  void SetVolume(int32_t hundredthsDb) override {
    const int32_t volume = std::clamp(hundredthsDb, kQuietestVolume, kFullVolume);
    // The levels set the same volumes on every pass; an unchanged gain is not
    // sent again, since each change makes the mixer work the source out anew.
    if (volume == volume_) return;
    volume_ = volume;
    if (context_->closed()) return;
    context_->MakeCurrent();
    alSourcef(source_, AL_GAIN, GainFromHundredthsDb(volume_));
    CheckAlError("Setting a sound's volume");
  }

  int32_t GetVolume() override { return volume_; }

  int32_t GetStatus() override {
    context_->ThrowIfLost();
    context_->MakeCurrent();
    if (State() != AL_PLAYING) return 0;
    ALint looping = AL_FALSE;
    alGetSourcei(source_, AL_LOOPING, &looping);
    return looping ? (kStatusPlaying | kStatusLooping) : kStatusPlaying;
  }

  Sound3DControl& Get3DControl() override {
    if (!control_)
      throw Error(kErrInvalidParam, "OpenAL",
                  "This sound has no 3D control (it was not made as a positional sound)");
    return *control_;
  }

 private:
  void Configure(ALuint sound, int channels, bool positional) {
    alSourcei(source_, AL_BUFFER, ALint(sound));
    alGetBufferi(sound, AL_SIZE, &bytes_);
    alSourcef(source_, AL_GAIN, GainFromHundredthsDb(volume_));
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source_, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    if (positional) {
      alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(source_, AL_REFERENCE_DISTANCE, kDefaultMinDistance);
      alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f);
      control_ = std::make_unique<OpenALSound3DControl>(*context_, source_);
    } else {
      // Plain sounds sit on the listener: no distance, no direction.
      alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
      // A stereo file keeps its left and right, even with HRTF on.
      if (channels == 2 && alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    CheckAlError("Setting up a sound");
  }

  ALint State() {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
  }

  void Release() {
    if (source_ == 0 || context_->closed()) return;
    context_->MakeCurrent();
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    alGetError();
    context_->RemoveSource(source_);
    source_ = 0;
  }

  std::shared_ptr<AlContext> context_;
  ALuint source_ = 0;
  ALint bytes_ = 0;
  int32_t volume_ = kFullVolume;
  std::unique_ptr<OpenALSound3DControl> control_;
};

}  // namespace

std::unique_ptr<SoundBuffer> MakeOpenALBuffer(std::shared_ptr<AlContext> context,
                                              const std::string& path, bool positional) {
  return std::make_unique<OpenALSoundBuffer>(std::move(context), path, positional);
}

}  // namespace platform::openal
