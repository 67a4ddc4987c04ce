// The null window and input devices: every call accepted, nothing ever happens.
#include "platform/null/null_devices.h"

#include <cstring>

namespace platform::null {

void NullInputDevice::GetDeviceStateKeyboard(KeyboardState& state) {
  std::memset(state, 0, sizeof(KeyboardState));
}

std::unique_ptr<InputDevice> NullInputService::CreateDevice(const std::string&) {
  return std::make_unique<NullInputDevice>();
}

}  // namespace platform::null
