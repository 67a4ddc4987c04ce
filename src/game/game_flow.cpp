// Game flow: a new game and its player, the map, and what a hit on the player
// does (hurt, respawn, or game over).
#include "game/game_flow.h"

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "game/ammo.h"
#include "game/game_record.h"
#include "game/helpers.h"
#include "game/level_loop.h"
#include "game/movement.h"
#include "platform/platform.h"
#include "shell/transition.h"
#include "shell/game_state.h"
#include "shell/status_window.h"

Flag PlayerDown = kFalse;

namespace {

constexpr int kMudPatches = 6;
constexpr uint16_t kHitRumble = 0x8000;
constexpr uint32_t kHitRumbleMs = 200;
constexpr int kPatchWidth = 10;
constexpr int kPatchHeight = 8;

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
  StartTally();
  RunLevel();
}

void ResetPlayer() {
  ShellsSpare = 0;
  ShellsLoaded = 8;
  PlayerLives = 3;
  PlayerHealth = 100;
  LocatorOn = kFalse;
  AimTolerance = 30;
  PlaceAtStart();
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

void ResetLevelNumber() { LevelNumber = 0; }

void PlayerHit(int16_t damage) {
  platform::Current().Rumble(kHitRumble, kHitRumbleMs);  // felt where a pad can rumble
  const int16_t remaining = int16_t(int16_t(PlayerHealth) - damage);
  if (remaining > 0) {
    PlayerHealth = uint8_t(remaining);
    PlaySound(SoundFile::PlayerHit, 0);
    frmQuillmarsh::SetText(frmQuillmarsh::txtHealth, int32_t(PlayerHealth));
    return;
  }
  StandStill();  // the death prompts hold the loop: nobody walks on
  ++ThisGame.LivesLost;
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
  LeaveLevelForMenu();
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
