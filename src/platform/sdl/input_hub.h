// What the SDL platform and its input devices share, kept free of SDL so the
// acquisition rules and the mouse buffer can be tested without a display:
// the window's focus, the live mouse devices, and the events signalled since
// the last yield.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/input.h"

namespace platform::sdl {

// What the hub asks of a mouse it fans input out to (MouseDevice is the one
// kind), so the hub needs nothing of the device's own header.
class HubMouse {
 public:
  virtual void Push(const MouseItem& item) = 0;
  virtual void FocusLost() = 0;
  virtual void FocusGained() = 0;
  virtual bool Acquired() const = 0;
  virtual bool Exclusive() const = 0;

 protected:
  ~HubMouse() = default;
};

class InputHub {
 public:
  bool Focused() const { return focused_; }
  // Focus loss takes foreground mice away; a regained focus signals every
  // mouse that is not acquired, so the game's handler re-acquires it.
  void SetFocus(bool focused);

  // A mouse item from the window system, for every acquired mouse.
  void DeliverMouse(const MouseItem& item);

  // Events with news for their receivers, oldest first, each at most once.
  void Signal(int32_t event);
  bool TakeSignalled(int32_t& event);  // false when none is waiting

  // True while some mouse holds the pointer exclusively (relative mode).
  bool CaptureWanted() const;
  // Called whenever CaptureWanted() may have changed.
  std::function<void()> onCaptureChanged;
  void CaptureMayHaveChanged() {
    if (onCaptureChanged) onCaptureChanged();
  }

  void Register(HubMouse* mouse) { mice_.push_back(mouse); }
  void Unregister(HubMouse* mouse);

 private:
  bool focused_ = false;
  std::vector<HubMouse*> mice_;
  std::deque<int32_t> signalled_;
};

}  // namespace platform::sdl
