// The millisecond counter wraps from 2^32 - 1 to 0 after 49.7 days of uptime.
// Timers stored just before the wrap must still fire on time just after it,
// in the menu and in a level. The clock is started near the top; keys are
// driven from the yield by elapsed time, as the scripted input is keyed on
// absolute ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "game/movement.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

constexpr uint32_t kNeverDue = 0xFFFFFFFFu;  // RunFor's deadline: ended from the yield instead

class ClockWrap : public fake::GameTest {
 protected:
  // Runs start-up and the menu from `start`; `drive` sees the time elapsed
  // since `start` at every yield. The run stops once `endAfterMs` have passed.
  bool PlayFrom(uint32_t start, uint32_t endAfterMs, std::function<void(uint32_t)> drive) {
    p.now = start;
    p.onYield = [this, start, endAfterMs, drive](fake::FakePlatform& fp) {
      const uint32_t elapsed = fp.now - start;
      if (elapsed > endAfterMs) throw fake::TimeUp{};
      drive(elapsed);
    };
    return RunFor(kNeverDue, [] {
      InitGame();
      StartMenu();
    });
  }
  // Ticks of the sound calls `op` on `file`, as time elapsed since `from`.
  std::vector<uint32_t> Since(uint32_t from, const std::string& op, const std::string& file) const {
    std::vector<uint32_t> out;
    for (const auto& c : p.CallsOf(op, file)) out.push_back(c.tick - from);
    return out;
  }
  std::vector<uint32_t> ThunderSince(uint32_t from) const {
    std::set<uint32_t> ticks;
    for (int i = 1; i <= 3; ++i)
      for (uint32_t t : Since(from, "play", "sounds/thunder0" + std::to_string(i) + ".wav"))
        ticks.insert(t);
    return {ticks.begin(), ticks.end()};
  }
};

TEST_F(ClockWrap, MenuMusicAndThunderKeepTimeAcrossTheWrap) {
  constexpr uint32_t kStart = 0xFFFFFF00u;  // the first thunder is due 3000 ms later, past the wrap
  const bool ended = PlayFrom(kStart, 20000, [this](uint32_t elapsed) {
    if (elapsed >= 6000) p.keysDown.insert(kKeyEscape);
  });
  ASSERT_TRUE(ended);
  EXPECT_EQ(p.endStatus, 0);

  const auto thunder = ThunderSince(kStart);
  ASSERT_GE(thunder.size(), 1u);
  EXPECT_GT(thunder[0], 3000u);
  EXPECT_LE(thunder[0], 3003u);
  for (size_t i = 1; i < thunder.size(); ++i) {
    EXPECT_GT(thunder[i] - thunder[i - 1], 3000u);
    EXPECT_LE(thunder[i] - thunder[i - 1], 10003u);
  }

  // After the entry placement, one step every 101 ms, straight through the wrap.
  const auto steps = Since(kStart, "position", "music/menu.wav");
  ASSERT_GE(steps.size(), 40u);
  bool crossed = false;
  for (size_t i = 2; i < steps.size(); ++i) {
    EXPECT_GT(steps[i] - steps[i - 1], 100u) << i;
    EXPECT_LE(steps[i] - steps[i - 1], 103u) << i;
    crossed = crossed || uint32_t(kStart + steps[i]) < uint32_t(kStart + steps[i - 1]);
  }
  EXPECT_TRUE(crossed);
  EXPECT_EQ(p.CallsOf("play", "menu/mnuExiting.wav").size(), 1u);
}

TEST_F(ClockWrap, ALevelSetUpJustBeforeTheWrapKeepsItsCuesAndTheZombieOnTime) {
  constexpr uint32_t kStart = 0xFFFFFF00u - 1000;  // Return at 500 ms; the wrap ~750 ms into the level
  struct Move {
    uint32_t elapsed;
    float x, y;
  };
  std::vector<Move> moves;
  std::vector<uint32_t> steps;  // the player's, with W held from 1000 to 3000 ms
  float lastX = NAN, lastY = NAN, lastPlayerY = 25.0f;
  PlayFrom(kStart, 45000, [&](uint32_t elapsed) {
    if (elapsed >= 500 && elapsed < 550)
      p.keysDown.insert(kKeyReturn);
    else
      p.keysDown.erase(kKeyReturn);
    if (elapsed == 1000) {
      // The step pace counts from tick 0 at program start, which this far up
      // the counter reads as a step in the future; pretend a step was taken
      // just long enough ago.
      PlayerLastStepTick = AsTick(p.now - 151);
    }
    if (elapsed >= 1000 && elapsed < 3000)
      p.keysDown.insert(kKeyW);
    else
      p.keysDown.erase(kKeyW);
    if (PlayerY != lastPlayerY) steps.push_back(elapsed);
    lastPlayerY = PlayerY;
    if (LevelActive != kTrue) return;
    if (Zombie.X != lastX || Zombie.Y != lastY) moves.push_back({elapsed, Zombie.X, Zombie.Y});
    lastX = Zombie.X, lastY = Zombie.Y;
  });

  // The set-up stored its ticks before the wrap.
  ASSERT_GT(uint32_t(HorseCueFrom), kStart + 500) << "the counter had already wrapped at the set-up";
  const uint32_t setUp = uint32_t(HorseCueFrom) - kStart;

  const auto horse = Since(kStart, "play", "sounds/horseq.wav");
  ASSERT_EQ(horse.size(), 1u);
  EXPECT_GT(horse[0], setUp + 6000);
  EXPECT_LE(horse[0], setUp + 6003);

  const auto voices = Since(kStart, "play", "sounds/voices.wav");
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_GT(voices[0], setUp + 32000);
  EXPECT_LE(voices[0], setUp + 32003);

  // The zombie stood still until the voices, then walks a step at least
  // every 700 ms (level 1), far from reaching the player in five seconds.
  ASSERT_GE(moves.size(), 3u);
  EXPECT_GT(moves[1].elapsed, voices[0]);
  EXPECT_LT(moves[1].elapsed, voices[0] + 1000);
  size_t walked = 0;
  for (const auto& m : moves) walked += m.elapsed > voices[0] && m.elapsed <= voices[0] + 5000;
  EXPECT_GE(walked, 7u);

  // The player's steps keep their pace through the wrap (at 1256 ms).
  ASSERT_GE(steps.size(), 10u);
  EXPECT_LT(steps.front(), 1256u);
  EXPECT_GT(steps.back(), 1256u + 1000);
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GT(steps[i] - steps[i - 1], 150u) << i;
    EXPECT_LE(steps[i] - steps[i - 1], 153u) << i;
  }

  // The level's thunder: the first 3000 to 15000 ms after the set-up.
  std::vector<uint32_t> thunder;
  for (uint32_t t : ThunderSince(kStart))
    if (t > setUp) thunder.push_back(t);
  ASSERT_GE(thunder.size(), 2u);
  EXPECT_GT(thunder[0] - setUp, 3000u);
  EXPECT_LE(thunder[0] - setUp, 15003u);
  for (size_t i = 1; i < thunder.size(); ++i) {
    EXPECT_GT(thunder[i] - thunder[i - 1], 3000u);
    EXPECT_LE(thunder[i] - thunder[i - 1], 10003u + 2000u);  // a blocking cue may delay a pass
  }
}

}  // namespace
