// Definitions of the shared game state (see game_state.h).
#include "shell/game_state.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/wake_plan.h"

// Holds the state the places share, and the clock readings that steer the wake plan. TickNow
// spoils the plan, as its caller may be starting a timer; Due reads the clock directly, so a timer
// still waiting only notes its remaining time.
uint32_t TickNow() {
  platform::LookAgainSoon();
  return platform::Current().TickCount();
}

bool Due(int32_t stored, int32_t interval) {
  const int32_t elapsed = Elapsed(platform::Current().TickCount(), stored);
  if (elapsed > interval) {
    platform::LookAgainSoon();
    return true;
  }
  // Saturating: a stamp far in the future just means "not for a while".
  const int64_t left = int64_t(interval) - elapsed + 1;
  // The test above is strict, so with an interval of 500 and 470 elapsed, 31 ms are left.
  platform::NoteDueIn(int32_t(std::min<int64_t>(left, platform::kLongestPlannedSleepMs)));
  return false;
}

Flag LevelActive = kFalse;
int16_t LevelNumber = 0;
// Chooses the loop in RunLevelPlace; a value naming neither level leads back to the menu.
uint8_t LevelKind = 0;
uint8_t ZombiesLeft = 0;
Flag ZombiesActive = kFalse;
uint8_t MusicTrack = 0;

float PlayerX = 0, PlayerY = 0;
float PlayerAngle = 0;
float RawAngle = 0;
int16_t ShellsLoaded = 0;
int16_t ShellsSpare = 0;
uint8_t PlayerHealth = 0;
uint8_t PlayerLives = 0;
int16_t AimTolerance = 0;
Flag LocatorOn = kFalse;

ZombieRecord Zombie;
BossRecord Boss;
AmmoBox AmmoBoxes[4];

uint8_t Map[kMapSize][kMapSize] = {};
uint8_t MudTemplate[80] = {};

uint8_t KeyState[256] = {};
Flag KeyLatch[256] = {};

int32_t AmbientLastTick = 0, AmbientInterval = 0;
Flag HorseCueDone = kFalse;
int32_t HorseCueFrom = 0;
Flag VoicesCueDone = kFalse;
int32_t VoicesCueFrom = 0;
