// The shotgun: the aiming window and accuracy, damage with halves to even,
// the kill, the hand-over to the next level and the empty gun.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "audio/sound_bank.h"
#include "fake/test_pack.h"
#include "game/firing.h"
#include "game/helpers.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"
#include "zombie/zombie.h"

namespace {

using namespace frmQuillmarsh;

TEST(JudgeShot, WindowAndAccuracyAroundABearing) {
  struct {
    float bearing, facing;
    bool hit;
    float accuracy;
  } cases[] = {
      // the whole-degree window 70..130, both ends excluded
      {100, 100, true, 100},
      {100, 115, true, 50},
      {100, 129, true, 3.3333f},
      {100, 130, false, 0},
      {100, 70, false, 0},
      {100, 70.5f, true, 1.6667f},
      // bounds rounded from 70.4 and 130.4: edge shots dip below 0
      {100.4f, 130.2f, false, 0},
      {100.4f, 70.1f, true, -1.0f},
      // across east: the window 340..40 is one interval
      {10, 355, true, 50},
      {10, 25, true, 50},
      {10, 41, false, 0},
      {10, 340, false, 0},
      {10, 340.5f, true, 1.6667f},
      // a bearing due east: window 330..30
      {0, 0, true, 100},
      {0, 345, true, 50},
      {0, 15, true, 50},
      {0, 330, false, 0},
      {0, 30, false, 0},
      // the bounds that land exactly on the seam: 360 and 0
      {30, 0.5f, true, 1.6667f},
      {30, 0, false, 0},
      {330, 359.5f, true, 1.6667f},
      {330, 0, false, 0},
      {330, 300, false, 0},
      // bounds that round onto 0 and 360 without wrapping: 0..60 and 300..360
      {30.4f, 0, false, 0},
      {30.4f, 0.2f, true, -0.6667f},
      {30.4f, 359.9f, false, 0},
      {329.6f, 359.9f, true, -1.0f},
      {329.6f, 0, false, 0},
      {329.6f, 300, false, 0},
      {329.6f, 300.1f, true, 1.6667f},
      // far side of the field
      {180, 210, false, 0},
      {180, 150.5f, true, 1.6667f},
  };
  for (const auto& c : cases) {
    const ShotJudgement v = JudgeShot(c.bearing, c.facing, 30);
    EXPECT_EQ(v.hit, c.hit) << "bearing " << c.bearing << " facing " << c.facing;
    if (c.hit) {
      EXPECT_NEAR(v.accuracy, c.accuracy, 1e-3) << "bearing " << c.bearing << " facing " << c.facing;
    }
  }
}

class FiringTest : public fake::GameTest {
 protected:
  void SetUp() override {
    InitGame();
    LevelNumber = 1;
    LevelKind = 0;
    PlayerX = 25, PlayerY = 25;
    Zombie = ZombieRecord{};
    Zombie.X = 20, Zombie.Y = 25;  // due west: a bearing of exactly 180
    Zombie.Health = 125;
    ZombieSpawned = kTrue;  // this level's zombie is on the field
    p.calls.clear();
  }
  std::string Text(Control c) { return p.Control(c).text; }
  int Plays(const std::string& file) { return int(p.CallsOf("play", file).size()); }
};

TEST_F(FiringTest, AClickDuringALevelFiresAndNotInTheMenu) {
  PlayerAngle = 180;
  LevelActive = kFalse;
  p.ClickAt(p.now + 1);
  for (int i = 0; i < 50; ++i) p.DoEvents();
  EXPECT_EQ(ShellsLoaded, 8);
  LevelActive = kTrue;
  p.ClickAt(p.now + 1);
  for (int i = 0; i < 50; ++i) p.DoEvents();
  EXPECT_EQ(ShellsLoaded, 7);
  EXPECT_EQ(Zombie.Health, 25);
}

// A zombie that is dead, or that the running level has not spawned yet (the
// record still holds the level before's), is not there to be hit: a shot
// aimed straight at it is a plain miss, with its fire and shell cues.
TEST_F(FiringTest, NoShotHitsADeadZombieOrOneNotYetSpawned) {
  struct Case {
    const char* name;
    uint8_t state;
    int16_t health;
    Flag spawned;
  } cases[] = {
      {"dead, the level's last", 1, -20, kTrue},
      {"dead, still in the record at the next level's start", 1, -20, kFalse},
      {"alive, left over from a game that ended", 0, 1, kFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.calls.clear();
    ShellsLoaded = 8;
    LevelKind = 0;
    ZombiesLeft = 0;
    Zombie.State = c.state, Zombie.Health = c.health;
    ZombieSpawned = c.spawned;
    PlayerAngle = 180;  // dead on the old spot
    FireWeapon();
    EXPECT_EQ(ShellsLoaded, 7);
    EXPECT_EQ(Plays("sounds/shotgun_fire.wav"), 1);
    EXPECT_EQ(p.CallsOf("play").size(), 2u);  // the fire and one shell cue
    EXPECT_EQ(Zombie.Health, c.health);
    EXPECT_EQ(Zombie.State, c.state);
    EXPECT_EQ(LevelKind, 0);
  }
}

TEST_F(FiringTest, HealthRoundsHalvesToEven) {
  struct {
    float accuracy;
    int16_t left;
  } cases[] = {{87.5f, 38}, {62.5f, 62}, {100, 25}, {50, 75}};
  for (const auto& c : cases) {
    Zombie.Health = 125;
    Zombie.State = 0;
    HitZombie(c.accuracy);
    EXPECT_EQ(Zombie.Health, c.left) << c.accuracy;
    EXPECT_EQ(Zombie.State, 0);
    EXPECT_EQ(Text(txtZombieHealth), std::to_string(c.left));
  }
}

TEST_F(FiringTest, AnEdgeShotBelowZeroHealsTheZombie) {
  const ShotJudgement v = JudgeShot(100.4f, 70.1f, 30);
  ASSERT_TRUE(v.hit);
  HitZombie(v.accuracy);
  EXPECT_EQ(Zombie.Health, 126);
  EXPECT_EQ(Zombie.State, 0);
}

TEST_F(FiringTest, AShotOnTheBearingHitsFullAndCriesAtTheZombie) {
  PlayerAngle = 180;
  ScriptRandomResults({2, 1});  // shell cue 2, hit cry 1
  const uint32_t start = p.now;
  FireWeapon();
  EXPECT_EQ(p.now, start);  // no cue of a shot is waited for
  EXPECT_EQ(ShellsLoaded, 7);
  EXPECT_EQ(Zombie.Health, 25);
  EXPECT_EQ(Text(txtAccuracy), "100");
  EXPECT_EQ(Text(txtZombieHealth), "25");
  const auto played = p.PlayedFiles();
  ASSERT_GE(played.size(), 3u);
  EXPECT_EQ(played[0], "sounds/shotgun_fire.wav");
  EXPECT_EQ(played[1], "sounds/shotgun_shell2.wav");
  EXPECT_EQ(played[2], "sounds/Zombie_hit02.wav");
  const auto placed = p.CallsOf("position", "sounds/Zombie_hit02.wav");
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.back().values, (std::vector<double>{60, 75, -1}));
}

TEST_F(FiringTest, TheFireSoundIsCutOffAndRestartedByTheNextShot) {
  PlayerAngle = 0;  // away from the zombie: misses
  FireWeapon();
  FireWeapon();
  std::vector<std::string> ops;
  for (const auto& c : p.calls)
    if (c.file == "sounds/shotgun_fire.wav") ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"stop", "rewind", "play", "stop", "rewind", "play"}));
  EXPECT_EQ(ShellsLoaded, 6);
  EXPECT_EQ(Zombie.Health, 125);
}

