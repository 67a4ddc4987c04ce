// The geometry and random helpers, as tables of the game's own cases.
#include <gtest/gtest.h>

#include <set>

#include "fake/test_pack.h"
#include "game/helpers.h"

namespace {

using fake::GameTest;

// Checks the distance, angle and rounding helpers against tables of worked values, and the random
// helper by drawing from it many times. The geometry cases are pure calls, while the random ones
// use the game fixture, where scripted results can be queued ahead of generated ones.
TEST(Helpers, GetDistanceRoundsToNearest) {
  // For example, (0,0) to (2,2) is 2.83 and gives 3, while (45,5) to (25,25) is 28.28 and gives
  // 28.
  struct { int16_t x1, y1, x2, y2, d; } cases[] = {
      {0, 0, 3, 4, 5}, {0, 0, 1, 1, 1}, {0, 0, 2, 2, 3}, {7, 7, 7, 7, 0}, {45, 5, 25, 25, 28},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetDistance(c.x1, c.y1, c.x2, c.y2), c.d) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(Helpers, AngleToTargetUsesTheGamesConstants) {
  // A smaller y lies at 270. The diagonals are slightly off 45-degree steps, and a target on the
  // player's own spot also gives 270.
  struct { float tx, ty, expected; } cases[] = {
      {25, 20, 270}, {25, 30, 89.922f}, {30, 25, 0},       {20, 25, 180},
      {30, 20, 315.003f}, {30, 30, 44.919f}, {20, 30, 134.925f}, {20, 20, 224.997f}, {25, 25, 270},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(AngleToTarget(25, 25, c.tx, c.ty), c.expected, 0.0006) << c.tx << "," << c.ty;
}

TEST(Helpers, AngleWindowsWrapAndRoundHalfEven) {
  // With 30 either side, 10 gives -20, wrapped to 340, and 100.5 gives 70.5 and 130.5, both
  // rounded to the even 70 and 130.
  struct { float angle; int16_t low, high; } cases[] = {
      {10, 340, 40}, {350, 320, 20}, {30, 360, 60}, {330, 300, 0}, {100.5f, 70, 130}, {100, 70, 130},
      // just off the seam no wrap is taken: the bounds round onto 0 and 360
      {30.4f, 0, 60}, {329.6f, 300, 360}, {29.6f, 360, 60}, {330.4f, 300, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AngleWindowLow(c.angle, 30), c.low) << c.angle;
    EXPECT_EQ(AngleWindowHigh(c.angle, 30), c.high) << c.angle;
  }
}

TEST(Helpers, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(24.5), 24);
  EXPECT_EQ(RoundHalfEven(25.5), 26);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
  EXPECT_EQ(RoundHalfEven(37.5), 38);
  EXPECT_EQ(RoundHalfEven(62.5), 62);
}

TEST_F(GameTest, RandomInRangeStaysInsideAndCoversItsRange) {
  EXPECT_EQ(RandomInRange(5, 5), 5);
  int ones = 0;
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    const int v = RandomInRange(0, 1);
    ASSERT_TRUE(v == 0 || v == 1);
    ones += v;
    const int w = RandomInRange(1, 3);
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 3);
    seen.insert(w);
    const int wide = RandomInRange(3000, 15000);
    ASSERT_GE(wide, 3000);
    ASSERT_LE(wide, 15000);
  }
  // The expected spread is about 32, so 200 leaves ample room for chance.
  EXPECT_NEAR(ones, 2000, 200);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(GameTest, RandomInRangeDrawsSuccessiveValuesWithinOneClockTick) {
  // The clock does not move between these calls; the sequence still does.
  std::set<int> values;
  // A generator reseeded from the clock would repeat one value here; the bound of 40 allows a few
  // chance repeats.
  for (int i = 0; i < 50; ++i) values.insert(RandomInRange(0, 1000000 / 50));
  EXPECT_GT(values.size(), 40u);
}

TEST_F(GameTest, ScriptedResultsComeFirst) {
  ScriptRandomResults({3, 7});
  EXPECT_EQ(RandomInRange(1, 10), 3);
  EXPECT_EQ(RandomInRange(1, 10), 7);
}

}  // namespace
