// Game flow: a new game, the level switch, the zombie level's set-up, and
// what a hit on the player does (hurt, respawn, or game over).
#include "game/game_flow.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "boss/boss_level.h"
#include "game/ammo.h"
#include "game/helpers.h"
#include "game/movement.h"
#include "input/input_devices.h"
#include "menu/main_menu.h"
#include "platform/platform.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"
#include "zombie/zombie.h"
#include "zombie/zombie_level.h"

Flag PlayerDown = kFalse;

namespace {

constexpr int kMudPatches = 6;
constexpr int kPatchWidth = 10;
constexpr int kPatchHeight = 8;
constexpr int16_t kLastLevel = 11;  // after 11 the count starts again at 0

constexpr int32_t kFirstThunderMinMs = 3000;
constexpr int32_t kFirstThunderMaxMs = 15000;

constexpr int16_t kBoxCells[4][2] = {{5, 5}, {45, 5}, {5, 45}, {45, 45}};

// PlayerDown for as long as a death prompt plays, whatever way it is left.
struct DownWhileDying {
  DownWhileDying() { PlayerDown = kTrue; }
  ~DownWhileDying() { PlayerDown = kFalse; }
  DownWhileDying(const DownWhileDying&) = delete;
  DownWhileDying& operator=(const DownWhileDying&) = delete;
};

}  // namespace

void NewGame() {
  ResetPlayer();
  GenerateMap();
  LevelNumber = 1;
  LevelKind = kZombieLevel;
  RunLevel();
}

void RunLevel() { GoTo(Place::Level); }

void RunLevelPlace() {
  InitInput();  // the devices are made afresh before every level
  if (LevelKind == kZombieLevel) ZombieLevelLoop();
  if (LevelKind == kBossLevel) BossLevelLoop();
}

void GenerateMap() {
  for (int i = 0; i < kMapSize; ++i) {
    Map[i][0] = CellWall;
    Map[i][kMapSize - 1] = CellWall;
  }
  for (int i = 0; i < kMapSize; ++i) {
    Map[0][i] = CellWall;
    Map[kMapSize - 1][i] = CellWall;
  }
  // The interior is not cleared: mud of an earlier game stays where the new
  // patches do not reach. Every cell of a patch is written, ground too.
  for (int patch = 0; patch < kMudPatches; ++patch) {
    const int bx = RandomInRange(5, 35);
    const int by = RandomInRange(5, 37);
    for (int row = 0; row < kPatchHeight; ++row)
      for (int column = 0; column < kPatchWidth; ++column)
        Map[bx + column][by + row] = MudTemplate[kPatchWidth * row + column];
  }
}

void SetUpZombieLevel() {
  ZombieSpawned = kFalse;  // the record's zombie belongs to the level before
  if (LevelNumber > kLastLevel) ResetLevelNumber();
  for (uint8_t i = 0; i < 4; ++i) PlaceAmmoBox(i, kBoxCells[i][0], kBoxCells[i][1]);

  PlayerX = 25.0f;
  PlayerY = 25.0f;
  PlayerAngle = 270.0f;
  PlacePlayerAnew();  // "facing north" is what the player hears, too

  for (AmmoBox& box : AmmoBoxes) box.BeaconSound.Buffer->Play(platform::kPlayLooping);
  MusicSounds[MusicTrack].Buffer->Play(platform::kPlayLooping);
  RainLoopSound.Buffer->Play(platform::kPlayLooping);

  const int32_t now = AsTick(platform::Current().TickCount());
  HorseCueFrom = now;
  VoicesCueFrom = now;
  AmbientLastTick = now;
  AmbientInterval = RandomInRange(kFirstThunderMinMs, kFirstThunderMaxMs);

  PlaySoundHi(SoundFile::ZombieLevel, 1);
  PlaySound(SoundFile::Respawn, 1);
}

void ResetLevelNumber() { LevelNumber = 0; }

void PlayerHit(int16_t damage) {
  const int16_t remaining = int16_t(int16_t(PlayerHealth) - damage);
  if (remaining > 0) {
    PlayerHealth = uint8_t(remaining);
    PlaySound(SoundFile::PlayerHit, 0);
    frmQuillmarsh::SetText(frmQuillmarsh::txtHealth, int32_t(PlayerHealth));
    return;
  }
  StandStill();  // the death prompts hold the loop: nobody walks on
  if (PlayerLives > 0) {
    --PlayerLives;
    {
      const DownWhileDying down;
      PlaySound(SoundFile::PlayerDeath, 1);
    }
    RespawnPlayer();
    return;
  }
  // Game over. Health and its figure keep their last value. A click now
  // must not win the level and cancel the end.
  const DownWhileDying down;
  PlaySound(SoundFile::PlayerDeath, 1);
  PlaySound(SoundFile::MenuGameOver, 1);
  StopAllSounds();
  SpeakMainMenu();
}

void RespawnPlayer() {
  PlayerX = RandomInRange(10, 40);
  PlayerY = RandomInRange(10, 40);
  ShellsSpare = 0;
  ShellsLoaded = 8;
  PlayerHealth = 100;
  frmQuillmarsh::SetText(frmQuillmarsh::txtHealth, "100");
  PlayerAngle = RandomInRange(0, 359);
  // The ears, the radar, the music and the locator come along at once: shots
  // are judged from the new spot, so everything is heard from there too.
  PlacePlayerAnew();
  // The beacon goes quiet with its flag, so a later E starts it afresh.
  LocatorOn = kFalse;
  StopSound(LocatorSound);
  PlaySound(SoundFile::Respawn, 1);
}
