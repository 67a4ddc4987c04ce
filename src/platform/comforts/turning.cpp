// Turning with the arrow keys or a pad's stick: a held arrow becomes mouse
// movement at its rate, slower with either Shift, the stick at the rate its
// push stands for; fed to the game through the mouse queue.
#include <algorithm>
#include <cmath>

#include "platform/comfort_platform.h"
#include "platform/comforts/comfort_devices.h"

namespace platform {

// Held arrows, or the pad's stick, become movement items at the rate they
// stand for; the part of a count not yet sent is carried to the next yield.
void ComfortPlatform::Turn() {
  const int direction = (Down(kKeyRight) ? 1 : 0) - (Down(kKeyLeft) ? 1 : 0);
  const uint32_t now = inner_.TickCount();
  if (direction == 0 && stickRate_ == 0.0) {
    turning_ = false;
    turnCarry_ = 0.0;
    return;
  }
  if (!turning_) {  // the turn starts now; the next yield sends its first counts
    turning_ = true;
    lastTurnTick_ = now;
    return;
  }
  const uint32_t elapsed = std::min<uint32_t>(now - lastTurnTick_, 250);
  lastTurnTick_ = now;
  const bool fine = Down(kKeyLeftShift) || Down(kKeyRightShift);
  const double arrowRate = fine ? kFineTurnDegreesPerSecond : kArrowTurnDegreesPerSecond;
  const double rate = direction != 0 ? direction * arrowRate : stickRate_;
  turnCarry_ += rate * elapsed / 1000.0 / kDegreesPerCount;
  const double whole = std::trunc(turnCarry_);
  if (whole == 0.0) return;
  turnCarry_ -= whole;
  mouse_->Inject({kMouseOffsetX, uint32_t(int32_t(whole))});
}

}  // namespace platform
