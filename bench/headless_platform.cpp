// The benchmarks' headless platform: real sound, null window and input.
#include "headless_platform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/openal/openal_device.h"

namespace {

class NullWindow : public platform::Window {
 public:
  platform::WindowHandle Handle() override { return 1; }
  void Show() override {}
  void SetOuterSize(int, int) override {}
  void SetText(platform::ControlId, std::string_view) override {}
  void SetLeft(platform::ControlId, int) override {}
  void SetTop(platform::ControlId, int) override {}
  void BringToFront(platform::ControlId) override {}
  void SetVisible(platform::ControlId, bool) override {}
};

// A keyboard with no key down and a mouse that never moves.
class NullInputDevice : public platform::InputDevice {
 public:
  void SetCommonDataFormat(int32_t) override {}
  void SetCooperativeLevel(platform::WindowHandle, int32_t) override {}
  void SetBufferSize(int32_t) override {}
  void SetEventNotification(int32_t) override {}
  void Acquire() override {}
  void GetDeviceStateKeyboard(platform::KeyboardState& state) override {
    std::memset(state, 0, sizeof(platform::KeyboardState));
  }
  int32_t GetDeviceData(platform::MouseItem*, int32_t) override { return 0; }
};

class NullInputService : public platform::InputService {
 public:
  std::unique_ptr<platform::InputDevice> CreateDevice(const std::string&) override {
    return std::make_unique<NullInputDevice>();
  }
};

const auto processStart = std::chrono::steady_clock::now();

}  // namespace

HeadlessPlatform::HeadlessPlatform(std::string folder) : folder_(std::move(folder)) {}
HeadlessPlatform::~HeadlessPlatform() = default;

std::unique_ptr<platform::SoundDevice> HeadlessPlatform::CreateSoundDevice() {
  return OpenDefaultOpenALDevice();
}

std::unique_ptr<platform::InputService> HeadlessPlatform::CreateInputService() {
  return std::make_unique<NullInputService>();
}

int32_t HeadlessPlatform::CreateEvent(platform::EventReceiver) { return 1; }

platform::Window& HeadlessPlatform::CreateMainWindow(const platform::WindowLayout&) {
  if (!window_) window_ = std::make_unique<NullWindow>();
  return *window_;
}

void HeadlessPlatform::DoEvents() {
  if (onYield) onYield();
}

void HeadlessPlatform::MessageBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void HeadlessPlatform::EndProgram(int status) {
  try {
    ShutdownOpenAL();
  } catch (...) {
  }
  std::fflush(nullptr);
  _exit(status);
}

uint32_t HeadlessPlatform::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - processStart);
  return uint32_t(ms.count());
}

double HeadlessPlatform::SecondsSinceMidnight() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string OwnFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, size_t(n));
  return exe.substr(0, exe.rfind('/'));
}
