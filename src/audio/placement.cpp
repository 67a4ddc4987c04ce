// The field in 3D sound: where the listener faces, the music one cell behind
// the player, the locator one cell towards its box, and the beacons and the
// action music growing quieter with distance.
#include "audio/placement.h"

#include <cmath>
#include <numbers>

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "game/helpers.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

Vec3f FacingVector;
Vec3f ListenerFront, ListenerTop;

namespace {

// Sound space is the field scaled by 3, emitters a step below the listener.
constexpr float kSoundScale = 3;
constexpr float kEmitterHeight = -1;
constexpr int16_t kBeaconLossPerCell = -40;    // 0.4 dB per cell
constexpr int16_t kActionLossPerCell = -80;    // 0.8 dB per cell
constexpr int16_t kActionFullWithinCells = 3;  // full loudness nearer than this
constexpr float kRadarMusicOffset = 10;  // the music mark sits just off the player's

// A 4x4 matrix of row vectors, as the rotations below are written.
struct Matrix4f {
  float m[4][4];
};

Matrix4f WorkMatrix;

float Radians(float degrees) { return degrees * (std::numbers::pi_v<float> / 180.0f); }

void SetIdentity(Matrix4f& matrix) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix.m[r][c] = r == c ? 1.0f : 0.0f;
}

// The identity with the rotation about z by `radians` in its upper corner.
void SetRotationZ(Matrix4f& matrix, float radians) {
  SetIdentity(matrix);
  const float c = std::cos(radians), s = std::sin(radians);
  matrix.m[0][0] = c, matrix.m[0][1] = s;
  matrix.m[1][0] = -s, matrix.m[1][1] = c;
}

Vec3f Normalised(Vec3f v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0) return v;
  return Vec3f{v.x / length, v.y / length, v.z / length};
}

// Cell position (x, y) in sound space.
void PlaceControl(platform::Sound3DControl* control, float x, float y) {
  if (control) control->SetPosition(x * kSoundScale, y * kSoundScale, kEmitterHeight);
}

void SetVolume(Sound3D& sound, int32_t hundredthsDb) {
  if (sound.Buffer) sound.Buffer->SetVolume(hundredthsDb);
}

}  // namespace

void PlaceAt(Sound3D& sound, float x, float y) { PlaceControl(sound.Control3D, x, y); }

void PlaceListenerAt(float x, float y, float height) {
  if (TheListener) TheListener->SetPosition(x * kSoundScale, y * kSoundScale, height);
}

// A positive angle turns clockwise on the map, the way compass angles grow.
void RotateFacing(float angle) {
  SetRotationZ(WorkMatrix, Radians(angle));
  const auto& m = WorkMatrix.m;
  const Vec3f f = FacingVector;
  const Vec3f turned{f.x * m[0][0] + f.y * m[1][0] + f.z * m[2][0] + m[3][0],
                     f.x * m[0][1] + f.y * m[1][1] + f.z * m[2][1] + m[3][1],
                     f.x * m[0][2] + f.y * m[1][2] + f.z * m[2][2] + m[3][2]};
  const Vec3f n = Normalised(turned);
  FacingVector = Vec3f{n.x, n.y, 0};
}

void UpdateListenerOrientation() { OrientListener(Vec3f{FacingVector.x, FacingVector.y, 0}, Vec3f{0, 0, 1}); }

void TurnListener(float angle) {
  RotateFacing(angle);
  UpdateListenerOrientation();
}

void TurnEars(float angle) {
  TurnListener(angle);
  PlaceMusic(PlayerAngle);
}

void OrientListener(Vec3f front, Vec3f top) {
  if (TheListener) TheListener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z);
  ListenerFront = front;
  ListenerTop = top;
}

void PlaceMusic(float angle) {
  SetRotationZ(WorkMatrix, Radians(angle));
  // Minus the first row plus the fourth: (-1, 0, 0) turned by the angle.
  const auto& m = WorkMatrix.m;
  const Vec3f n = Normalised(Vec3f{-m[0][0] + m[3][0], -m[0][1] + m[3][1], -m[0][2] + m[3][2]});
  PlaceControl(CurrentMusic().Control3D, PlayerX + n.x, PlayerY + n.y);
  using frmQuillmarsh::kRadarTwipsPerCell;
  frmQuillmarsh::SetLeft(frmQuillmarsh::shpMusic, PlayerX * kRadarTwipsPerCell + n.x * kRadarMusicOffset);
  frmQuillmarsh::SetTop(frmQuillmarsh::shpMusic, PlayerY * kRadarTwipsPerCell + n.y * kRadarMusicOffset);
}

// The beacon always sounds one cell from the player towards the second ammo
// box, however far away that box is.
void PlaceLocator() {
  const float bearing = AngleToTarget(PlayerX, PlayerY, AmmoBoxes[1].X, AmmoBoxes[1].Y);
  SetRotationZ(WorkMatrix, Radians(bearing));
  // The first row plus the fourth: (1, 0, 0) turned by the bearing.
  const auto& m = WorkMatrix.m;
  const Vec3f n = Normalised(Vec3f{m[0][0] + m[3][0], m[0][1] + m[3][1], m[0][2] + m[3][2]});
  PlaceControl(LocatorSound.Control3D, PlayerX + n.x, PlayerY + n.y);
}

void UpdateAmmoBoxVolumes() {
  for (auto& box : AmmoBoxes) {
    if (box.Taken != kFalse) continue;  // its beacon was stopped at the pickup
    const int16_t d = CellDistance(PlayerX, PlayerY, box.X, box.Y);
    SetVolume(box.BeaconSound, kBeaconLossPerCell * d);
  }
}

void UpdateActionMusicVolume() {
  if (MusicTrack == kAmbienceMusic) {
    Sound3D& ambience = MusicSounds[kAmbienceMusic];
    if (ambience.Buffer && ambience.Buffer->GetVolume() != 0) ambience.Buffer->SetVolume(0);
    return;
  }
  Sound3D& action = MusicSounds[MusicTrack <= kActionMusic ? MusicTrack : kActionMusic];
  const bool zombieAlive = Zombie.State == kZombieAlive;
  int16_t d = 0;
  if (zombieAlive) d = CellDistance(PlayerX, PlayerY, Zombie.X, Zombie.Y);
  frmQuillmarsh::SetText(frmQuillmarsh::txtClosest, static_cast<int32_t>(d));

  if (!zombieAlive) {
    if (IsOneShotPlaying() != kFalse) SetVolume(action, 0);
    return;
  }
  const auto a = static_cast<int16_t>(kActionLossPerCell * (d - kActionFullWithinCells));
  if (a > 0) {
    SetVolume(action, 0);
    return;
  }
  SetVolume(action, a);
  frmQuillmarsh::BringToFront(frmQuillmarsh::shpInd(1));
  frmQuillmarsh::SetText(frmQuillmarsh::txtAtt, static_cast<int32_t>(a));
}
