// The mouse notification handler: horizontal movement turns the player
// (0.25 degree per count), the left button fires. Also the heading derived
// from the mouse and the turn-about.
#include "input/mouse_handler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/placement.h"
#include "game/firing.h"
#include "input/input_devices.h"
#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr int32_t kMouseReadItems = 10;
constexpr float kDegreesPerCount = 0.25f;
constexpr float kCursorOrigin = 4400.0f;  // twips; the cursor mark runs along RawAngle

// Brings a heading back into [0, 360) after a turn across the seam.
float WrapHeading(float angle) {
  angle = std::fmod(angle, 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  if (angle >= 360.0f) angle = 0.0f;  // a tiny negative plus 360 can round up to 360
  return angle;
}

void TurnByCounts(int32_t counts) {
  const float previous = RawAngle;
  UpdatePlayerAngle();  // the facing as it stood before this item
  const float turned = RawAngle + static_cast<float>(counts) * kDegreesPerCount;
  // The change is taken before wrapping, so a turn across 0/360 rotates the
  // facing by the same small amount the heading moved.
  const float d = turned - previous;
  RawAngle = WrapHeading(turned);
  frmQuillmarsh::SetLeft(frmQuillmarsh::shpCursor, RawAngle + kCursorOrigin);
  RotateFacing(d);
  UpdateListenerOrientation();
  PlaceMusic(PlayerAngle);
  PlaceLocator();
}

}  // namespace

void DirectXEvent8_DXCallback(int32_t /*eventId: there is only one event*/) {
  platform::InputDevice* mouse = MouseDevice();
  if (!mouse) return;
  platform::MouseItem items[kMouseReadItems];
  int32_t count = 0;
  try {
    count = mouse->GetDeviceData(items, kMouseReadItems);
  } catch (const platform::Error& e) {
    if (e.code() == platform::kErrNotAcquired || e.code() == platform::kErrInputLost) AcquireMouse();
    return;
  }
  count = std::clamp<int32_t>(count, 0, kMouseReadItems);

  // From here on only the copied items and global state are used: a shot may
  // start a new level and replace the mouse device underneath us.
  for (int16_t i = 0; i < count; ++i) {
    const platform::MouseItem& item = items[i];
    if (LevelActive == kFalse) continue;
    if (item.offset == platform::kMouseOffsetX) {
      TurnByCounts(static_cast<int32_t>(item.data));
    } else if (item.offset == platform::kMouseOffsetButton0) {
      if (item.data & platform::kMouseButtonDown) FireWeapon();
    }
  }
}

void UpdatePlayerAngle() {
  const float a = std::fabs(RawAngle);
  PlayerAngle = a >= 90.0f ? a - 90.0f : a + 270.0f;
}

// The half turn is carried into RawAngle too: the next mouse item derives the
// heading from RawAngle, and without it the aim would swing back to the old
// direction while the facing (walking, listening) kept the half turn.
// The ears turn with it at once, or the music placed behind would be heard in
// front until the mouse moved.
void TurnAround() {
  PlayerAngle = PlayerAngle >= 180.0f ? PlayerAngle - 180.0f : PlayerAngle + 180.0f;
  RawAngle = WrapHeading(RawAngle + 180.0f);
  RotateFacing(180.0f);
  UpdateListenerOrientation();
  PlaceMusic(PlayerAngle);
}

float FacingBearing() {
  const double degrees = std::atan2(double(FacingVector.y), double(FacingVector.x)) * (180.0 / std::numbers::pi);
  return WrapHeading(float(degrees));
}

// Turning by the difference (the short way) keeps FacingVector changed only
// through RotateFacing. RawAngle takes the value UpdatePlayerAngle maps back
// to PlayerAngle, so the next mouse item turns on from here.
void FacePlayerAngle() {
  float d = std::fmod(PlayerAngle - FacingBearing(), 360.0f);
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  RotateFacing(d);
  UpdateListenerOrientation();
  RawAngle = WrapHeading(PlayerAngle + 90.0f);
}
