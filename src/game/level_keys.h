// The keys both levels answer, acted on in one fixed order on every pass.
#pragma once

// What sets one level's keys apart from the other's.
struct LevelKeyRules {
  bool locatorKey;     // E switches the locator (zombie level only)
  bool reloadHolds;    // R waits for the reload with the music ducked
};
inline constexpr LevelKeyRules kZombieLevelKeys{true, true};
inline constexpr LevelKeyRules kBossLevelKeys{false, false};

// C, E, R, F1, W, the figures, Control (+S), S, then the listener's velocity.
void HandleLevelKeys(const LevelKeyRules& rules);
