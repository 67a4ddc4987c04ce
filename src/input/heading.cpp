// The heading derived from the mouse, the turn-about, and the facing brought
// round to a heading set outright.
#include "input/heading.h"

#include <cmath>
#include <numbers>

#include "audio/placement.h"
#include "shell/game_state.h"

float WrapHeading(float angle) {
  angle = std::fmod(angle, 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  if (angle >= 360.0f) angle = 0.0f;  // a tiny negative plus 360 can round up to 360
  return angle;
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
  TurnEars(180.0f);
}

float FacingBearing() {
  const double degrees = std::atan2(double(FacingVector.y), double(FacingVector.x)) * (180.0 / std::numbers::pi);
  return WrapHeading(float(degrees));
}

// Turning by the difference (the short way) keeps FacingVector changed only
// through RotateFacing. RawAngle takes the value UpdatePlayerAngle maps back
// to PlayerAngle, so the next mouse item turns on from here. The music is
// left where it is: the player is placed anew next (PlacePlayerAnew), and
// that places the music too.
void FacePlayerAngle() {
  float d = std::fmod(PlayerAngle - FacingBearing(), 360.0f);
  if (d >= 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  TurnListener(d);
  RawAngle = WrapHeading(PlayerAngle + 90.0f);
}