TEST_F(FiringTest, ShotsAcrossEastHitOnBothSides) {
  Zombie.X = 30, Zombie.Y = 25;  // due east: a bearing of exactly 0
  struct {
    float facing;
    int16_t left;
  } cases[] = {{355, 42}, {5, 42}, {345, 75}, {31, 125}, {329, 125}};
  for (const auto& c : cases) {
    Zombie.Health = 125;
    ShellsLoaded = 8;
    PlayerAngle = c.facing;
    FireWeapon();
    EXPECT_EQ(Zombie.Health, c.left) << c.facing;
  }
}

TEST_F(FiringTest, AnEmptyGunOnlyClicks) {
  ShellsLoaded = 0;
  PlayerAngle = 180;
  const uint32_t start = p.now;
  FireWeapon();
  EXPECT_EQ(p.now, start);
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"sounds/shotgun_empty.wav"}));
  EXPECT_EQ(ShellsLoaded, 0);
  EXPECT_EQ(Zombie.Health, 125);
}

TEST_F(FiringTest, ShellCuesAreOneOfThree) {
  PlayerAngle = 0;
  std::set<std::string> cues;
  for (int i = 0; i < 200; ++i) {
    ShellsLoaded = 8;
    p.calls.clear();
    FireWeapon();
    const auto played = p.PlayedFiles();
    ASSERT_EQ(played.size(), 2u);
    cues.insert(played[1]);
  }
  EXPECT_EQ(cues, (std::set<std::string>{"sounds/shotgun_shell1.wav", "sounds/shotgun_shell2.wav",
                                         "sounds/shotgun_shell3.wav"}));
}

TEST_F(FiringTest, AnUnknownLevelKindTakesTheShellButJudgesNothing) {
  LevelKind = 2;
  PlayerAngle = 180;
  FireWeapon();
  EXPECT_EQ(ShellsLoaded, 7);
  EXPECT_EQ(Zombie.Health, 125);
}

