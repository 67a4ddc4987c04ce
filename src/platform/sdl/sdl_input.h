// The input service on SDL: the keyboard snapshot from SDL's key state, the
// mouse devices of mouse_device.h, and SDL's mouse events as mouse items.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/sdl/input_hub.h"

namespace platform::sdl {

class SdlInputService : public InputService {
 public:
  explicit SdlInputService(InputHub& hub) : hub_(hub) {}
  std::unique_ptr<InputDevice> CreateDevice(const std::string& name) override;

 private:
  InputHub& hub_;
};

// The items one SDL event makes (none for events that are not the mouse's).
// Offsets: 0 x, 4 y, 8 wheel, 12 + n button n (left, right, middle).
std::vector<MouseItem> MouseItemsFromEvent(const SDL_Event& event);

}  // namespace platform::sdl
