// Walking: half-cell steps along the facing, footsteps on a slower beat whose
// recordings follow the surface (ground or mud), and one bump at the wall.
#include "game/movement.h"

#include <string>

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "game/helpers.h"
#include "platform/platform.h"
#include "shell/status_window.h"

int32_t PlayerLastStepTick = 0;
int32_t FootstepLastTick = 0;
uint8_t FootstepIndex = 0;
uint8_t FootstepSurface = 0;
Flag WallBumpedForward = kFalse, WallBumpedBackward = kFalse;

namespace {

constexpr float kStepCells = 0.5f;
constexpr int32_t kStepPaceMs = 150;
constexpr int32_t kFootstepPaceMs = 400;
constexpr uint8_t kSurfaceGround = 0;
constexpr uint8_t kSurfaceMud = 1;

// The cell a position falls in, halves going to the even neighbour. Anything
// off the field counts as wall.
uint8_t CellAt(float x, float y) {
  const int32_t cx = RoundHalfEven(x), cy = RoundHalfEven(y);
  if (cx < 0 || cy < 0 || cx >= kMapSize || cy >= kMapSize) return CellWall;
  return Map[cx][cy];
}

void LoadFootsteps(const std::string& prefix) {
  for (int k = 0; k < 4; ++k)
    CreateSoundBuffer(FootstepSounds[k], prefix + std::to_string(k + 1) + ".wav");
}

// The footstep is judged by the cell the player stands on before the step;
// pushing on against the wall stays silent.
void Footstep(Flag bumped) {
  if (Elapsed(TickNow(), FootstepLastTick) <= kFootstepPaceMs) return;
  FootstepIndex = uint8_t(FootstepIndex < 3 ? FootstepIndex + 1 : 0);

  // Recordings are swapped only when the surface underfoot changes.
  const uint8_t cell = CellAt(PlayerX, PlayerY);
  if (cell == CellGround && FootstepSurface == kSurfaceMud) {
    LoadFootsteps("sounds/walk0");
    FootstepSurface = kSurfaceGround;
  } else if (cell == CellMud && FootstepSurface == kSurfaceGround) {
    LoadFootsteps("sounds/mud0");
    FootstepSurface = kSurfaceMud;
  }

  if (bumped == kFalse && FootstepSounds[FootstepIndex].Buffer)
    FootstepSounds[FootstepIndex].Buffer->Play(platform::kPlayOnce);
  FootstepLastTick = AsTick(TickNow());
}

// One paced step along the facing (direction +1) or against it (-1).
void Walk(float direction, Flag& bumped) {
  if (Elapsed(TickNow(), PlayerLastStepTick) <= kStepPaceMs) return;
  Footstep(bumped);

  const float targetX = PlayerX + direction * kStepCells * FacingVector.x;
  const float targetY = PlayerY + direction * kStepCells * FacingVector.y;
  if (CellAt(targetX, targetY) != CellWall) {
    PlayerX = targetX;
    PlayerY = targetY;
    bumped = kFalse;
  } else if (bumped == kFalse) {
    PlaySound("sounds/hitside.wav", 0);
    bumped = kTrue;
  }

  PlayerLastStepTick = AsTick(TickNow());  // a blocked attempt paces like a step
  if (Listener) Listener->SetVelocity(5, 5, -1);
  PlacePlayer();
}

}  // namespace

void WalkForward() { Walk(+1.0f, WallBumpedForward); }
void WalkBackward() { Walk(-1.0f, WallBumpedBackward); }

void PlacePlayer() {
  using namespace frmQuillmarsh;
  PlaceOnRadar(shpPlayer, PlayerX, PlayerY);
  PlaceOnRadar(shpMusic, PlayerX, PlayerY);
  PlaceListenerAt(PlayerX, PlayerY, 0);
  PlaceMusic(PlayerAngle);
  PlaceLocator();
}
