// Thunder rolls from a cell within three cells of the player; an offset that
// would leave the field falls back to the player's own coordinate.
#include "zombie/ambience.h"

#include <cstdint>

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "game/helpers.h"
#include "shell/game_state.h"

namespace {

constexpr int kMaxOffset = 3;
constexpr int32_t kMinGapMs = 3000;
constexpr int32_t kMaxGapMs = 10000;
constexpr int32_t kFirstLowMs = 3000;
constexpr int32_t kFirstHighMs = 15000;

// The thunder's cell on one axis: the player's coordinate moved by the
// offset, or the player's own coordinate where that would leave the field
// (or where the result rounds to 0).
int32_t ThunderCell(float player, int16_t offset) {
  int32_t cell = 0;
  const float moved = player + float(offset);
  if (offset < 0 && moved >= 0.0f) cell = RoundHalfEven(moved);
  if (offset > 0 && moved <= kFieldEdge) cell = RoundHalfEven(moved);
  if (cell == 0) cell = RoundHalfEven(player);
  return cell;
}

}  // namespace

void UpdateAmbience() {
  // Both offsets are drawn on every call, due or not.
  const int16_t dx = RandomInRange(-kMaxOffset, kMaxOffset);
  const int16_t dy = RandomInRange(-kMaxOffset, kMaxOffset);

  if (!Due(AmbientLastTick, AmbientInterval)) return;

  const int32_t x = ThunderCell(PlayerX, dx);
  const int32_t y = ThunderCell(PlayerY, dy);
  Sound3D& thunder = ThunderSounds[RandomInRange(0, 2)];
  PlaceAt(thunder, float(x), float(y));
  PlayOnce(thunder);
  AmbientLastTick = AsTick(TickNow());
  AmbientInterval = RandomInRange(kMinGapMs, kMaxGapMs);
}

void ArmFirstThunder(int32_t now) {
  AmbientLastTick = now;
  AmbientInterval = RandomInRange(kFirstLowMs, kFirstHighMs);
}
