// The keyboard and mouse devices: creation, the per-pass keyboard poll with
// its latches, and the quiet repairs after a device loss.
#include "input/input_devices.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/error.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr const char* kKeyboardName = "GUID_SysKeyboard";
constexpr const char* kMouseName = "guid_SysMouse";
constexpr int32_t kKeyboardCoopAtStart = platform::kCoopNonExclusive | platform::kCoopBackground;  // 10
constexpr int32_t kKeyboardCoopAfterLoss = platform::kCoopNonExclusive | platform::kCoopForeground;  // 6
constexpr int32_t kMouseCoop = platform::kCoopExclusive | platform::kCoopForeground;  // 5
constexpr int32_t kMouseBufferItems = 10;

// Kept for the rest of the run; each InitInput replaces them.
std::unique_ptr<platform::InputService> inputService;
std::unique_ptr<platform::InputDevice> keyboard;
std::unique_ptr<platform::InputDevice> mouse;
int32_t mouseEvent = 0;

bool IsDeviceLoss(int32_t code) {
  return code == platform::kErrNotAcquired || code == platform::kErrInputLost;
}

}  // namespace

void InitInput(MouseHandler onMouse) {
  platform::Platform& sys = platform::Current();
  const platform::WindowHandle window = frmQuillmarsh::Handle();

  // Everything is built aside first: a failure leaves the previous devices in
  // place and travels to the caller.
  auto service = sys.CreateInputService();

  auto newKeyboard = service->CreateDevice(kKeyboardName);
  newKeyboard->SetCommonDataFormat(platform::kFormatKeyboard);
  newKeyboard->SetCooperativeLevel(window, kKeyboardCoopAtStart);
  newKeyboard->Acquire();

  auto newMouse = service->CreateDevice(kMouseName);
  newMouse->SetCommonDataFormat(platform::kFormatMouse);
  newMouse->SetCooperativeLevel(window, kMouseCoop);
  newMouse->SetBufferSize(kMouseBufferItems);

  const int32_t event = sys.CreateEvent([onMouse](int32_t eventId) { onMouse(eventId); });
  newMouse->SetEventNotification(event);

  // The handler reads the mouse only at its start and never touches the
  // device after dispatching, so replacing it here is safe even when this
  // runs from inside a shot.
  inputService = std::move(service);
  keyboard = std::move(newKeyboard);
  mouse = std::move(newMouse);
  mouseEvent = event;

  AcquireMouse();
}

void PollKeyboard() {
  platform::KeyboardState fresh;
  try {
    if (!keyboard) throw platform::Error(platform::kErrNotAcquired, "Keyboard", "No keyboard device");
    keyboard->GetDeviceStateKeyboard(fresh);
  } catch (const platform::Error& e) {
    // The previous snapshot stays in use and no latch is released this pass.
    if (IsDeviceLoss(e.code())) ResetKeyboard();
    return;
  }
  std::copy(std::begin(fresh), std::end(fresh), std::begin(KeyState));
  for (int k = 0; k < 256; ++k)
    if (KeyLatch[k] != kFalse && (KeyState[k] & 0x80) == 0) KeyLatch[k] = kFalse;
}

void ResetKeyboard() {
  try {
    inputService = platform::Current().CreateInputService();
    auto newKeyboard = inputService->CreateDevice(kKeyboardName);
    newKeyboard->SetCommonDataFormat(platform::kFormatKeyboard);
    newKeyboard->SetCooperativeLevel(frmQuillmarsh::Handle(), kKeyboardCoopAfterLoss);
    keyboard = std::move(newKeyboard);
    keyboard->Acquire();
  } catch (const std::exception&) {
    // Quiet: the next poll finds the loss again and tries once more.
  }
}

void AcquireMouse() {
  if (!mouse) return;
  try {
    mouse->Acquire();
  } catch (const std::exception&) {
    // Without focus the mouse cannot be had; the next level start tries again.
  }
}

platform::InputDevice* MouseDevice() { return mouse.get(); }
