// The buffered mouse: items queue up to the buffer size (later ones are
// dropped and counted) and are read oldest first. A foreground mouse is
// acquired only while the window has focus; losing focus reports the input
// lost once, then "not acquired" until the game acquires it again.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/input.h"
#include "platform/sdl/input_hub.h"

namespace platform::sdl {

class MouseDevice : public InputDevice, public HubMouse {
 public:
  explicit MouseDevice(InputHub& hub);
  ~MouseDevice() override;

  void SetCommonDataFormat(int32_t format) override {}
  void SetCooperativeLevel(WindowHandle window, int32_t flags) override { coop_ = flags; }
  void SetBufferSize(int32_t items) override;
  void SetEventNotification(int32_t eventHandle) override { event_ = eventHandle; }
  void Acquire() override;
  void GetDeviceStateKeyboard(KeyboardState& state) override;
  int32_t GetDeviceData(MouseItem* items, int32_t capacity) override;

  // From the hub.
  void Push(const MouseItem& item) override;
  void FocusLost() override;
  void FocusGained() override;

  bool Acquired() const override { return state_ == State::Acquired; }
  bool Exclusive() const override { return (coop_ & kCoopExclusive) != 0; }
  uint64_t Dropped() const { return dropped_; }
  size_t Queued() const { return queue_.size(); }

 private:
  enum class State { Unacquired, Acquired, Lost };
  bool Foreground() const { return (coop_ & kCoopBackground) == 0; }
  void SignalEvent();

  InputHub& hub_;
  int32_t coop_ = kCoopExclusive | kCoopForeground;
  size_t capacity_ = 0;
  int32_t event_ = 0;
  State state_ = State::Unacquired;
  std::deque<MouseItem> queue_;
  uint64_t dropped_ = 0;
  uint32_t sequence_ = 0;
};

}  // namespace platform::sdl