TEST_F(FiringTest, AKillWithZombiesLeftSpawnsTheNextAtOnce) {
  ZombiesLeft = 2;
  // the next zombie: step 450, x band low then 7, y band high then 44,
  // hit chance 3, attack 800, growl 5000
  ScriptRandomResults({450, 1, 7, 9, 44, 3, 800, 5000});
  HitZombie(125);
  EXPECT_EQ(Text(txtZombiesLeft), "2");
  EXPECT_EQ(ZombiesLeft, 1);
  EXPECT_EQ(Plays("sounds/Zombie_death.wav"), 1);
  const auto placed = p.CallsOf("position", "sounds/Zombie_death.wav");
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.back().values, (std::vector<double>{60, 75, -1}));
  EXPECT_EQ(Zombie.State, 0);
  EXPECT_EQ(Zombie.Health, 125);
  EXPECT_EQ(Zombie.X, 7);
  EXPECT_EQ(Zombie.Y, 44);
  // Its walking loop is there at once, not left at the dead one's place.
  const auto walk = p.CallsOf("position", "sounds/zwalk.wav");
  ASSERT_FALSE(walk.empty());
  EXPECT_EQ(walk.back().values, (std::vector<double>{21, 132, -1}));
  EXPECT_EQ(Zombie.StepInterval, 400);
}

TEST_F(FiringTest, TheLastKillStartsTheBossLevel) {
  ZombiesLeft = 0;
  LocatorSound.Buffer->Play(platform::kPlayLooping);
  bool left = false;
  try {
    HitZombie(125);
  } catch (const Transition& t) {
    left = true;
    EXPECT_EQ(t.to, Place::Level);
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(LevelKind, 1);
  EXPECT_EQ(Zombie.State, 1);
  EXPECT_EQ(Text(txtZombiesLeft), "0");
  EXPECT_EQ(ZombiesLeft, 0);
  EXPECT_FALSE(p.BufferOf("sounds/locator.wav")->playing);       // everything stopped...
  EXPECT_TRUE(p.BufferOf("sounds/Zombie_death.wav")->playing);   // ...but the death cry
}

TEST_F(FiringTest, AShotThatLeavesExactlyZeroKills) {
  ZombiesLeft = 1;
  HitZombie(125);
  EXPECT_EQ(ZombiesLeft, 0);
  EXPECT_EQ(Plays("sounds/Zombie_death.wav"), 1);
  EXPECT_EQ(Plays("sounds/Zombie_hit01.wav") + Plays("sounds/Zombie_hit02.wav"), 0);
}

TEST_F(FiringTest, TheBossTakesDamageAndCriesWhereItStands) {
  LevelKind = 1;
  Boss.X = 25, Boss.Y = 20;  // due north
  Boss.Health = 1000;
  PlayerAngle = 270;
  ScriptRandomResults({1, 0});
  FireWeapon();
  EXPECT_EQ(Boss.Health, 900);
  EXPECT_EQ(Text(txtBossHealth), "900");
  EXPECT_EQ(Zombie.Health, 125);
  const auto placed = p.CallsOf("position", "sounds/boss_injured01.wav");
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.back().values, (std::vector<double>{75, 60, -1}));
}

TEST_F(FiringTest, KillingTheBossStartsTheNextZombieLevel) {
  LevelKind = 1;
  LevelNumber = 3;
  Boss.X = 25, Boss.Y = 20;
  Boss.Health = 40;
  BossAttackSound.Buffer->Play(platform::kPlayOnce);
  bool left = false;
  try {
    HitBoss(50);
  } catch (const Transition& t) {
    left = true;
    EXPECT_EQ(t.to, Place::Level);
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(LevelNumber, 4);
  EXPECT_EQ(LevelKind, 0);
  EXPECT_EQ(Boss.Health, -10);
  EXPECT_FALSE(p.BufferOf("sounds/mon_attack.wav")->playing);
  EXPECT_EQ(Plays("sounds/boss_death.wav"), 1);
  EXPECT_TRUE(p.BufferOf("sounds/boss_death.wav")->playing);
  // the boss's own sounds are stopped before its death cry starts
  std::vector<std::string> order;
  for (const auto& c : p.calls)
    if ((c.op == "stop" && (c.file == "sounds/mon_attack.wav" || c.file == "sounds/mon_appear.wav" ||
                            c.file == "sounds/mon_disappear.wav")) ||
        (c.op == "play" && c.file == "sounds/boss_death.wav"))
      order.push_back(c.file);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"sounds/mon_attack.wav", "sounds/mon_appear.wav",
                                      "sounds/mon_disappear.wav", "sounds/boss_death.wav"}));
}

}  // namespace
