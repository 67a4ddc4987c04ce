// The gamepad's table: each button or axis and the keys it holds.
#include "platform/pad_keys.h"

#include <algorithm>
#include <cstdlib>

#include "platform/key_codes.h"

namespace platform {
namespace {

struct ButtonKeys {
  uint32_t button;
  int key, alsoKey;  // alsoKey 0: one key only
};

// The south button is the pad's Return and its Space: it confirms in the
// menu and fires in a level, where each of them alone does nothing else.
constexpr ButtonKeys kButtonKeys[] = {
    {kPadSouth, kKeySpace, kKeyReturn},
    {kPadWest, kKeyR, 0},
    {kPadEast, kKeyE, 0},
    {kPadNorth, kKeyC, 0},
    {kPadRightShoulder, kKeyW, 0},
    {kPadLeftShoulder, kKeyS, 0},
    {kPadBack, kKeyEscape, 0},
    {kPadStart, kKeyP, 0},
    {kPadGuide, kKeyF1, 0},
    {kPadRightStick, kKeyF1, 0},
    {kPadLeftStick, kKeyLeftShift, 0},
    {kPadUp, kKeyUp, 0},
    {kPadDown, kKeyDown, 0},
    {kPadLeft, kKeyLeft, 0},
    {kPadRight, kKeyRight, 0},
};

constexpr uint8_t kDown = 0x80;

}  // namespace

void PadKeys(const GamepadState& pad, uint8_t keys[256]) {
  std::fill(keys, keys + 256, uint8_t(0));
  if (!pad.connected) return;
  for (const ButtonKeys& b : kButtonKeys)
    if (pad.Down(b.button)) {
      keys[b.key] = kDown;
      if (b.alsoKey) keys[b.alsoKey] = kDown;
    }
  if (pad.rightTrigger >= kPressedAt) keys[kKeySpace] = kDown;  // fire
  if (pad.leftTrigger >= kPressedAt) keys[kKeyLeftControl] = keys[kKeyS] = kDown;  // turn about
  if (pad.leftY <= -kPressedAt) keys[kKeyW] = kDown;  // pushed away: forward
  if (pad.leftY >= kPressedAt) keys[kKeyS] = kDown;
}

double StickTurnRate(const GamepadState& pad, double fullRate) {
  if (!pad.connected) return 0.0;
  const int32_t x = std::clamp(pad.leftX, -kPadAxisFull, kPadAxisFull);
  const int32_t beyond = std::abs(x) - kStickDeadZone;
  if (beyond <= 0) return 0.0;
  const double share = double(beyond) / double(kPadAxisFull - kStickDeadZone);
  return (x < 0 ? -1.0 : 1.0) * share * fullRate;
}

}  // namespace platform
