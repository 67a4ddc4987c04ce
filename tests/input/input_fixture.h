// A game test with the status window, the sound device and the input devices
// up, as at start-up, plus helpers to hand the mouse items and to read the
// facing as a compass angle.
#pragma once

#include <cmath>
#include <vector>

#include "audio/placement.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "input/input_devices.h"
#include "game/mouse_handler.h"
#include "input/heading.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace input_test {

constexpr double kPi = 3.14159265358979323846;

// The compass angle (0 east, 90 south) of a field-plane vector, in [0, 360).
inline double CompassOf(double x, double y) {
  double a = std::atan2(y, x) * 180.0 / kPi;
  if (a < 0) a += 360.0;
  return a;
}

// a - b brought into (-180, 180].
inline double AngleBetween(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// Points the facing at a compass angle, as the level set-ups do.
inline void FaceCompass(double degrees) {
  FacingVector = Vec3f{float(std::cos(degrees * kPi / 180.0)), float(std::sin(degrees * kPi / 180.0)), 0};
}

class InputTest : public fake::GameTest {
 protected:
  InputTest() {
    frmQuillmarsh::Show();
    InitSound();
    InitInput(DirectXEvent8_DXCallback);
    p.inputLog.clear();
  }

  // Queues the items for the next yield and yields once: the handler sees
  // them all in one read.
  void Deliver(const std::vector<platform::MouseItem>& items) {
    for (const auto& item : items) p.MouseItemAt(p.now + 1, item.offset, item.data);
    p.DoEvents();
  }
  void Move(int32_t counts) { Deliver({Turn(counts)}); }

  static platform::MouseItem Turn(int32_t counts) {
    platform::MouseItem item;
    item.offset = platform::kMouseOffsetX;
    item.data = uint32_t(counts);
    return item;
  }
  static platform::MouseItem Button(uint32_t data) {
    platform::MouseItem item;
    item.offset = platform::kMouseOffsetButton0;
    item.data = data;
    return item;
  }

  double Facing() const { return CompassOf(FacingVector.x, FacingVector.y); }
  double ListenerFacing() const { return CompassOf(p.listenerFront[0], p.listenerFront[1]); }
};

}  // namespace input_test
