// A platform for in-process benchmarks: the real OpenAL Soft output, no
// window and no input devices, ticks from steady_clock, and a yield that
// returns at once after calling the benchmark's hook.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

class HeadlessPlatform : public platform::Platform {
 public:
  // `folder` is where the sound pack lives (the game's ExecutableFolder).
  explicit HeadlessPlatform(std::string folder);
  ~HeadlessPlatform() override;

  // Runs at the start of every DoEvents.
  std::function<void()> onYield;

  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override;
  std::unique_ptr<platform::InputService> CreateInputService() override;
  int32_t CreateEvent(platform::EventReceiver receiver) override;
  platform::Window& CreateMainWindow(const platform::WindowLayout& layout) override;
  void DoEvents() override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  [[noreturn]] void EndProgram(int status) override;
  uint32_t TickCount() override;
  double SecondsSinceMidnight() override;
  std::string ExecutableFolder() override { return folder_; }

 private:
  std::string folder_;
  std::unique_ptr<platform::Window> window_;
};
