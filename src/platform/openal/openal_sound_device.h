// The SoundDevice the game talks to, on top of one AlContext: buffers from
// WAV files, the primary buffer with its listener, and the capability query.
// Shared by the default output and the loopback device.
#pragma once

#include <memory>

#include "platform/openal/al_context.h"
#include "platform/openal/openal_output_report.h"
#include "platform/sound.h"

namespace platform::openal {

class OpenALSoundDevice : public SoundDevice {
 public:
  explicit OpenALSoundDevice(std::shared_ptr<AlContext> context);

  // Nothing for OpenAL to bind or reconfigure; the values are kept so the
  // calls stay real and can be read back.
  void SetCooperativeLevel(WindowHandle window, int32_t level) override;
  void SetSpeakerConfig(int32_t config) override;
  int32_t speakerConfig() const { return speakerConfig_; }

  std::unique_ptr<PrimaryBuffer> CreatePrimaryBuffer(const BufferDescription& desc) override;
  std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::string& path,
                                                         const BufferDescription& desc) override;
  DeviceCaps GetCaps() override;

  OpenALOutputReport Report();
  AlContext& context() { return *context_; }

 private:
  std::shared_ptr<AlContext> context_;
  WindowHandle window_ = 0;
  int32_t cooperativeLevel_ = 0;
  int32_t speakerConfig_ = 0;
};

// A sound source playing one cached sound; 3D or relative to the listener.
std::unique_ptr<SoundBuffer> MakeOpenALBuffer(std::shared_ptr<AlContext> context,
                                              const std::string& path, bool positional);

}  // namespace platform::openal
