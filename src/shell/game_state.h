// The process-wide game state: every record the gameplay code reads and
// writes, with its width and meaning. Everything starts at zero, false or
// empty; ResetPlayer and the level set-ups give the working values.
#pragma once

#include <cstdint>

#include "audio/sound_entry.h"
#include "platform/key_codes.h"

// A flag is a 16-bit boolean: -1 true, 0 false, never anything else.
using Flag = int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

inline constexpr const char* kAppTitle = "Quillmarsh";

// Ticks: 32-bit milliseconds. A timer fires when (now - stored), taken as a
// signed 32-bit difference, is strictly greater than its interval.
inline int32_t Elapsed(uint32_t now, int32_t stored) {
  return static_cast<int32_t>(now - static_cast<uint32_t>(stored));
}
inline int32_t AsTick(uint32_t now) { return static_cast<int32_t>(now); }
// The platform's tick count now, for starting a timer: the next yield then
// keeps its short rhythm, so the new timer is looked at by the next pass.
uint32_t TickNow();
// A loop's timer test on the platform's tick: Elapsed(now, stored) > interval.
// One not yet due tells the next yield how long it may sleep; one that is
// due keeps that yield short (platform/wake_plan.h).
bool Due(int32_t stored, int32_t interval);

// ---- game and level ----
extern Flag LevelActive;      // a level loop is running (mouse turns and fires)
extern int16_t LevelNumber;   // 1 at a new game; 0..11
extern uint8_t LevelKind;     // kZombieLevel or kBossLevel
extern uint8_t ZombiesLeft;   // zombies still to come after the current one
extern Flag ZombiesActive;    // the voices cue has sounded (never cleared)
extern uint8_t MusicTrack;    // kAmbienceMusic or kActionMusic
inline constexpr uint8_t kZombieLevel = 0, kBossLevel = 1;
inline constexpr uint8_t kAmbienceMusic = 0, kActionMusic = 1;  // also MusicSounds' indices

// ---- player ----
extern float PlayerX, PlayerY;  // cells
extern float PlayerAngle;       // compass degrees: 0 east, 90 south, 180 west, 270 north
extern float RawAngle;          // mouse-accumulated heading, kept in [0, 360)
extern int16_t ShellsLoaded;    // 0..8
extern int16_t ShellsSpare;     // 0 or a multiple of 8
extern uint8_t PlayerHealth;    // 0..100
extern uint8_t PlayerLives;     // spare lives, 3 at a new game
extern int16_t AimTolerance;    // half-width of the aiming window, degrees
extern Flag LocatorOn;

// ---- the zombie (one at a time) ----
struct ZombieRecord {
  float X = 0, Y = 0;             // cells
  uint8_t State = 0;              // kZombieAlive or kZombieKilled
  int16_t Health = 0;
  int16_t StepInterval = 0;       // ms between updates, >= 200
  int32_t LastStepAt = 0;         // tick
  int16_t AttackInterval = 0;     // ms, 500..2000
  int16_t AttackDamage = 0;       // 0..100
  int16_t HitChance = 0;          // an attack lands when Rand(1..HitChance) = 1
  int32_t LastAttackAt = 0;       // tick
  int32_t GrowlInterval = 0;      // ms
  int32_t LastGrowlAt = 0;        // tick
  uint8_t LastGrowl = 0;          // 0..3
};
inline constexpr uint8_t kZombieAlive = 0, kZombieKilled = 1;
extern ZombieRecord Zombie;

// ---- the boss ----
struct BossRecord {
  float X = 0, Y = 0;        // cells, whole numbers
  int16_t Health = 0;        // 1000 at each boss-level set-up
  uint8_t State = 0;         // 0 waiting, 1 attacking, 2 striking, 3 vanishing, 4 resting
  int32_t WaitStart = 0;     // tick
  int32_t WaitTime = 0;      // ms
  Flag Shown = kFalse;       // the current appearance has begun
  Flag AttackStarted = kFalse;
  int32_t RestStart = 0;     // tick
  uint8_t AttackCount = 0;   // strikes in the current appearance, 0..3
};
extern BossRecord Boss;

// ---- ammo boxes ----
struct AmmoBox {
  float X = 0, Y = 0;  // cells
  Flag Taken = kFalse;
  int32_t TakenAt = 0;  // tick of the pickup
  Sound3D BeaconSound;   // SoundFile::AmmoBox, looped
  Sound3D RespawnSound;  // SoundFile::Respawn
};
extern AmmoBox AmmoBoxes[4];

// ---- map ----
inline constexpr int kMapSize = 51;  // cells 0..50 on each axis
inline constexpr float kFieldEdge = float(kMapSize - 1);  // the last cell on each axis
inline constexpr uint8_t CellGround = 0;
inline constexpr uint8_t CellWall = 1;
inline constexpr uint8_t CellMud = 2;
extern uint8_t Map[kMapSize][kMapSize];  // Map[x][y]
extern uint8_t MudTemplate[80];          // one 10 x 8 patch, row by row

// ---- keyboard ----
extern uint8_t KeyState[256];  // by key code (platform/key_codes.h), bit 7 = down
extern Flag KeyLatch[256];

inline bool KeyDown(int code) { return (KeyState[code] & 0x80) != 0; }
// True once per press: the key is down and its latch clear; sets the latch,
// which the keyboard poll clears once the key is up.
inline bool LatchedPress(int code) {
  if (!KeyDown(code) || KeyLatch[code] != kFalse) return false;
  KeyLatch[code] = kTrue;
  return true;
}

// ---- cue timers ----
extern int32_t AmbientLastTick, AmbientInterval;  // thunder: tick, ms
extern Flag HorseCueDone;
extern int32_t HorseCueFrom;
extern Flag VoicesCueDone;
extern int32_t VoicesCueFrom;
