// Thunder: its rhythm from the start of the menu, and the cell it comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "game/helpers.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "zombie/ambience.h"

namespace {

bool IsThunder(const std::string& file) { return file.rfind("sounds/thunder0", 0) == 0; }

class Thunder : public fake::GameTest {
 protected:
  std::vector<fake::SoundCall> ThunderCalls(const std::string& op) const {
    std::vector<fake::SoundCall> out;
    for (const auto& c : p.calls)
      if (c.op == op && IsThunder(c.file)) out.push_back(c);
    return out;
  }
};

TEST_F(Thunder, FirstJustOverThreeSecondsIntoTheMenuThenThreeToTenSecondsApart) {
  const uint32_t menuStart = p.now;
  RunFor(menuStart + 240000, [] {
    InitGame();
    StartMenu();
  });
  const auto plays = ThunderCalls("play");
  ASSERT_GT(plays.size(), 20u);
  EXPECT_GT(plays[0].tick, menuStart + 3000);
  EXPECT_LE(plays[0].tick, menuStart + 3005);
  uint32_t shortest = UINT32_MAX, longest = 0;
  for (size_t i = 1; i < plays.size(); ++i) {
    const uint32_t gap = plays[i].tick - plays[i - 1].tick;
    EXPECT_GT(gap, 3000u) << i;
    EXPECT_LE(gap, 10002u) << i;
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  // The waits are drawn afresh each time, not one fixed interval.
  EXPECT_LT(shortest, 5000u);
  EXPECT_GT(longest, 8000u);

  // In the menu the player stands at (25, 25): every thunder within 3 cells.
  for (const auto& c : ThunderCalls("position")) {
    EXPECT_GE(c.values[0], 3 * 22.0);
    EXPECT_LE(c.values[0], 3 * 28.0);
    EXPECT_GE(c.values[1], 3 * 22.0);
    EXPECT_LE(c.values[1], 3 * 28.0);
    EXPECT_EQ(c.values[2], -1.0);
  }
}

TEST_F(Thunder, ComesFromNearThePlayerClippedToTheField) {
  InitGame();
  struct {
    float px, py;
    int16_t dx, dy;
    int16_t which;
    int cellX, cellY;
  } cases[] = {
      {1, 1, -3, 2, 0, 1, 3},       // off the field to the west: the player's own x
      {25, 25, 0, 0, 1, 25, 25},    // no offset: the player's own cell
      {49, 49, 3, -3, 2, 49, 46},   // off the field to the east, inside to the north
      {3, 47, -3, 3, 0, 3, 50},     // 0 counts as no cell; 50 is still on the field
      {2.5f, 10, -2, 1, 1, 2, 11},  // 0.5 rounds to 0, so the player's 2.5 rounds to 2
      {24.5f, 25.5f, 1, -1, 2, 26, 24},
  };
  for (const auto& c : cases) {
    PlayerX = c.px;
    PlayerY = c.py;
    AmbientLastTick = AsTick(p.now) - 5000;
    AmbientInterval = 4999;
    ScriptRandomResults({c.dx, c.dy, c.which, 7000});
    p.calls.clear();
    UpdateAmbience();
    const std::string file = "sounds/thunder0" + std::to_string(c.which + 1) + ".wav";
    const auto pos = p.CallsOf("position", file);
    ASSERT_EQ(pos.size(), 1u) << c.px << "," << c.py;
    EXPECT_EQ(pos[0].values, (std::vector<double>{3.0 * c.cellX, 3.0 * c.cellY, -1.0}))
        << c.px << "," << c.py << " " << c.dx << "," << c.dy;
    EXPECT_EQ(p.CallsOf("play", file).size(), 1u);
    EXPECT_EQ(AmbientLastTick, AsTick(p.now));
    EXPECT_EQ(AmbientInterval, 7000);
  }
}

TEST_F(Thunder, NothingSoundsUntilTheWaitIsStrictlyOver) {
  InitGame();
  AmbientLastTick = AsTick(p.now) - 3000;
  AmbientInterval = 3000;
  p.calls.clear();
  UpdateAmbience();  // exactly the interval: not yet
  EXPECT_TRUE(ThunderCalls("play").empty());
  ++p.now;
  UpdateAmbience();
  EXPECT_EQ(ThunderCalls("play").size(), 1u);
}

}  // namespace
