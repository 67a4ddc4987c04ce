// The boss's state machine driven pass by pass: where it appears, what its
// strikes cost, the rhythm of one appearance and the waits between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>

#include "boss_fixture.h"
#include "game/helpers.h"
#include "shell/status_window.h"

namespace {

using bosstest::BossTest;
namespace ui = frmQuillmarsh;

constexpr const char* kAppear = "sounds/mon_appear.wav";
constexpr const char* kAttack = "sounds/mon_attack.wav";
constexpr const char* kVanish = "sounds/mon_disappear.wav";
constexpr const char* kHurt = "sounds/hurt.wav";

// The position the buffer of `file` was given last before tick `at`.
std::vector<double> PositionBefore(const fake::FakePlatform& p, const std::string& file,
                                   uint32_t at) {
  std::vector<double> last;
  for (const auto& c : p.CallsOf("position", file))
    if (c.tick <= at) last = c.values;
  return last;
}

TEST_F(BossTest, StrikeDamageFallsWithDistance) {
  StartGame();
  // d = 0 .. 15 cells between the player's cell and the boss's.
  const int expected[16] = {22, 21, 20, 18, 16, 15, 14, 12, 10, 9, 8, 6, 4, 3, 2, 0};
  for (int d = 0; d <= 15; ++d) {
    Boss.X = 20;
    Boss.Y = 30;
    Boss.State = kBossStriking;
    Boss.AttackCount = 0;
    PlayerX = 20.0f + d;
    PlayerY = 30.2f;  // rounds to the boss's row
    PlayerHealth = 100;
    const size_t hurtBefore = p.CallsOf("play", kHurt).size();
    UpdateBoss();
    EXPECT_EQ(100 - PlayerHealth, expected[d]) << "d = " << d;
    EXPECT_EQ(p.CallsOf("play", kHurt).size() - hurtBefore, d < 15 ? 1u : 0u) << "d = " << d;
    EXPECT_EQ(Boss.AttackCount, 1) << "d = " << d;
    EXPECT_EQ(Boss.State, kBossResting) << "d = " << d;
  }
}

TEST_F(BossTest, AppearsOneToThreeCellsAwayLowerSideFourInTen) {
  StartGame();
  // Player's x, and the cell the boss's offsets count from (halves to even).
  // Next to the west wall the lower side lies outside the field: no clamping.
  struct { float x; int cell; } cases[] = {{25.0f, 25}, {24.5f, 24}, {25.5f, 26}, {1.2f, 1}};
  for (const auto& c : cases) {
    PlayerX = c.x;
    PlayerY = 30.0f;
    std::map<int, int> offsets;
    int lower = 0;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
      ArmBossNow(0);
      Boss.WaitStart = AsTick(p.now) - 1;
      UpdateBoss();
      ASSERT_EQ(Boss.Shown, kTrue);
      ASSERT_EQ(Boss.X, float(int(Boss.X)));  // whole cells
      const int dx = int(Boss.X) - c.cell;
      const int dy = int(Boss.Y) - 30;
      ++offsets[dx];
      ASSERT_TRUE((dy >= -3 && dy <= -1) || (dy >= 1 && dy <= 3)) << dy;
      if (dx < 0) ++lower;
    }
    for (const auto& [dx, n] : offsets)
      EXPECT_TRUE((dx >= -3 && dx <= -1) || (dx >= 1 && dx <= 3)) << "x " << c.x << " offset " << dx;
    EXPECT_EQ(offsets.size(), 6u) << "x " << c.x;
    EXPECT_NEAR(double(lower) / kDraws, 0.4, 0.04) << "x " << c.x;
  }
}

TEST_F(BossTest, OneAppearanceHasThreeAttacksRestsAndAVanishing) {
  StartGame();
  PlayerX = 25.0f;
  PlayerY = 25.0f;
  PlayerHealth = 100;
  ArmBossNow(2500);
  const uint32_t armed = p.now;
  // Upper side on x (27), lower side on y (23): 3 cells away, 18 per strike.
  ScriptRandomResults({7, 27, 3, 23});

  ASSERT_TRUE(DriveBoss(40000, [&] {
    return !p.CallsOf("play", kVanish).empty() && Boss.State == kBossWaiting;
  }));
  const uint32_t vanished = p.now;

  const auto appear = PlayTicks(kAppear), attack = PlayTicks(kAttack), hurt = PlayTicks(kHurt),
             vanish = PlayTicks(kVanish);
  ASSERT_EQ(appear.size(), 1u);
  EXPECT_EQ(appear[0], armed + 2501);  // the first pass after the wait
  EXPECT_EQ(Boss.X, 27.0f);
  EXPECT_EQ(Boss.Y, 23.0f);
  EXPECT_EQ(Text(ui::txtBossStatus), "Boss appears");
  EXPECT_EQ(p.Control(ui::shpBoss).left, 5400);
  EXPECT_EQ(p.Control(ui::shpBoss).top, 4600);
  EXPECT_EQ(PositionBefore(p, kAppear, appear[0]), (std::vector<double>{81, 69, -1}));

  ASSERT_EQ(attack.size(), 3u);
  ASSERT_EQ(hurt.size(), 3u);
  EXPECT_GE(attack[0], appear[0] + 200);  // after the appearance call has ended
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PositionBefore(p, kAttack, attack[i]), (std::vector<double>{81, 69, -1}));
    EXPECT_GE(hurt[i], attack[i] + 200) << "strike " << i << " after its call";
    if (i < 2) {
      EXPECT_GT(attack[i + 1] - hurt[i], 3000u) << "rest " << i;
    }
  }
  EXPECT_EQ(PlayerHealth, 100 - 3 * 18);

  ASSERT_EQ(vanish.size(), 1u);
  EXPECT_EQ(vanish[0], hurt[2]);  // the third strike calls the vanishing at once
  EXPECT_EQ(PositionBefore(p, kVanish, vanish[0]), (std::vector<double>{81, 69, -1}));
  EXPECT_GE(vanished, vanish[0] + 200);
  EXPECT_EQ(Boss.Shown, kFalse);
  EXPECT_EQ(Boss.AttackStarted, kFalse);
  EXPECT_EQ(Boss.AttackCount, 0);
  EXPECT_EQ(Boss.WaitStart, AsTick(vanished));
  EXPECT_GE(Boss.WaitTime, 3000);
  EXPECT_LE(Boss.WaitTime, 8000);

  // The new wait decides the next appearance.
  const int32_t wait = Boss.WaitTime;
  ASSERT_TRUE(DriveBoss(9000, [&] { return PlayTicks(kAppear).size() == 2; }));
  EXPECT_EQ(PlayTicks(kAppear)[1], vanished + uint32_t(wait) + 1);
  EXPECT_EQ(p.CallsOf("play", kAttack).size(), 3u);
}

