// A scripted player for the golden sessions: it looks at what the game shows
// at each yield and answers with keys and mouse items a little later, as a
// person would. It only reads the game's state; everything it does reaches
// the game through the fake platform's input, so the journal holds it all.
#pragma once

#include <cmath>
#include <cstdint>

#include "fake/fake_platform.h"
#include "game/helpers.h"
#include "shell/game_state.h"

namespace replaytest {

class Bot {
 public:
  explicit Bot(fake::FakePlatform& p) : p_(p) {}

  bool Busy() const { return p_.now < busyUntil_; }
  void Wait(uint32_t ms) { busyUntil_ = p_.now + ms; }
  uint32_t Now() const { return p_.now; }

  void Press(int key, uint32_t holdMs = 60) {
    p_.KeyPressAt(p_.now + 1, key, holdMs);
    Wait(holdMs + 60);
  }

  // Turns to face a point; the second, empty item brings PlayerAngle up to
  // the new heading (the game's angle lags one item behind).
  void TurnTowards(float x, float y) {
    const float bearing = AngleToTarget(PlayerX, PlayerY, x, y);
    const float heading = RawAngle >= 90 ? RawAngle - 90 : RawAngle + 270;
    float turn = bearing - heading;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    p_.MouseMoveAt(p_.now + 1, int32_t(std::lround(turn * 4)));
    p_.MouseMoveAt(p_.now + 11, 0);
    Wait(40);
  }

  // Walks about `cells` forward.
  void Walk(float cells) {
    const uint32_t ms = uint32_t(cells / kCellsPerSecond * 1000.0f);
    p_.KeyPressAt(p_.now + 1, kKeyW, ms);
    Wait(ms + 100);
  }

  void Fire() {
    p_.ClickAt(p_.now + 1);
    Wait(350);
  }

  // Ends the session this long from now.
  void StopIn(uint32_t ms) {
    if (!stopping_) p_.deadline = p_.now + ms;
    stopping_ = true;
  }

  int step = 0;  // where the session's own plan has got to

 private:
  static constexpr float kCellsPerSecond = 3.3f;
  fake::FakePlatform& p_;
  uint32_t busyUntil_ = 0;
  bool stopping_ = false;
};

}  // namespace replaytest
