// What a gamepad does, as the keys and the turning it stands for: one table
// (pad_keys.cpp, the README's controls table says the same). The comforts
// lay these keys over the keyboard's, so the pad goes through the very paths
// the keys do; the left stick's x axis turns like the arrow keys, at a rate
// that follows how far it is pushed.
#pragma once

#include <cstdint>

#include "platform/gamepad.h"

namespace platform {

// The stick's dead zone and the points at which a trigger or the stick's y
// axis counts as a key held.
inline constexpr int32_t kStickDeadZone = 8000;
inline constexpr int32_t kPressedAt = kPadAxisFull / 2;

// Sets bit 7 in `keys` for every key the pad holds (and clears the rest).
void PadKeys(const GamepadState& pad, uint8_t keys[256]);

// Degrees a second the stick turns (right positive): 0 within the dead zone,
// then in proportion up to `fullRate` at the stop.
double StickTurnRate(const GamepadState& pad, double fullRate);

}  // namespace platform
