// The keyboard and mouse service as the game sees it: a 256-byte keyboard
// snapshot in the DirectInput key-code numbering (bit 7 = down), and a mouse
// whose items (offset, data) queue up to the buffer size and are announced by
// an event whose receiver runs on the main thread during a yield.
// Failing calls throw platform::Error; kErrNotAcquired and kErrInputLost are
// the two codes the game tells apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound.h"  // WindowHandle

namespace platform {

inline constexpr int32_t kFormatKeyboard = 1;
inline constexpr int32_t kFormatMouse = 2;

inline constexpr int32_t kCoopExclusive = 1;
inline constexpr int32_t kCoopNonExclusive = 2;
inline constexpr int32_t kCoopForeground = 4;
inline constexpr int32_t kCoopBackground = 8;

inline constexpr uint32_t kMouseOffsetX = 0;
inline constexpr uint32_t kMouseOffsetY = 4;
inline constexpr uint32_t kMouseOffsetButton0 = 12;
inline constexpr uint32_t kMouseButtonDown = 0x80;

struct MouseItem {
  uint32_t offset = 0;
  uint32_t data = 0;  // x/y: signed relative counts; button: bit 7 = pressed
  uint32_t timeStamp = 0;
  uint32_t sequence = 0;
  uint32_t appData = 0;
};

using KeyboardState = uint8_t[256];

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  virtual void SetCommonDataFormat(int32_t format) = 0;
  virtual void SetCooperativeLevel(WindowHandle window, int32_t flags) = 0;
  virtual void SetBufferSize(int32_t items) = 0;  // "DIPROP_BUFFERSIZE"
  virtual void SetEventNotification(int32_t eventHandle) = 0;
  virtual void Acquire() = 0;
  virtual void GetDeviceStateKeyboard(KeyboardState& state) = 0;
  // Removes and returns up to `capacity` queued items, oldest first.
  virtual int32_t GetDeviceData(MouseItem* items, int32_t capacity) = 0;
};

class InputService {
 public:
  virtual ~InputService() = default;
  // "GUID_SysKeyboard" or "guid_SysMouse".
  virtual std::unique_ptr<InputDevice> CreateDevice(const std::string& name) = 0;
};

}  // namespace platform
