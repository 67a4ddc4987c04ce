// The shared input state: focus changes fan out to the mice, window-system
// items go to every acquired mouse, signalled events wait for the next yield.
#include "platform/sdl/input_hub.h"

#include <algorithm>

namespace platform::sdl {

void InputHub::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  // A copy: nothing here creates or destroys devices, but keep it obvious.
  const std::vector<HubMouse*> mice = mice_;
  for (HubMouse* mouse : mice) {
    if (focused) {
      mouse->FocusGained();
    } else {
      mouse->FocusLost();
    }
  }
  CaptureMayHaveChanged();
}

void InputHub::DeliverMouse(const MouseItem& item) {
  for (HubMouse* mouse : mice_) {
    if (mouse->Acquired()) mouse->Push(item);
  }
}

void InputHub::Signal(int32_t event) {
  if (event == 0) return;
  if (std::find(signalled_.begin(), signalled_.end(), event) == signalled_.end()) {
    signalled_.push_back(event);
  }
}

bool InputHub::TakeSignalled(int32_t& event) {
  if (signalled_.empty()) return false;
  event = signalled_.front();
  signalled_.pop_front();
  return true;
}

bool InputHub::CaptureWanted() const {
  if (!focused_) return false;
  return std::any_of(mice_.begin(), mice_.end(),
                     [](const HubMouse* m) { return m->Acquired() && m->Exclusive(); });
}

void InputHub::Unregister(HubMouse* mouse) {
  mice_.erase(std::remove(mice_.begin(), mice_.end(), mouse), mice_.end());
}

}  // namespace platform::sdl
