// The pack's loudness plan, shared by the generator and the pack's tests: a
// sound's level follows the role it plays, not what kind of file it is. The
// shot stands far above everything, creatures and the player's own cues are
// clear of the footsteps, thunder rolls under the shot, and the rain and the
// beacons sit low enough for speech to cut through at once.
#pragma once

namespace soundgen {

enum class Role {
  kWeapon,     // the shot
  kCreature,   // everything the zombie and the boss make
  kPlayerCue,  // the player's voice, the gun's handling, pickups, respawn, turn, wall
  kFootstep,   // walk and mud
  kAmbience,   // rain, the far voices, the horse
  kBeacon,     // ammo box and locator loops
  kThunder,
  kSpeech,
  kMusic,
  kPause,  // the tick between spoken coordinates
};

// How a role's level is measured (EBU R128): effects by their loudest 400 ms
// (momentary maximum), which is what the ear compares between short cues;
// speech and music by integrated loudness, as programme material.
enum class LevelBy { kMomentaryMax, kIntegrated, kPeak };

struct LevelTarget {
  LevelBy by;
  double value;  // LUFS, or dBFS for kPeak
};

constexpr LevelTarget TargetOf(Role r) {
  switch (r) {
    case Role::kWeapon: return {LevelBy::kMomentaryMax, -12.0};
    case Role::kCreature: return {LevelBy::kMomentaryMax, -17.0};
    case Role::kPlayerCue: return {LevelBy::kMomentaryMax, -19.0};
    case Role::kFootstep: return {LevelBy::kMomentaryMax, -22.0};
    case Role::kAmbience: return {LevelBy::kMomentaryMax, -29.0};
    case Role::kBeacon: return {LevelBy::kMomentaryMax, -24.0};
    case Role::kThunder: return {LevelBy::kMomentaryMax, -18.0};
    case Role::kSpeech: return {LevelBy::kIntegrated, -16.0};
    case Role::kMusic: return {LevelBy::kIntegrated, -24.0};
    case Role::kPause: return {LevelBy::kPeak, -26.0};
  }
  return {LevelBy::kPeak, 0.0};
}

// The plan's promises between roles (LU, momentary maximum).
constexpr double kShotOverFootstepLu = 8.0;
constexpr double kShotOverThunderLu = 4.0;

constexpr double kSamplePeakDbfs = -1.0;  // no sample above this
constexpr double kTruePeakDbtp = -0.5;    // nor any inter-sample peak

// Loudness of clips shorter than this is measured over this length (the
// clip followed by silence): R128's gating block is 400 ms.
constexpr double kShortestMeasureSeconds = 0.4;

}  // namespace soundgen
