// What a pass hands its yield: the nearest timer not yet due, at most the
// longest planned sleep, or nothing (the short rhythm) when the pass has to
// be followed soon.
#include <gtest/gtest.h>

#include <functional>

#include "audio/sound_bank.h"
#include "audio/sound_entry.h"
#include "fake/test_pack.h"
#include "platform/wake_plan.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

class WakePlan : public fake::GameTest {
 protected:
  // One whole pass between two yields; the allowance the second yield got.
  int32_t AllowanceAfter(const std::function<void(uint32_t now)>& pass) {
    platform::YieldBetweenPasses();
    pass(p.now);
    platform::YieldBetweenPasses();
    return p.lastAllowance;
  }
};

TEST_F(WakePlan, APassHandsItsYieldTheNearestTimerOrNothing) {
  InitGame();
  platform::YieldBetweenPasses();  // InitGame's own stamps spoil the first plan
  const struct {
    const char* what;
    std::function<void(uint32_t now)> pass;
    int32_t allowance;
  } cases[] = {
      {"nothing to wait for", [](uint32_t) {}, platform::kLongestPlannedSleepMs},
      {"the nearer of two timers",
       [](uint32_t now) {
         EXPECT_FALSE(Due(AsTick(now - 10), 40));  // due in 31 ms
         EXPECT_FALSE(Due(AsTick(now), 7));        // due in 8 ms
       },
       8},
      {"a timer due on the next tick", [](uint32_t now) { EXPECT_FALSE(Due(AsTick(now - 40), 40)); }, 1},
      {"a far timer", [](uint32_t now) { EXPECT_FALSE(Due(AsTick(now), 5000)); },
       platform::kLongestPlannedSleepMs},
      {"a stamp ahead of the clock", [](uint32_t now) { EXPECT_FALSE(Due(AsTick(now + 100000), 10)); },
       platform::kLongestPlannedSleepMs},
      {"a timer that fires",
       [](uint32_t now) {
         EXPECT_FALSE(Due(AsTick(now), 7));
         EXPECT_TRUE(Due(AsTick(now - 41), 40));
       },
       -1},
      {"a timer started", [](uint32_t) { (void)TickNow(); }, -1},
      {"a sound waited on", [](uint32_t) { (void)StatusOf(*RainLoopSound.Buffer); }, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(AllowanceAfter(c.pass), c.allowance) << c.what;
}

TEST_F(WakePlan, WaitsInsideAPassAndThePassAfterInputKeepTheShortRhythm) {
  platform::YieldBetweenPasses();
  // A wait inside the pass yields without the pass's plan.
  EXPECT_FALSE(Due(AsTick(p.now), 50));  // due in 51 ms
  p.DoEvents();
  EXPECT_EQ(p.lastAllowance, -1);
  platform::YieldBetweenPasses();
  EXPECT_EQ(p.lastAllowance, 51);

  // A key arrives in the yield before a pass (the first yield of
  // AllowanceAfter): that pass plans nothing, the one after it plans again.
  p.KeyDownAt(p.now + 1, kKeyW);
  EXPECT_EQ(AllowanceAfter([](uint32_t) {}), -1);
  EXPECT_EQ(AllowanceAfter([](uint32_t) {}), platform::kLongestPlannedSleepMs);
}

}  // namespace
