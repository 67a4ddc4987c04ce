// The comforts' wrapped devices, shared by the files of the comforts'
// platform: a sound buffer that takes the player's volume on top of the
// game's and can be held at a pause, and a mouse whose queue also carries the
// items the arrow keys and Space make.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>

#include "platform/comfort_platform.h"
#include "platform/error.h"

namespace platform {

class ComfortBuffer : public SoundBuffer {
 public:
  ComfortBuffer(ComfortPlatform& owner, std::unique_ptr<SoundBuffer> inner, bool music)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)), music_(music) {
    owner_.Register(this);
    if (owner_.Scaled(0, music_) != 0) inner_->SetVolume(owner_.Scaled(0, music_));
  }
  ~ComfortBuffer() override {
    if (*alive_) owner_.Unregister(this);
  }

  void Play(int32_t flags) override { inner_->Play(flags); }
  void Stop() override { inner_->Stop(); }
  void SetCurrentPosition(int32_t position) override { inner_->SetCurrentPosition(position); }
  void SetVolume(int32_t hundredthsDb) override {
    inner_->SetVolume(*alive_ ? owner_.Scaled(hundredthsDb, music_) : hundredthsDb);
    volume_ = hundredthsDb;
  }
  int32_t GetVolume() override { return volume_; }
  int32_t GetStatus() override { return inner_->GetStatus(); }
  Sound3DControl& Get3DControl() override { return inner_->Get3DControl(); }

  void Reapply() { inner_->SetVolume(owner_.Scaled(volume_, music_)); }
  SoundBuffer& inner() { return *inner_; }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<SoundBuffer> inner_;
  bool music_;
  int32_t volume_ = 0;  // as the game set it
};

class ComfortMouse : public InputDevice {
 public:
  ComfortMouse(ComfortPlatform& owner, std::unique_ptr<InputDevice> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {
    owner_.SetMouse(this);
  }
  ~ComfortMouse() override {
    if (*alive_) owner_.ForgetMouse(this);
  }

  void SetCommonDataFormat(int32_t format) override { inner_->SetCommonDataFormat(format); }
  void SetCooperativeLevel(WindowHandle window, int32_t flags) override {
    inner_->SetCooperativeLevel(window, flags);
  }
  void SetBufferSize(int32_t items) override {
    inner_->SetBufferSize(items);
    capacity_ = size_t(std::max(items, 1));
  }
  void SetEventNotification(int32_t eventHandle) override {
    inner_->SetEventNotification(eventHandle);
    event_ = eventHandle;
  }
  void Acquire() override { inner_->Acquire(); }
  void GetDeviceStateKeyboard(KeyboardState& state) override { inner_->GetDeviceStateKeyboard(state); }

  // The device's own items first, then the keys' items, oldest first.
  int32_t GetDeviceData(MouseItem* items, int32_t capacity) override {
    int32_t n = inner_->GetDeviceData(items, capacity);
    while (n < capacity && !injected_.empty()) {
      items[n++] = injected_.front();
      injected_.pop_front();
    }
    return n;
  }

  // Queues an item as the device would; a full queue adds a movement to its
  // newest movement, so no count is lost.
  void Inject(const MouseItem& item) {
    if (injected_.size() >= capacity_ && item.offset == kMouseOffsetX) {
      for (auto it = injected_.rbegin(); it != injected_.rend(); ++it)
        if (it->offset == kMouseOffsetX) {
          it->data = uint32_t(int32_t(it->data) + int32_t(item.data));
          return;
        }
    }
    injected_.push_back(item);
  }
  bool HasInjected() const { return !injected_.empty(); }
  int32_t event() const { return event_; }

  // While paused the game reads nothing: what arrives is thrown away.
  void Discard() {
    injected_.clear();
    MouseItem scratch[16];
    try {
      while (inner_->GetDeviceData(scratch, 16) > 0) {
      }
    } catch (const Error&) {
    }
  }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<InputDevice> inner_;
  std::deque<MouseItem> injected_;
  size_t capacity_ = 10;
  int32_t event_ = 0;
};

// The game's keyboard with the keys the pads hold laid over it (gamepad.cpp).
std::unique_ptr<InputDevice> WithPadKeys(ComfortPlatform& owner, std::unique_ptr<InputDevice> keyboard);

}  // namespace platform
