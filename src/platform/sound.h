// The 3D sound service as the game sees it: a device that makes buffers from
// WAV files, buffers that play once or loop, their 3D controls and one
// listener. Positions use the game's left-handed convention: with the listener
// facing (0, -1, 0) and top (0, 0, 1), a source at larger x is on the right.
// Every failing call throws platform::Error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using WindowHandle = uintptr_t;

// Buffer capability flags, as the game's buffer descriptions carry them.
inline constexpr uint32_t kBufPrimary = 0x1;
inline constexpr uint32_t kBufStatic = 0x2;
inline constexpr uint32_t kBufCtrl3D = 0x10;
inline constexpr uint32_t kBufCtrlFrequency = 0x20;
inline constexpr uint32_t kBufCtrlPan = 0x40;
inline constexpr uint32_t kBufCtrlVolume = 0x80;
inline constexpr uint32_t kBufMute3DAtMaxDistance = 0x20000;

// Play flags and status bits.
inline constexpr int32_t kPlayOnce = 0;
inline constexpr int32_t kPlayLooping = 1;
inline constexpr int32_t kStatusPlaying = 0x1;
inline constexpr int32_t kStatusLooping = 0x4;  // a looping buffer reports 0x5

inline constexpr int32_t kCoopPriority = 2;
inline constexpr int32_t kSpeakerQuad = 3;
inline constexpr int32_t kSpeakerSurround = 5;

struct BufferDescription {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  std::string algorithm;  // "DS3DALG_HRTF_FULL" or "DS3DALG_DEFAULT"
};

struct DeviceCaps {
  uint32_t hardware3DBuffers = 0;  // the figure the status window shows
};

class Sound3DControl {
 public:
  virtual ~Sound3DControl() = default;
  virtual void SetPosition(float x, float y, float z) = 0;  // applied at once
  virtual void SetMinDistance(float distance) = 0;          // applied at once
};

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;  // releasing a buffer ends its sound
  virtual void Play(int32_t flags) = 0;  // kPlayOnce or kPlayLooping
  virtual void Stop() = 0;
  virtual void SetCurrentPosition(int32_t position) = 0;  // the game passes 0
  virtual void SetVolume(int32_t hundredthsDb) = 0;       // 0 = full, negative quieter
  virtual int32_t GetVolume() = 0;
  // Exactly kStatusPlaying while playing once, kStatusPlaying|kStatusLooping
  // while looping, 0 when stopped.
  virtual int32_t GetStatus() = 0;
  // The 3D control of a buffer created with kBufCtrl3D; owned by the buffer.
  // Throws for a buffer without 3D control.
  virtual Sound3DControl& Get3DControl() = 0;
};

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void SetPosition(float x, float y, float z) = 0;
  virtual void SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                              float topZ) = 0;
  virtual void SetVelocity(float x, float y, float z) = 0;
};

class PrimaryBuffer {
 public:
  virtual ~PrimaryBuffer() = default;
  virtual Listener& GetListener() = 0;  // owned by the primary buffer
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual void SetCooperativeLevel(WindowHandle window, int32_t level) = 0;
  virtual void SetSpeakerConfig(int32_t config) = 0;
  virtual std::unique_ptr<PrimaryBuffer> CreatePrimaryBuffer(const BufferDescription& desc) = 0;
  // A buffer holding the file's whole sound. A 3D buffer of a stereo file is
  // mixed down to mono so it can still be placed.
  virtual std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::string& path,
                                                                 const BufferDescription& desc) = 0;
  // Throws kErrDeviceLost once the output is gone.
  virtual DeviceCaps GetCaps() = 0;
};

}  // namespace platform
