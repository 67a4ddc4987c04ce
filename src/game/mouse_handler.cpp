// The mouse notification handler: horizontal movement turns the player
// (0.25 degree per count), the left button fires. Gameplay, not input: input
// only knows it as the callback start-up passes to InitInput.
#include "game/mouse_handler.h"

#include <algorithm>

#include "audio/placement.h"
#include "game/firing.h"
#include "input/heading.h"
#include "input/input_devices.h"
#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

namespace {

constexpr int32_t kMouseReadItems = 10;
constexpr float kDegreesPerCount = 0.25f;
constexpr float kCursorOrigin = 4400.0f;  // twips; the cursor mark runs along RawAngle

void TurnByCounts(int32_t counts) {
  const float previous = RawAngle;
  UpdatePlayerAngle();  // the facing as it stood before this item
  const float turned = RawAngle + static_cast<float>(counts) * kDegreesPerCount;
  // The change is taken before wrapping, so a turn across 0/360 rotates the
  // facing by the same small amount the heading moved.
  const float d = turned - previous;
  RawAngle = WrapHeading(turned);
  frmQuillmarsh::SetLeft(frmQuillmarsh::shpCursor, RawAngle + kCursorOrigin);
  TurnEars(d);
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
