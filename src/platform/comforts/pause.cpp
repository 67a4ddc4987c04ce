// The pause: the game held inside one yield, its clock stopped and its
// sounds paused where they were, until P or Escape.
#include <utility>
#include <vector>

#include "platform/comfort_platform.h"
#include "platform/comforts/comfort_devices.h"

namespace platform {

// Holds the game inside this yield: its clock stops, what played is paused
// where it was, and only P, Escape or closing the window (which the inner
// yield handles) end the pause.
void ComfortPlatform::Pause() {
  const uint32_t pausedAt = inner_.TickCount();
  std::vector<std::pair<ComfortBuffer*, int32_t>> held;
  for (ComfortBuffer* buffer : buffers_) {
    try {
      const int32_t status = buffer->inner().GetStatus();
      if (!(status & kStatusPlaying)) continue;
      buffer->inner().Stop();
      held.emplace_back(buffer, (status & kStatusLooping) ? kPlayLooping : kPlayOnce);
    } catch (const Error&) {
      // a lost device: the game's own next status read tells the player
    }
  }
  paused_ = true;
  struct Resume {
    ComfortPlatform& p;
    uint32_t pausedAt;
    ~Resume() {
      p.paused_ = false;
      p.frozenMs_ += p.inner_.TickCount() - pausedAt;
      p.turning_ = false;
      if (p.mouse_) p.mouse_->Discard();
    }
  } resume{*this, pausedAt};
  for (;;) {
    inner_.DoEvents();
    if (!ReadKeys()) continue;
    if (Pressed(kKeyP) || Down(kKeyEscape)) break;
  }
  for (auto& [buffer, flags] : held) {
    if (!buffers_.count(buffer)) continue;
    try {
      buffer->inner().Play(flags);
    } catch (const Error&) {
    }
  }
}

}  // namespace platform
