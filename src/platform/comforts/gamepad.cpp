// The gamepad as a comfort: at each yield the pads' buttons become keys laid
// over the keyboard's (the comforts' own and the game's), and the stick's x
// axis a turning rate the arrows' path takes (turning.cpp).
#include "platform/comfort_platform.h"
#include "platform/comforts/comfort_devices.h"
#include "platform/pad_keys.h"

namespace platform {
namespace {

// The game's keyboard: the keys the pad holds are down in it as well.
class ComfortKeyboard : public InputDevice {
 public:
  ComfortKeyboard(ComfortPlatform& owner, std::unique_ptr<InputDevice> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {}
  void SetCommonDataFormat(int32_t format) override { inner_->SetCommonDataFormat(format); }
  void SetCooperativeLevel(WindowHandle window, int32_t flags) override {
    inner_->SetCooperativeLevel(window, flags);
  }
  void SetBufferSize(int32_t items) override { inner_->SetBufferSize(items); }
  void SetEventNotification(int32_t eventHandle) override { inner_->SetEventNotification(eventHandle); }
  void Acquire() override { inner_->Acquire(); }
  void GetDeviceStateKeyboard(KeyboardState& state) override {
    inner_->GetDeviceStateKeyboard(state);
    if (!*alive_) return;
    const uint8_t* pad = owner_.padKeys();
    for (int key = 0; key < 256; ++key) state[key] |= pad[key];
  }
  int32_t GetDeviceData(MouseItem* items, int32_t capacity) override { return inner_->GetDeviceData(items, capacity); }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<InputDevice> inner_;
};

}  // namespace

std::unique_ptr<InputDevice> WithPadKeys(ComfortPlatform& owner, std::unique_ptr<InputDevice> keyboard) {
  return std::make_unique<ComfortKeyboard>(owner, std::move(keyboard));
}

// The pads plugged in, as the keys they hold and the stick's turning rate;
// nothing at all without a pad.
void ComfortPlatform::ReadPad() {
  GamepadState pad;
  if (!inner_.ReadGamepad(pad)) pad = GamepadState{};
  PadKeys(pad, padKeys_);
  stickRate_ = StickTurnRate(pad, kArrowTurnDegreesPerSecond);
}

}  // namespace platform
