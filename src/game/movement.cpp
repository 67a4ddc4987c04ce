// Walking: half-cell steps along the facing, footsteps on a slower beat whose
// recordings follow the surface (ground or mud), and one bump at the wall.
#include "game/movement.h"

#include <string>

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "game/helpers.h"
#include "input/heading.h"
#include "platform/platform.h"
#include "shell/status_window.h"

int32_t PlayerLastStepTick = 0;
uint8_t FootstepSurface = 0;
Flag WallBumpedForward = kFalse, WallBumpedBackward = kFalse;

namespace {

int32_t FootstepLastTick = 0;
uint8_t FootstepIndex = 0;  // the recording the next footstep plays

constexpr float kStepCells = 0.5f;
constexpr int32_t kStepPaceMs = 150;
constexpr int32_t kFootstepPaceMs = 400;
constexpr uint8_t kSurfaceGround = 0;
constexpr uint8_t kSurfaceMud = 1;
// The listener walks at half a cell per paced step, in sound-space units
// (3 per cell) per second: 10 units/s.
constexpr float kWalkSpeed = kStepCells * 3.0f / (kStepPaceMs / 1000.0f);

// Whether the listener's velocity is that of a walk (else it is zero).
bool listenerWalking = false;

void SetListenerVelocity(float x, float y) {
  if (TheListener) TheListener->SetVelocity(x, y, 0);
}

// The cell a position falls in, halves going to the even neighbour. Anything
// off the field counts as wall.
uint8_t CellAt(float x, float y) {
  const int32_t cx = RoundHalfEven(x), cy = RoundHalfEven(y);
  if (cx < 0 || cy < 0 || cx >= kMapSize || cy >= kMapSize) return CellWall;
  return Map[cx][cy];
}

void LoadFootsteps(SoundFile::Family surface) {
  for (int k = 0; k < SoundFile::kFootstepCount; ++k)
    CreateSoundBuffer(FootstepSounds[k], SoundFile::FamilyFile(surface, k));
}

// The footstep is judged by the cell the player stands on before the step;
// pushing on against the wall stays silent.
void Footstep(Flag bumped) {
  if (!Due(FootstepLastTick, kFootstepPaceMs)) return;
  FootstepIndex = uint8_t(FootstepIndex + 1 < SoundFile::kFootstepCount ? FootstepIndex + 1 : 0);

  // Recordings are swapped only when the surface underfoot changes.
  const uint8_t cell = CellAt(PlayerX, PlayerY);
  if (cell == CellGround && FootstepSurface == kSurfaceMud) {
    LoadFootsteps(SoundFile::Family::Walk);
    FootstepSurface = kSurfaceGround;
  } else if (cell == CellMud && FootstepSurface == kSurfaceGround) {
    LoadFootsteps(SoundFile::Family::Mud);
    FootstepSurface = kSurfaceMud;
  }

  if (bumped == kFalse && FootstepSounds[FootstepIndex].Buffer)
    FootstepSounds[FootstepIndex].Buffer->Play(platform::kPlayOnce);
  FootstepLastTick = AsTick(TickNow());
}

// One paced step along the facing (direction +1) or against it (-1).
void Walk(float direction, Flag& bumped) {
  if (!Due(PlayerLastStepTick, kStepPaceMs)) return;
  Footstep(bumped);

  const float targetX = PlayerX + direction * kStepCells * FacingVector.x;
  const float targetY = PlayerY + direction * kStepCells * FacingVector.y;
  const bool free = CellAt(targetX, targetY) != CellWall;
  if (free) {
    PlayerX = targetX;
    PlayerY = targetY;
    bumped = kFalse;
  } else if (bumped == kFalse) {
    PlaySound(SoundFile::HitSide, 0);
    bumped = kTrue;
  }

  PlayerLastStepTick = AsTick(TickNow());  // a blocked attempt paces like a step
  // The ears move as the player does, so Doppler tells only of real motion;
  // pushing against the wall goes nowhere.
  if (free) {
    SetListenerVelocity(direction * kWalkSpeed * FacingVector.x,
                        direction * kWalkSpeed * FacingVector.y);
    listenerWalking = true;
  } else {
    StandStill();
  }
  PlacePlayer();
}

}  // namespace

void WalkForward() { Walk(+1.0f, WallBumpedForward); }
void WalkBackward() { Walk(-1.0f, WallBumpedBackward); }

void StandStill() {
  if (!listenerWalking) return;
  SetListenerVelocity(0, 0);
  listenerWalking = false;
}

void UpdateListenerVelocity() {
  if (listenerWalking && Due(PlayerLastStepTick, kStepPaceMs)) StandStill();
}

void PlacePlayerAnew() {
  StandStill();
  FacePlayerAngle();
  PlacePlayer();
}

void PlaceAtStart() {
  PlayerX = kStartCell;
  PlayerY = kStartCell;
  PlayerAngle = kStartFacing;
  PlacePlayerAnew();
}

void PlacePlayer() {
  using namespace frmQuillmarsh;
  PlaceOnRadar(shpPlayer, PlayerX, PlayerY);
  PlaceOnRadar(shpMusic, PlayerX, PlayerY);
  PlaceListenerAt(PlayerX, PlayerY, 0);
  PlaceMusic(PlayerAngle);
  PlaceLocator();
}
