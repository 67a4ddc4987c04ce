// The menu music's circle round the listener, and its stop.
#include "menu/menu_music.h"

#include <cmath>
#include <numbers>

#include "audio/placement.h"
#include "audio/sound_bank.h"

void StopMenuMusic() {
  if (MenuMusic.Buffer) MenuMusic.Buffer->Stop();
}

void PlaceMenuMusic(float angleDegrees) {
  const float theta = angleDegrees * std::numbers::pi_v<float> / 180.0f;
  // Angle 0 puts the music at cell (24, 25), and 90 at (25, 24).
  float dx = -std::cos(theta);
  float dy = -std::sin(theta);
  // Already 1 but for rounding, so never a zero divisor; the radius stays one cell.
  const float length = std::sqrt(dx * dx + dy * dy);
  dx /= length;
  dy /= length;
  PlaceAt(MenuMusic, dx + kMenuCentre, dy + kMenuCentre);
}
