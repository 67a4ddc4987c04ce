// The zombie level: its set-up, then the level loop with the zombie, the
// music and the one-off cues as the level's own part of each pass. It never
// returns: every way out is a transition (Escape, the last kill, a game over).
#include "zombie/zombie_level.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "game/ammo.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "game/level_loop.h"
#include "game/movement.h"
#include "platform/platform.h"
#include "shell/game_state.h"
#include "shell/status_window.h"
#include "zombie/ambience.h"
#include "zombie/zombie.h"

namespace {

constexpr int16_t kNearCells = 10;       // closer than this: the action music
constexpr int32_t kHorseAfterMs = 6000;
constexpr int32_t kVoicesAfterMs = 32000;
constexpr int16_t kLastLevel = 11;  // after 11 the count starts again at 0

// The incoming track is placed behind the player before it starts, or it
// would first play from wherever it was last left.
void SwitchMusic(uint8_t from, uint8_t to) {
  MusicSounds[from].Buffer->Stop();
  MusicTrack = to;
  PlaceMusic(PlayerAngle);
  MusicSounds[to].Buffer->SetVolume(0);
  MusicSounds[to].Buffer->Play(platform::kPlayLooping);
}

// The horse's cell on one axis: one cell off the player, mirrored back
// inside where the offset would leave the field.
int32_t HorseCell(float player, int16_t offset) {
  int32_t cell = 0;
  if (offset < 0) {
    cell = float(offset) + player < 0.0f ? RoundHalfEven(player + float(-offset))
                                          : RoundHalfEven(player + float(offset));
  } else if (offset > 0) {
    cell = float(offset) + player > kFieldEdge ? RoundHalfEven(player - float(offset))
                                                : RoundHalfEven(player + float(offset));
  }
  if (cell == 0) cell = RoundHalfEven(player);
  return cell;
}

// The zombie and the music that follows it, once the voices have woken it.
void ZombieAndMusic() {
  if (ZombiesActive == kTrue) {
    UpdateZombie();
    UpdateMusicTrack();
    UpdateActionMusicVolume();
  }
}

void OneOffCues() {
  HorseCue();
  VoicesCue();
}

}  // namespace

void SetUpZombieLevel() {
  ZombieSpawned = kFalse;  // the record's zombie belongs to the level before
  if (LevelNumber > kLastLevel) ResetLevelNumber();
  PlaceAmmoBoxes();

  PlaceAtStart();  // "facing north" is what the player hears, too

  for (AmmoBox& box : AmmoBoxes) PlayLooped(box.BeaconSound);
  PlayLooped(MusicSounds[MusicTrack]);
  PlayLooped(RainLoopSound);

  const int32_t now = AsTick(TickNow());
  HorseCueFrom = now;
  VoicesCueFrom = now;
  ArmFirstThunder(now);

  PlaySoundHi(SoundFile::ZombieLevel, 1);
  PlaySound(SoundFile::Respawn, 1);
}

void ZombieLevelLoop() {
  SetUpZombieLevel();
  SpawnZombie();
  ZombiesLeft = uint8_t(2 * LevelNumber);
  frmQuillmarsh::SetText(frmQuillmarsh::txtZombiesLeft, int32_t(ZombiesLeft));

  RunLevelLoop({ZombieAndMusic, OneOffCues, kZombieLevelKeys});
}

void UpdateMusicTrack() {
  const bool near =
      Zombie.State != kZombieAlive || CellDistance(PlayerX, PlayerY, Zombie.X, Zombie.Y) < kNearCells;
  if (near && MusicTrack == kAmbienceMusic)
    SwitchMusic(kAmbienceMusic, kActionMusic);
  else if (!near && MusicTrack == kActionMusic)
    SwitchMusic(kActionMusic, kAmbienceMusic);
}

void HorseCue() {
  if (HorseCueDone == kTrue) return;
  if (!Due(HorseCueFrom, kHorseAfterMs)) return;
  const int16_t dx = RandomInRange(-1, 1);
  const int16_t dy = RandomInRange(-1, 1);
  const int32_t x = HorseCell(PlayerX, dx);
  const int32_t y = HorseCell(PlayerY, dy);
  PlaceAt(HorseSound, float(x), float(y));
  PlayOnce(HorseSound);
  HorseCueDone = kTrue;
}

void VoicesCue() {
  if (VoicesCueDone == kTrue) return;
  if (!Due(VoicesCueFrom, kVoicesAfterMs)) return;
  PlayOnce(VoicesSound);
  VoicesCueDone = kTrue;
  ZombiesActive = kTrue;
}
