// The benchmarks' headless platform: real sound, the null window and input.
#include "headless_platform.h"

#include <chrono>
#include <cstdio>

#include "platform/null/null_devices.h"
#include "platform/openal/openal_device.h"

namespace {

// Set during static initialisation, so ticks count from before main.
const auto processStart = std::chrono::steady_clock::now();

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::string folder) : folder_(std::move(folder)) {}
HeadlessPlatform::~HeadlessPlatform() = default;

std::unique_ptr<platform::SoundDevice> HeadlessPlatform::CreateSoundDevice() {
  return OpenDefaultOpenALDevice();
}

std::unique_ptr<platform::InputService> HeadlessPlatform::CreateInputService() {
  return std::make_unique<platform::null::NullInputService>();
}

// The receiver is dropped, so no event calls back into the game; every call returns the same id.
int32_t HeadlessPlatform::CreateEvent(platform::EventReceiver) { return 1; }

platform::Window& HeadlessPlatform::CreateMainWindow(const platform::WindowLayout&) {
  // Later calls get the same window whatever their layout; the platform owns it.
  if (!window_) window_ = std::make_unique<platform::null::NullWindow>();
  return *window_;
}

void HeadlessPlatform::DoEvents() {
  // Calling an empty std::function throws, so an unset hook is skipped.
  if (onYield) onYield();
}

void HeadlessPlatform::MessageBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void HeadlessPlatform::EndProgram(int status) {
  // An exception from the shutdown must not keep the process from ending with its status.
  try {
    ShutdownOpenAL();
  } catch (...) {
  }
  // _exit doesn't flush stdio, so buffered results would be lost without this.
  std::fflush(nullptr);
  _exit(status);
}

uint32_t HeadlessPlatform::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - processStart);
  // Wraps to 0 after 2^32 ms, about 49.7 days.
  return uint32_t(ms.count());
}

double HeadlessPlatform::SecondsSinceMidnight() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

