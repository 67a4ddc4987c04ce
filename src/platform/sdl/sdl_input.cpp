// The keyboard device and the input service; SDL mouse events as items.
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/mouse_device.h"

namespace platform::sdl {
namespace {

// Keys and mouse reach the game by different routes. The keyboard is polled: each request copies
// SDL's current key state. The mouse is driven by events: MouseItemsFromEvent turns one SDL event
// into items, which the hub passes to the acquired mice made by CreateDevice. Devices keep a
// reference to the service's hub, so it must outlive them.
constexpr uint32_t kMouseOffsetWheel = 8;
constexpr int32_t kWheelDetent = 120;

// The keyboard never loses its acquisition; while the window lacks the focus
// it simply reports every key up.
class KeyboardDevice : public InputDevice {
 public:
  explicit KeyboardDevice(InputHub& hub) : hub_(hub) {}
  void SetCommonDataFormat(int32_t) override {}
  void SetCooperativeLevel(WindowHandle, int32_t) override {}
  void SetBufferSize(int32_t) override {}
  void SetEventNotification(int32_t) override {}
  // Unlike a foreground mouse, the keyboard can be acquired before the window has focus.
  void Acquire() override { acquired_ = true; }
  void GetDeviceStateKeyboard(KeyboardState& state) override {
    if (!acquired_) throw Error(kErrNotAcquired, "Keyboard", "The keyboard is not acquired");
    if (!hub_.Focused()) {
      // Clearing the whole snapshot keeps a key held during a focus change from seeming stuck
      // down.
      std::fill(std::begin(state), std::end(state), uint8_t(0));
      return;
    }
    int count = 0;
    // The array belongs to SDL and must not be freed; it is as fresh as the last event pump.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    FillKeyboardState(keys, count, state);
  }
  int32_t GetDeviceData(MouseItem*, int32_t) override {
    throw Error(kErrInvalidParam, "Keyboard", "The keyboard delivers no buffered data");
  }

 private:
  InputHub& hub_;
  bool acquired_ = false;
};

MouseItem Item(uint32_t offset, int32_t data, uint32_t timeStamp) {
  MouseItem item;
  item.offset = offset;
  // Negative movement wraps into the unsigned field: -3 is stored as 4294967293, and converting
  // back to int32_t restores it. The sequence number is left for MouseDevice::Push to set.
  item.data = uint32_t(data);
  item.timeStamp = timeStamp;
  return item;
}

}  // namespace

std::unique_ptr<InputDevice> SdlInputService::CreateDevice(const std::string& name) {
  // The match is exact, including the differing case of the two prefixes.
  if (name == "GUID_SysKeyboard") return std::make_unique<KeyboardDevice>(hub_);
  if (name == "guid_SysMouse") return std::make_unique<MouseDevice>(hub_);
  throw Error(kErrInvalidParam, "Input", "There is no input device named " + name);
}

std::vector<MouseItem> MouseItemsFromEvent(const SDL_Event& event) {
  std::vector<MouseItem> items;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches; those are left out here and below.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // A diagonal move becomes two items, x first, sharing one timestamp; an axis that did not
      // move makes none.
      if (event.motion.xrel != 0) items.push_back(Item(kMouseOffsetX, event.motion.xrel, event.motion.timestamp));
      if (event.motion.yrel != 0) items.push_back(Item(kMouseOffsetY, event.motion.yrel, event.motion.timestamp));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers the middle button before the right, so the game's order needs this mapping.
      // Further buttons stay at -1 and make no item.
      int index = -1;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: index = 0; break;
        case SDL_BUTTON_RIGHT: index = 1; break;
        case SDL_BUTTON_MIDDLE: index = 2; break;
        default: break;
      }
      if (index < 0) break;
      const int32_t data = event.type == SDL_MOUSEBUTTONDOWN ? int32_t(kMouseButtonDown) : 0;
      items.push_back(Item(kMouseOffsetButton0 + uint32_t(index), data, event.button.timestamp));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0) break;
      // A flipped wheel reports reversed values, so the sign is turned back: y = -2 flipped gives
      // -1 * -2 * 120 = 240.
      const int32_t sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
      items.push_back(Item(kMouseOffsetWheel, sign * event.wheel.y * kWheelDetent, event.wheel.timestamp));
      break;
    }
    default:
      break;
  }
  return items;
}

}  // namespace platform::sdl
