// The loopback device: ALC_SOFT_loopback reached through alcGetProcAddress,
// float stereo output with the limiter off, every attribute passed.
#include "platform/openal/openal_loopback.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/error.h"

namespace platform::openal {
namespace {

// Renders the mixer's output into memory on request. Open checks that the extension's entry points
// exist and that the format is supported, creates a context, and hands device and context to an
// AlContext marked as loopback; Render then pulls frames from that device through the same
// function table.
struct LoopbackFunctions {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Filled once, on the first call. The pointers stay null without the extension; Open tests them,
// and Render relies on that test.
const LoopbackFunctions& Loopback() {
  static const LoopbackFunctions functions = [] {
    LoopbackFunctions f;
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      f.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      f.isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
          alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
      f.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    }
    return f;
  }();
  return functions;
}

[[noreturn]] void Fail(const std::string& why) { throw Error(kErrNoDriver, "OpenAL", why); }

}  // namespace

std::unique_ptr<OpenALLoopbackDevice> OpenALLoopbackDevice::Open(bool hrtf, int frequency) {
  const LoopbackFunctions& f = Loopback();
  if (!f.open || !f.isFormatSupported || !f.render) Fail("OpenAL loopback rendering is not available");
  ALCdevice* device = f.open(nullptr);
  if (!device) Fail("The OpenAL loopback device could not be opened");
  if (!f.isFormatSupported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    // Nothing owns the device until Adopt, so each failure before it closes the device by hand.
    alcCloseDevice(device);
    Fail("The OpenAL loopback device cannot render float stereo at " + std::to_string(frequency) + " Hz");
  }
  // Pairs of attribute and value, ended by a single 0.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, frequency,
                               ALC_HRTF_SOFT, hrtf ? ALC_TRUE : ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    Fail("The OpenAL loopback context could not be created");
  }
  return std::make_unique<OpenALLoopbackDevice>(AlContext::Adopt(device, context, true));
}

std::vector<float> OpenALLoopbackDevice::Render(int frames) {
  // Two floats per frame: 480 frames give 960 samples, and zero or a negative count gives an empty
  // vector.
  std::vector<float> samples(size_t(frames > 0 ? frames : 0) * 2);
  if (frames <= 0) return samples;
  context().ThrowIfLost();
  Loopback().render(context().device(), samples.data(), frames);
  return samples;
}

}  // namespace platform::openal
