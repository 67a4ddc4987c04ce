// The platform interface with nothing behind it: a window that shows nothing,
// a keyboard with no key down, a mouse that never moves. For the benchmarks
// and any headless run that needs the game's window and input but no person.
#pragma once

#include <memory>
#include <string>

#include "platform/input.h"
#include "platform/window.h"

namespace platform::null {

class NullWindow : public Window {
 public:
  WindowHandle Handle() override { return 1; }
  void Show() override {}
  void SetOuterSize(int, int) override {}
  void SetText(ControlId, std::string_view) override {}
  void SetLeft(ControlId, int) override {}
  void SetTop(ControlId, int) override {}
  void BringToFront(ControlId) override {}
  void SetVisible(ControlId, bool) override {}
};

class NullInputDevice : public InputDevice {
 public:
  void SetCommonDataFormat(int32_t) override {}
  void SetCooperativeLevel(WindowHandle, int32_t) override {}
  void SetBufferSize(int32_t) override {}
  void SetEventNotification(int32_t) override {}
  void Acquire() override {}
  void GetDeviceStateKeyboard(KeyboardState& state) override;
  int32_t GetDeviceData(MouseItem*, int32_t) override { return 0; }
};

class NullInputService : public InputService {
 public:
  std::unique_ptr<InputDevice> CreateDevice(const std::string&) override;
};

}  // namespace platform::null
