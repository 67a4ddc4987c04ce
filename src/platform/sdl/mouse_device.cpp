// The buffered mouse and its acquisition rules.
#include "platform/sdl/mouse_device.h"

#include "platform/error.h"

namespace platform::sdl {

// Window-system items enter through Push, wait in queue_ and leave when the game calls
// GetDeviceData, with state_ deciding whether either end works. The hub keeps a bare pointer to
// the device from construction to destruction, so the hub must outlive it. Until SetBufferSize
// gives a positive size, capacity_ is zero and Push drops every item.
MouseDevice::MouseDevice(InputHub& hub) : hub_(hub) { hub_.Register(this); }

MouseDevice::~MouseDevice() {
  // Unregistering first keeps this mouse out of the count when the capture callback asks the hub
  // again.
  hub_.Unregister(this);
  if (state_ == State::Acquired) hub_.CaptureMayHaveChanged();
}

void MouseDevice::SetBufferSize(int32_t items) {
  if (items < 0) throw Error(kErrInvalidParam, "Mouse", "The buffer size cannot be negative");
  // Shrinking discards the newest items without adding to dropped_: five queued and a new size of
  // three keeps the oldest three.
  capacity_ = size_t(items);
  while (queue_.size() > capacity_) queue_.pop_back();
}

void MouseDevice::Acquire() {
  if (Foreground() && !hub_.Focused()) {
    throw Error(kErrNotAcquired, "Mouse", "The window does not have the focus");
  }
  if (state_ != State::Acquired) {
    state_ = State::Acquired;
    hub_.CaptureMayHaveChanged();
  }
}

void MouseDevice::GetDeviceStateKeyboard(KeyboardState&) {
  throw Error(kErrInvalidParam, "Mouse", "The mouse has no keyboard state");
}

int32_t MouseDevice::GetDeviceData(MouseItem* items, int32_t capacity) {
  switch (state_) {
    case State::Lost:
      state_ = State::Unacquired;
      throw Error(kErrInputLost, "Mouse", "The mouse was lost to another window");
    case State::Unacquired:
      throw Error(kErrNotAcquired, "Mouse", "The mouse is not acquired");
    case State::Acquired:
      break;
  }
  int32_t n = 0;
  while (n < capacity && !queue_.empty()) {
    items[n++] = queue_.front();
    queue_.pop_front();
  }
  return n;
}

void MouseDevice::Push(const MouseItem& item) {
  if (state_ != State::Acquired) return;
  if (queue_.size() >= capacity_) {
    ++dropped_;
    return;
  }
  MouseItem queued = item;
  // Only queued items are numbered, so a dropped one leaves no gap.
  queued.sequence = ++sequence_;
  queue_.push_back(queued);
  SignalEvent();
}

void MouseDevice::FocusLost() {
  if (state_ != State::Acquired || !Foreground()) return;
  // No capture call is needed here, because the hub's SetFocus makes it after telling all mice.
  state_ = State::Lost;
  queue_.clear();  // what was buffered belongs to the lost session
  SignalEvent();   // the handler learns of the loss at once
}

void MouseDevice::FocusGained() {
  // The handler answers "not acquired" by acquiring, which now succeeds.
  if (state_ != State::Acquired) SignalEvent();
}

void MouseDevice::SignalEvent() { hub_.Signal(event_); }

}  // namespace platform::sdl
