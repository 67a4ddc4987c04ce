// A gamepad as the comforts read it: the left stick, the triggers and the
// buttons of whatever pads are plugged in, taken together (a button is down
// when it is down on any pad), in the layout of SDL's game controllers.
#pragma once

#include <cstdint>

namespace platform {

enum PadButton : uint32_t {
  kPadSouth = 1u << 0,  // A on an Xbox pad, the cross on a PlayStation one
  kPadEast = 1u << 1,
  kPadWest = 1u << 2,
  kPadNorth = 1u << 3,
  kPadBack = 1u << 4,
  kPadGuide = 1u << 5,
  kPadStart = 1u << 6,
  kPadLeftStick = 1u << 7,   // the stick pressed in
  kPadRightStick = 1u << 8,
  kPadLeftShoulder = 1u << 9,
  kPadRightShoulder = 1u << 10,
  kPadUp = 1u << 11,  // the d-pad
  kPadDown = 1u << 12,
  kPadLeft = 1u << 13,
  kPadRight = 1u << 14,
};

inline constexpr int32_t kPadAxisFull = 32767;

struct GamepadState {
  bool connected = false;      // some pad is plugged in
  int32_t leftX = 0, leftY = 0;  // -32768 .. 32767; y grows downwards (towards the player)
  int32_t leftTrigger = 0, rightTrigger = 0;  // 0 .. 32767
  uint32_t buttons = 0;        // PadButton bits
  bool Down(uint32_t button) const { return (buttons & button) != 0; }
};

}  // namespace platform
