// The OpenAL SoundDevice: buffers from files, the primary buffer and its
// listener (OpenAL's one listener per context), capabilities and the report
// of latency and HRTF for the benchmarks.
#include "platform/openal/openal_sound_device.h"

#include <AL/alext.h>

#include "platform/error.h"
#include "platform/openal/al_space.h"

namespace platform::openal {
namespace {

// Turns the game's sound calls into OpenAL calls on one shared AlContext. The device, its primary
// buffers and their listeners hold the same shared pointer, so the context object lives as long as
// the last of them. Listener calls make that context current first, because OpenAL's listener
// state belongs to the current context. Once the context is closed, listener calls do nothing, and
// the capability query and the report return their defaults.
class OpenALListener : public Listener {
 public:
  explicit OpenALListener(std::shared_ptr<AlContext> context) : context_(std::move(context)) {}

  void SetPosition(float x, float y, float z) override { Set3(AL_POSITION, x, y, z, "Placing the listener"); }

  void SetVelocity(float x, float y, float z) override {
    Set3(AL_VELOCITY, x, y, z, "Setting the listener's velocity");
  }

  void SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                      float topZ) override {
    if (context_->closed()) return;
    context_->MakeCurrent();
    const auto front = ToOpenALSpace(frontX, frontY, frontZ);
    const auto top = ToOpenALSpace(topX, topY, topZ);
    // AL_ORIENTATION takes six floats in this order: the direction faced, then the direction of
    // the top of the head.
    const ALfloat orientation[6] = {front[0], front[1], front[2], top[0], top[1], top[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    CheckAlError("Turning the listener");
  }

 private:
  // The shared path for position and velocity: both are converted to OpenAL's axes, and `step`
  // tells CheckAlError what was being done.
  void Set3(ALenum what, float x, float y, float z, const char* step) {
    if (context_->closed()) return;
    context_->MakeCurrent();
    const auto v = ToOpenALSpace(x, y, z);
    alListener3f(what, v[0], v[1], v[2]);
    CheckAlError(step);
  }

  std::shared_ptr<AlContext> context_;
};

// Each primary buffer has its own listener object, but those made from one device steer the same
// OpenAL listener, so the latest call wins.
class OpenALPrimaryBuffer : public PrimaryBuffer {
 public:
  explicit OpenALPrimaryBuffer(std::shared_ptr<AlContext> context) : listener_(std::move(context)) {}
  Listener& GetListener() override { return listener_; }

 private:
  OpenALListener listener_;
};

ALCint DeviceInteger(ALCdevice* device, ALCenum what) {
  // Starts at 0 so that a query OpenAL rejects reads as 0.
  ALCint value = 0;
  alcGetIntegerv(device, what, 1, &value);
  return value;
}

const char* HrtfStatusText(ALCint status) {
  switch (status) {
    case ALC_HRTF_DISABLED_SOFT: return "disabled";
    case ALC_HRTF_ENABLED_SOFT: return "enabled";
    case ALC_HRTF_DENIED_SOFT: return "denied";
    case ALC_HRTF_REQUIRED_SOFT: return "required";
    case ALC_HRTF_HEADPHONES_DETECTED_SOFT: return "headphones detected";
    case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT: return "unsupported format";
    default: return "unknown";
  }
}

}  // namespace

OpenALSoundDevice::OpenALSoundDevice(std::shared_ptr<AlContext> context)
    : context_(std::move(context)) {}

void OpenALSoundDevice::SetCooperativeLevel(WindowHandle window, int32_t level) {
  window_ = window;
  cooperativeLevel_ = level;
}

void OpenALSoundDevice::SetSpeakerConfig(int32_t config) { speakerConfig_ = config; }

std::unique_ptr<PrimaryBuffer> OpenALSoundDevice::CreatePrimaryBuffer(const BufferDescription& desc) {
  if (!(desc.flags & kBufPrimary))
    throw Error(kErrInvalidParam, "OpenAL", "A primary buffer must be asked for as one");
  context_->ThrowIfLost();
  return std::make_unique<OpenALPrimaryBuffer>(context_);
}

std::unique_ptr<SoundBuffer> OpenALSoundDevice::CreateSoundBufferFromFile(
    const std::string& path, const BufferDescription& desc) {
  if (desc.flags & kBufPrimary)
    throw Error(kErrInvalidParam, "OpenAL", "A sound file cannot fill the primary buffer: " + path);
  // OpenAL places only mono sound, so a positional buffer is mixed down.
  return MakeOpenALBuffer(context_, path, (desc.flags & kBufCtrl3D) != 0);
}

DeviceCaps OpenALSoundDevice::GetCaps() {
  DeviceCaps caps;
  // Tested before ThrowIfLost, so a loop that still asks after the context is closed gets default
  // capabilities.
  if (context_->closed()) return caps;
  // Every loop asks on every pass, so a lost output is noticed here even
  // while nothing starts or is waited for.
  context_->ThrowIfLost();
  // The voices that can be placed in 3D at the same time.
  caps.hardware3DBuffers = uint32_t(DeviceInteger(context_->device(), ALC_MONO_SOURCES));
  return caps;
}

OpenALOutputReport OpenALSoundDevice::Report() {
  OpenALOutputReport report;
  if (context_->closed()) return report;
  ALCdevice* device = context_->device();
  if (const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER)) report.deviceName = name;
  report.frequency = DeviceInteger(device, ALC_FREQUENCY);
  // The period is worked out from the refresh rate, and the test keeps a rate of 0 out of the
  // division. Both are whole numbers, so the result is approximate: at 44100 Hz a period of 1024
  // frames is a refresh of 43, which gives back 1025.
  if (const ALCint refresh = DeviceInteger(device, ALC_REFRESH); refresh > 0)
    report.periodFrames = report.frequency / refresh;
  // The entry point is looked up at run time, as it belongs to an extension; without it the
  // latency stays 0.
  if (!context_->loopback() && alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
    auto get64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    if (get64) {
      ALCint64SOFT clockAndLatency[2] = {0, 0};
      get64(device, ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, clockAndLatency);
      // The second value is the latency in nanoseconds: 12600000 becomes 12.6 ms.
      report.latencyMs = double(clockAndLatency[1]) / 1e6;
    }
  }
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
    report.hrtfStatus = DeviceInteger(device, ALC_HRTF_STATUS_SOFT);
    // Reads what the device is doing now, which may differ from what was asked for when the
    // context was created.
    report.hrtfEnabled = DeviceInteger(device, ALC_HRTF_SOFT) == ALC_TRUE;
    if (report.hrtfEnabled)
      if (const ALCchar* name = alcGetString(device, ALC_HRTF_SPECIFIER_SOFT)) report.hrtfName = name;
  }
  // Without the extension the status is still 0, which reads as "disabled".
  report.hrtfStatusText = HrtfStatusText(report.hrtfStatus);
  return report;
}

}  // namespace platform::openal
