// The zombie: its drawn character, the approach in fifth-of-a-cell steps,
// growls that avoid repeats, and attacks that sometimes land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "game/helpers.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"
#include "zombie/zombie.h"

namespace {

using namespace frmQuillmarsh;

class ZombieTest : public fake::GameTest {
 protected:
  void SetUp() override {
    InitGame();
    LevelNumber = 1;
    PlayerX = 25, PlayerY = 25;
    p.calls.clear();
  }
  // A zombie standing at (x, y), due to step now, growl and attack later.
  void StandZombieAt(float x, float y) {
    Zombie = ZombieRecord{};
    Zombie.X = x, Zombie.Y = y;
    Zombie.Health = 125;
    Zombie.StepInterval = 400;
    Zombie.AttackInterval = 1000;
    Zombie.HitChance = 1;
    Zombie.GrowlInterval = 1'000'000;
    Zombie.LastStepAt = Zombie.LastAttackAt = Zombie.LastGrowlAt = int32_t(p.now);
    p.now += 1001;
  }
  int Plays(const std::string& file) { return int(p.CallsOf("play", file).size()); }
  // The last placement of `file` was at cell (x, y): (3x, 3y, -1).
  void ExpectPlacedAt(const std::string& file, float x, float y) {
    const auto calls = p.CallsOf("position", file);
    ASSERT_FALSE(calls.empty()) << file;
    ASSERT_EQ(calls.back().values.size(), 3u);
    EXPECT_FLOAT_EQ(calls.back().values[0], 3 * x) << file;
    EXPECT_FLOAT_EQ(calls.back().values[1], 3 * y) << file;
    EXPECT_EQ(calls.back().values[2], -1) << file;
  }
};

TEST_F(ZombieTest, SpawnDrawsItsCharacterInOrder) {
  // step, x band (low), x, y band (high), y, hit chance, attack interval, growl
  ScriptRandomResults({450, 4, 7, 5, 44, 6, 1250, 6000});
  Zombie.LastStepAt = 11, Zombie.LastAttackAt = 12, Zombie.LastGrowlAt = 13, Zombie.LastGrowl = 2;
  Zombie.State = 1;
  SpawnZombie();
  EXPECT_EQ(Zombie.StepInterval, 400);
  EXPECT_EQ(Zombie.Health, 125);
  EXPECT_EQ(Zombie.State, 0);
  EXPECT_EQ(Zombie.X, 7);
  EXPECT_EQ(Zombie.Y, 44);
  EXPECT_EQ(Zombie.HitChance, 6);
  EXPECT_EQ(Zombie.AttackInterval, 1250);
  EXPECT_EQ(Zombie.AttackDamage, 50);
  EXPECT_EQ(Zombie.GrowlInterval, 6000);
  // the timestamps and the last growl carry over from the previous zombie
  EXPECT_EQ(Zombie.LastStepAt, 11);
  EXPECT_EQ(Zombie.LastAttackAt, 12);
  EXPECT_EQ(Zombie.LastGrowlAt, 13);
  EXPECT_EQ(Zombie.LastGrowl, 2);
  EXPECT_EQ(p.Control(shpZombie).left, 1400);
  EXPECT_EQ(p.Control(shpZombie).top, 8800);
}

TEST_F(ZombieTest, PaceAndHealthFollowTheLevel) {
  struct {
    int16_t level, stepDraw, step, health;
  } cases[] = {
      {1, 200, 200, 125}, {1, 250, 200, 125}, {1, 251, 201, 125}, {1, 750, 700, 125},
      {11, 750, 200, 375}, {11, 200, 200, 375}, {0, 200, 200, 100}, {0, 750, 750, 100},
      {5, 600, 350, 225},
  };
  for (const auto& c : cases) {
    LevelNumber = c.level;
    ScriptRandomResults({c.stepDraw, 1, 3, 1, 3, 1, 500, 4000});
    SpawnZombie();
    EXPECT_EQ(Zombie.StepInterval, c.step) << "level " << c.level << " draw " << c.stepDraw;
    EXPECT_EQ(Zombie.Health, c.health) << "level " << c.level;
  }
}

TEST_F(ZombieTest, SlowAttackersHitHard) {
  struct {
    int16_t interval, damage;
  } cases[] = {{500, 0}, {1250, 50}, {2000, 100}, {1000, 33}, {575, 5}, {1970, 98}, {1992, 99}};
  for (const auto& c : cases) {
    ScriptRandomResults({400, 1, 3, 1, 3, 1, c.interval, 4000});
    SpawnZombie();
    EXPECT_EQ(Zombie.AttackDamage, c.damage) << c.interval;
  }
}

TEST_F(ZombieTest, SpawnsNearTheEdgesWithinTheirRanges) {
  LevelNumber = 1;
  int low = 0;
  for (int i = 0; i < 2000; ++i) {
    SpawnZombie();
    for (float v : {Zombie.X, Zombie.Y}) {
      ASSERT_TRUE((v >= 3 && v <= 10) || (v >= 40 && v <= 47)) << v;
      ASSERT_EQ(v, float(int(v)));
      if (v <= 10) ++low;
    }
    ASSERT_GE(Zombie.StepInterval, 200);
    ASSERT_LE(Zombie.StepInterval, 700);
    ASSERT_GE(Zombie.HitChance, 1);
    ASSERT_LE(Zombie.HitChance, 10);
    ASSERT_GE(Zombie.AttackDamage, 0);
    ASSERT_LE(Zombie.AttackDamage, 100);
    ASSERT_GE(Zombie.GrowlInterval, 4000);
    ASSERT_LE(Zombie.GrowlInterval, 8000);
  }
  EXPECT_NEAR(low / 4000.0, 0.4, 0.04);  // the low edge four times in ten
}

TEST_F(ZombieTest, ApproachesInFifthsOfACellWithItsWalkingLoop) {
  StandZombieAt(21, 25);  // four cells west, level with the player
  UpdateZombie();
  EXPECT_EQ(Zombie.X, float(21.0 + 0.2));
  EXPECT_EQ(Zombie.Y, float(25.0 - 0.2));  // level on y: steps away...
  const auto walkPlays = p.CallsOf("play", "sounds/zwalk.wav");
  ASSERT_EQ(walkPlays.size(), 1u);
  EXPECT_EQ(walkPlays[0].values[0], platform::kPlayLooping);
  ExpectPlacedAt("sounds/zwalk.wav", Zombie.X, Zombie.Y);
  const auto minDist = p.CallsOf("mindistance", "sounds/zwalk.wav");
  ASSERT_FALSE(minDist.empty());
  EXPECT_EQ(minDist.back().values[0], 3);
  EXPECT_EQ(p.Control(shpZombie).left, int(200 * Zombie.X));
  EXPECT_EQ(Zombie.LastStepAt, int32_t(p.now));

  // not again until more than StepInterval has passed
  p.now += 400;
  UpdateZombie();
  EXPECT_EQ(Zombie.X, float(21.0 + 0.2));
  p.now += 1;
  UpdateZombie();
  EXPECT_EQ(Zombie.X, float(float(21.0 + 0.2) + 0.2));
  EXPECT_EQ(Zombie.Y, float(float(25.0 - 0.2) + 0.2));  // ...and back
  EXPECT_TRUE(p.BufferOf("sounds/zwalk.wav")->playing);
  EXPECT_EQ(Plays("sounds/vocal01.wav") + Plays("sounds/vocal02.wav"), 0);
}

TEST_F(ZombieTest, AtRoundedDistanceThreeItStopsAndAttacks) {
  StandZombieAt(21.6f, 25);  // rounds to 22: three cells
  p.BufferOf("sounds/zwalk.wav")->Play(platform::kPlayLooping);
  const uint8_t health = PlayerHealth;
  Zombie.AttackDamage = 20;
  ScriptRandomResults({1});  // a vocal cry
  UpdateZombie();
  EXPECT_EQ(Zombie.X, 21.6f);
  EXPECT_FALSE(p.BufferOf("sounds/zwalk.wav")->playing);
  EXPECT_EQ(Plays("sounds/vocal01.wav"), 1);
  ExpectPlacedAt("sounds/vocal01.wav", 21.6f, 25);
  EXPECT_EQ(Zombie.LastAttackAt, int32_t(p.now));
  EXPECT_EQ(PlayerHealth, health - 20);  // hit chance 1: it lands

  // the next attack waits for more than AttackInterval
  p.now += 500;
  UpdateZombie();
  EXPECT_EQ(Plays("sounds/vocal01.wav"), 1);
  EXPECT_EQ(PlayerHealth, health - 20);
}

TEST_F(ZombieTest, AttackCriesByTheDraw) {
  struct {
    std::vector<int16_t> draws;
    const char* file;
  } cases[] = {
      {{1}, "sounds/vocal01.wav"},     {{2}, "sounds/vocal01.wav"},
      {{3}, "sounds/vocal02.wav"},     {{4}, "sounds/vocal02.wav"},
      {{5, 2}, "sounds/howl03.wav"},   {{10, 3}, "sounds/howl04.wav"},
  };
  for (const auto& c : cases) {
    StandZombieAt(23, 25);
    Zombie.AttackDamage = 0;
    p.calls.clear();
    auto draws = c.draws;
    draws.push_back(1);  // the hit-chance draw
    ScriptRandomResults(draws);
    UpdateZombie();
    EXPECT_EQ(Plays(c.file), 1) << c.draws[0];
    EXPECT_EQ(p.PlayedFiles().size(), 2u) << c.draws[0];  // the cry and the player's hurt cue
  }
}

TEST_F(ZombieTest, AFatalAttackThatCostsALifeStampsTheStepAfterTheDeathCue) {
  // The death cue is waited for inside the attack, so the clock read for the
  // step comes after it, while the attack keeps the time it was made.
  StandZombieAt(23, 25);
  Zombie.AttackDamage = 100;
  PlayerLives = 3;
  ScriptRandomResults({1, 1});  // a vocal cry, and it lands
  const uint32_t attackAt = p.now;
  UpdateZombie();
  EXPECT_EQ(PlayerLives, 2);
  EXPECT_EQ(Zombie.LastAttackAt, int32_t(attackAt));
  EXPECT_GE(Zombie.LastStepAt, int32_t(attackAt + 200));
  EXPECT_EQ(Zombie.LastStepAt, int32_t(p.now));
}

TEST_F(ZombieTest, AHarmlessAttackStillHitsForNothing) {
  StandZombieAt(23, 25);
  Zombie.AttackDamage = 0;
  ScriptRandomResults({7, 2});
  UpdateZombie();
  EXPECT_EQ(Plays("sounds/howl03.wav"), 1);
  EXPECT_EQ(Plays("sounds/player_hit.wav"), 1);
  EXPECT_EQ(PlayerHealth, 100);
}

TEST_F(ZombieTest, AMissedAttackOnlyCries) {
  StandZombieAt(23, 25);
  Zombie.HitChance = 10;
  Zombie.AttackDamage = 50;
  ScriptRandomResults({1, 2});  // cry, then the hit draw 2 of 1..10: a miss
  UpdateZombie();
  EXPECT_EQ(Plays("sounds/vocal01.wav"), 1);
  EXPECT_EQ(Plays("sounds/player_hit.wav"), 0);
  EXPECT_EQ(PlayerHealth, 100);
}

TEST_F(ZombieTest, HitChanceOneAlwaysLandsTenAboutOneInTen) {
  struct {
    int16_t chance;
    int low, high;  // landed attacks out of 1000
  } cases[] = {{1, 1000, 1000}, {10, 60, 140}};
  for (const auto& c : cases) {
    StandZombieAt(23, 25);
    Zombie.HitChance = c.chance;
    Zombie.AttackDamage = 0;  // harmless, so every landed attack is one hurt cue
    p.calls.clear();
    for (int i = 0; i < 1000; ++i) {
      UpdateZombie();
      p.now += 1001;
    }
    const int landed = Plays("sounds/player_hit.wav");
    EXPECT_GE(landed, c.low) << c.chance;
    EXPECT_LE(landed, c.high) << c.chance;
  }
}

TEST_F(ZombieTest, GrowlsRedrawOnceToAvoidARepeat) {
  struct {
    uint8_t last;
    std::vector<int16_t> draws;
    const char* file;
    uint8_t next;
  } cases[] = {
      {2, {1, 6000}, "sounds/howl02.wav", 1},     // differs at once
      {2, {2, 0, 6000}, "sounds/howl01.wav", 0},  // repeat: drawn again
      {2, {2, 2, 6000}, "sounds/howl03.wav", 2},  // the second draw may repeat it
  };
  for (const auto& c : cases) {
    StandZombieAt(10, 10);
    Zombie.GrowlInterval = 500;
    Zombie.LastGrowl = c.last;
    p.calls.clear();
    ScriptRandomResults(c.draws);
    UpdateZombie();
    EXPECT_EQ(Plays(c.file), 1) << c.file;
    EXPECT_EQ(Zombie.LastGrowl, c.next);
    EXPECT_EQ(Zombie.GrowlInterval, 6000);
    EXPECT_EQ(Zombie.LastGrowlAt, int32_t(p.now));
    ExpectPlacedAt(c.file, Zombie.X, Zombie.Y);
  }
}

TEST_F(ZombieTest, NoGrowlBeforeItsInterval) {
  StandZombieAt(10, 10);
  Zombie.GrowlInterval = 1001;  // exactly the time since the last growl
  UpdateZombie();
  for (const char* howl : {"sounds/howl01.wav", "sounds/howl02.wav", "sounds/howl03.wav", "sounds/howl04.wav"})
    EXPECT_EQ(Plays(howl), 0) << howl;
}

TEST_F(ZombieTest, ADeadZombieStaysPut) {
  StandZombieAt(23, 25);
  Zombie.State = 1;
  p.window->controls[shpZombie].left = 4242;
  UpdateZombie();
  EXPECT_EQ(Zombie.X, 23);
  EXPECT_TRUE(p.calls.empty());
  EXPECT_EQ(p.Control(shpZombie).left, 4242);
  EXPECT_EQ(PlayerHealth, 100);
}

}  // namespace