TEST_F(BossTest, NewWaitsSpanThreeToEightSeconds) {
  StartGame();
  int32_t shortest = INT32_MAX, longest = INT32_MIN;
  for (int i = 0; i < 1000; ++i) {
    Boss.State = kBossVanishing;  // its call has long ended
    UpdateBoss();
    ASSERT_EQ(Boss.State, kBossWaiting);
    shortest = std::min(shortest, Boss.WaitTime);
    longest = std::max(longest, Boss.WaitTime);
  }
  EXPECT_GE(shortest, 3000);
  EXPECT_LT(shortest, 3100);
  EXPECT_LE(longest, 8000);
  EXPECT_GT(longest, 7900);
}

TEST_F(BossTest, PlayerOutOfReachTakesNothingButTheStrikeCounts) {
  StartGame();
  PlayerX = 25.0f;
  PlayerY = 25.0f;
  PlayerHealth = 100;
  ArmBossNow(0);
  ScriptRandomResults({7, 26, 7, 26});  // the boss at (26, 26)
  ASSERT_TRUE(DriveBoss(5000, [&] { return Boss.AttackStarted == kTrue; }));
  // While the attack call sounds, the player gets away: 15 cells from the spot.
  PlayerX = 26.0f;
  PlayerY = 11.0f;
  ASSERT_TRUE(DriveBoss(5000, [&] { return Boss.AttackCount == 1; }));
  EXPECT_EQ(PlayerHealth, 100);
  EXPECT_TRUE(p.CallsOf("play", kHurt).empty());
  EXPECT_TRUE(p.CallsOf("play", "sounds/player_hit.wav").empty());
  EXPECT_EQ(Boss.State, kBossResting);

  // Back within reach (14 cells) the next strike lands for 2.
  PlayerY = 12.0f;
  ASSERT_TRUE(DriveBoss(5000, [&] { return Boss.AttackCount == 2; }));
  EXPECT_EQ(PlayerHealth, 98);
  EXPECT_EQ(p.CallsOf("play", kHurt).size(), 1u);
  EXPECT_EQ(p.CallsOf("play", kAttack).size(), 2u);
}

TEST_F(BossTest, AKillingStrikeWithLivesLeftRespawnsThenHurts) {
  StartGame();
  PlayerX = 25.0f;
  PlayerY = 25.0f;
  PlayerHealth = 10;
  PlayerLives = 2;
  ArmBossNow(0);
  ScriptRandomResults({7, 27, 7, 26});  // the boss at (27, 26): 2 cells, 20 damage
  ASSERT_TRUE(DriveBoss(5000, [&] { return Boss.AttackCount == 1; }));

  EXPECT_EQ(PlayerLives, 1);
  EXPECT_EQ(PlayerHealth, 100);
  const auto played = p.PlayedFiles();
  std::vector<std::string> tail;
  for (const auto& f : played)
    if (f == "sounds/player_death.wav" || f == "sounds/respawn.wav" || f == kHurt) tail.push_back(f);
  EXPECT_EQ(tail, (std::vector<std::string>{"sounds/player_death.wav", "sounds/respawn.wav", kHurt}));
  EXPECT_EQ(Boss.State, kBossResting);

  // The cycle goes on from the same spot: two more attacks, then the vanishing.
  ASSERT_TRUE(DriveBoss(20000, [&] { return !p.CallsOf("play", kVanish).empty(); }));
  EXPECT_EQ(p.CallsOf("play", kAttack).size(), 3u);
  EXPECT_EQ(Boss.X, 27.0f);
  EXPECT_EQ(Boss.Y, 26.0f);
}

TEST_F(BossTest, AStrikeThatEndsTheGameGoesToTheMenuWithoutThePainCue) {
  StartGame();
  PlayerX = 25.0f;
  PlayerY = 25.0f;
  PlayerHealth = 5;
  PlayerLives = 0;
  Boss.X = 26.0f;
  Boss.Y = 25.0f;
  Boss.State = kBossStriking;
  std::optional<Place> to;
  try {
    UpdateBoss();
  } catch (const Transition& t) {
    to = t.to;
  }
  ASSERT_TRUE(to.has_value());
  EXPECT_EQ(*to, Place::Menu);
  const auto played = p.PlayedFiles();
  EXPECT_NE(std::find(played.begin(), played.end(), "menu/mnuGameOver.wav"), played.end());
  EXPECT_TRUE(p.CallsOf("play", kHurt).empty());
  EXPECT_EQ(Boss.AttackCount, 0);  // the strike was abandoned with the level
}

}  // namespace
