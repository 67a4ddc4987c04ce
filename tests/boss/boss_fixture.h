// Shared set-up for the boss tests: a started game on the fake platform, and
// ways to drive the boss one millisecond at a time or to run its level.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "boss/boss.h"
#include "boss/boss_level.h"
#include "fake/test_pack.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace bosstest {

class BossTest : public fake::GameTest {
 protected:
  // Lengthens one file of the pack before the game loads it.
  void SetLength(const std::string& file, uint32_t ms) {
    fake::WriteSilentWav(folder.path() + "/" + file, ms);
  }

  void StartGame() { InitGame(); }

  // The boss waiting hidden, its wait `waitMs` starting now.
  void ArmBossNow(int32_t waitMs) {
    Boss = BossRecord{};
    Boss.Health = 1000;
    Boss.WaitTime = waitMs;
    Boss.WaitStart = AsTick(p.now);
  }

  // Yields and updates the boss once per millisecond until `done` holds;
  // false when `limitMs` passed first.
  bool DriveBoss(uint32_t limitMs, const std::function<bool()>& done) {
    const uint32_t end = p.now + limitMs;
    while (p.now < end) {
      p.DoEvents();
      UpdateBoss();
      if (done()) return true;
    }
    return false;
  }

  // Runs the boss level until the clock passes `untilMs`; returns the place a
  // transition asked for, if one ended the level.
  std::optional<Place> RunBossLevel(uint32_t untilMs) {
    std::optional<Place> to;
    RunFor(untilMs, [&] {
      try {
        BossLevelLoop();
      } catch (const Transition& t) {
        to = t.to;
      }
    });
    return to;
  }


  std::string Text(platform::ControlId id) const { return p.Control(id).text; }
};

}  // namespace bosstest
