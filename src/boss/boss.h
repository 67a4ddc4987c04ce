// The boss's state machine: it waits hidden, appears beside the player, makes
// three attacks whose strikes weaken with distance, vanishes and waits again.
#pragma once

#include <cstdint>

// Boss.State values.
inline constexpr uint8_t kBossWaiting = 0;
inline constexpr uint8_t kBossAttacking = 1;
inline constexpr uint8_t kBossStriking = 2;
inline constexpr uint8_t kBossVanishing = 3;
inline constexpr uint8_t kBossResting = 4;

// One step of the state machine; never blocks.
void UpdateBoss();
