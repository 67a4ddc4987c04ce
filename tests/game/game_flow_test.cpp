// Game flow on the fake platform: a new game's map, the level switch and its
// numbering, hurting, respawning and the end of a game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "fake/test_pack.h"
#include "killing_zombie.h"
#include "game/firing.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"
#include "zombie/zombie.h"
#include "zombie/zombie_level.h"

namespace {

using namespace frmQuillmarsh;

class GameFlow : public fake::GameTest {
 protected:
  size_t Plays(const std::string& file) const { return p.CallsOf("play", file).size(); }
  // Runs the game's places from a level until `untilMs`.
  void RunLevelsUntil(uint32_t untilMs) {
    RunFor(untilMs, [] { RunDispatcher(Place::Level); });
  }
};

// ---- the map ----

TEST_F(GameFlow, NewMapLaysTheBorderAndSixPatchesAndKeepsEarlierMudElsewhere) {
  InitGame();
  Map[45][45] = CellMud;  // an earlier game's mud, outside every possible patch
  Map[20][20] = CellMud;  // and one inside the interior no patch below reaches
  // Patches at (5,5) and (6,5): the second overwrites the first where they overlap.
  ScriptRandomResults({5, 5, 6, 5, 30, 30, 30, 30, 30, 30, 35, 37});
  GenerateMap();

  for (int i = 0; i < kMapSize; ++i) {
    EXPECT_EQ(Map[i][0], CellWall) << i;
    EXPECT_EQ(Map[i][50], CellWall) << i;
    EXPECT_EQ(Map[0][i], CellWall) << i;
    EXPECT_EQ(Map[50][i], CellWall) << i;
  }
  EXPECT_EQ(Map[45][45], CellMud);
  EXPECT_EQ(Map[20][20], CellMud);
  // The last patch, at (35, 37), is the template cell for cell.
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 10; ++column)
      ASSERT_EQ(Map[35 + column][37 + row], MudTemplate[10 * row + column]) << column << "," << row;
  // (5,7) is row 2 column 0 of the first patch only: mud.
  EXPECT_EQ(Map[5][7], CellMud);
  // (7,5) was mud in the first patch (row 0, column 2) and ground in the second (column 1).
  EXPECT_EQ(Map[7][5], CellGround);
  // (6,6) was mud in the first (row 1, column 1) and is ground in the second (row 1, column 0).
  EXPECT_EQ(Map[6][6], CellGround);
}

TEST_F(GameFlow, ASecondGameKeepsTheFirstGamesMudWhereTheNewPatchesDoNotReach) {
  InitGame();
  ScriptRandomResults({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  GenerateMap();
  ASSERT_EQ(Map[8][8], CellMud);
  ScriptRandomResults({35, 37, 35, 37, 35, 37, 35, 37, 35, 37, 35, 37});
  GenerateMap();
  EXPECT_EQ(Map[8][8], CellMud);
  EXPECT_EQ(Map[40][40], CellMud);
}

// ---- starting and switching levels ----

TEST_F(GameFlow, TheMenusStartMakesANewGameAtLevelOneWithFreshInput) {
  p.KeyPressAt(2000, kKeyReturn);
  uint8_t healthSeen = 0;
  p.onYield = [&](fake::FakePlatform&) {
    if (LevelActive == kTrue && healthSeen == 0) healthSeen = PlayerHealth;
  };
  RunFor(3000, [] {
    InitGame();
    PlayerHealth = 7, PlayerLives = 0, ShellsLoaded = 1, ShellsSpare = 24;
    StartMenu();
  });
  EXPECT_EQ(LevelNumber, 1);
  EXPECT_EQ(LevelKind, 0);
  EXPECT_EQ(healthSeen, 100);
  EXPECT_EQ(PlayerLives, 3);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_EQ(ShellsSpare, 0);
  EXPECT_EQ(ZombiesLeft, 2);
  EXPECT_EQ(Map[0][17], CellWall);
  int keyboards = 0;
  for (const auto& line : p.inputLog) keyboards += line == "create GUID_SysKeyboard";
  EXPECT_EQ(keyboards, 2);  // start-up, then the level
  const auto prompt = PlayTicks("sounds/zombie_level.wav");
  ASSERT_EQ(prompt.size(), 1u);
  EXPECT_LT(prompt[0], 2010u);
}

TEST_F(GameFlow, TheBossOfLevelElevenLeadsToLevelZeroWithOneZombieThenLevelOne) {
  struct Seen {
    int16_t level;
    uint8_t kind, zombiesLeft;
    int16_t zombieHealth;
  };
  std::vector<Seen> seen;
  uint64_t actedAt = UINT64_MAX;
  uint32_t enteredAt = 0;
  uint64_t lastTransitions = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (DispatcherTransitions() != lastTransitions) {
      lastTransitions = DispatcherTransitions();
      enteredAt = fp.now;
    }
    // Once per level, a second after it began, win it.
    if (actedAt == lastTransitions || fp.now - enteredAt < 1000 || LevelActive != kTrue) return;
    actedAt = lastTransitions;
    seen.push_back({LevelNumber, LevelKind, ZombiesLeft, Zombie.Health});
    if (seen.size() > 4) return;
    if (LevelKind == 1) {
      Boss.Health = 1;
      HitBoss(100);
    } else {
      Zombie.Health = 1;
      ZombiesLeft = 0;  // the last zombie of the level
      HitZombie(100);
    }
  };
  p.now = 1000;
  RunFor(20000, [] {
    InitGame();
    LevelNumber = 11;
    LevelKind = 1;
    RunDispatcher(Place::Level);
  });
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0].level, 11);
  EXPECT_EQ(seen[0].kind, 1);
  EXPECT_EQ(seen[1].level, 0);  // 12 is brought back to 0
  EXPECT_EQ(seen[1].kind, 0);
  EXPECT_EQ(seen[1].zombiesLeft, 0);  // a single zombie
  EXPECT_EQ(seen[1].zombieHealth, 100);
  EXPECT_EQ(seen[2].level, 0);
  EXPECT_EQ(seen[2].kind, 1);
  EXPECT_EQ(seen[3].level, 1);
  EXPECT_EQ(seen[3].kind, 0);
  EXPECT_EQ(seen[3].zombiesLeft, 2);
  EXPECT_EQ(seen[3].zombieHealth, 125);
}

TEST_F(GameFlow, EveryZombieLevelStartsFacingNorthFromTheMiddleWithItsLoops) {
  InitGame();
  PlayerX = 3, PlayerY = 44, PlayerAngle = 123;
  PlayerHealth = 40, ShellsLoaded = 2, ShellsSpare = 8;
  ScriptRandomResults({9000});
  p.calls.clear();
  SetUpZombieLevel();
  EXPECT_EQ(PlayerX, 25.0f);
  EXPECT_EQ(PlayerY, 25.0f);
  EXPECT_EQ(PlayerAngle, 270.0f);
  EXPECT_EQ(PlayerHealth, 40);  // health and shells carry over
  EXPECT_EQ(ShellsLoaded, 2);
  EXPECT_EQ(ShellsSpare, 8);
  EXPECT_EQ(AmbientInterval, 9000);
  EXPECT_EQ(p.listenerPos[0], 75.0f);
  EXPECT_EQ(p.listenerPos[1], 75.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(AmmoBoxes[i].Taken, kFalse);
  EXPECT_EQ(AmmoBoxes[1].X, 45.0f);
  EXPECT_EQ(AmmoBoxes[2].Y, 45.0f);
  // The loops start before the prompts, and the prompts play one after the other.
  const auto played = p.PlayedFiles();
  const std::vector<std::string> expected = {
      "sounds/ammobox.wav", "sounds/ammobox.wav", "sounds/ammobox.wav", "sounds/ammobox.wav",
      "music/ambience.wav", "sounds/rainloop.wav", "sounds/zombie_level.wav", "sounds/respawn.wav"};
  EXPECT_EQ(played, expected);
  const auto prompt = PlayTicks("sounds/zombie_level.wav");
  const auto respawn = PlayTicks("sounds/respawn.wav");
  EXPECT_GE(respawn.at(0), prompt.at(0) + 200);
  EXPECT_EQ(HorseCueFrom, AsTick(prompt[0]));
  EXPECT_EQ(VoicesCueFrom, AsTick(prompt[0]));
  EXPECT_EQ(AmbientLastTick, AsTick(prompt[0]));
}

// After a boss kill the next zombie level's opening prompts run while the
// record still holds the last, dead zombie of the level before. Clicks aimed
// at it, in either prompt, are misses: the level is not skipped.
TEST_F(GameFlow, ShotsAtTheOldZombieDuringTheOpeningPromptsDoNotSkipTheLevel) {
  InitGame();
  LevelNumber = 2;  // the boss of level 1 just died
  LevelKind = 0;
  LevelActive = kTrue;
  ZombiesLeft = 0;
  Zombie.X = 25, Zombie.Y = 20, Zombie.State = 1, Zombie.Health = -4;  // due north, dead
  const uint32_t start = p.now;
  p.ClickAt(start + 50);   // inside "sounds/zombie_level.wav" (200 ms)
  p.ClickAt(start + 300);  // inside "sounds/respawn.wav"
  uint32_t levelRunningAt = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (levelRunningAt == 0 && LevelActive == kTrue && fp.now > start + 400) levelRunningAt = fp.now;
  };
  RunLevelsUntil(start + 1500);

  EXPECT_EQ(Plays("sounds/shotgun_fire.wav"), 2u);  // both clicks fired ...
  EXPECT_EQ(ShellsLoaded, 6);
  EXPECT_EQ(Plays("sounds/Zombie_death.wav"), 0u);  // ... and missed
  EXPECT_EQ(Plays("sounds/boss_level.wav"), 0u);
  EXPECT_EQ(LevelKind, 0);
  // The level runs: its first zombie spawned, its count set, its passes going.
  EXPECT_EQ(Zombie.State, 0);
  EXPECT_EQ(Zombie.Health, 100 + 25 * 2);
  EXPECT_EQ(ZombiesLeft, 4);
  EXPECT_NE(levelRunningAt, 0u);
}

// During the prompts of a fatal hit the dead player's clicks do nothing: a
// click at the last zombie can neither win the level nor cancel the game over.
TEST_F(GameFlow, TheDeadPlayersClicksDoNothingDuringTheFatalHitsPrompts) {
  struct Case {
    const char* name;
    uint8_t lives;
    uint32_t lastClickMs;  // clicks at 50 ms (the death cue) and here
    const char* prompt;    // the cue the last click falls into
  } cases[] = {{"game over", 0, 250, "menu/mnuGameOver.wav"},
               {"a life left", 1, 150, "sounds/player_death.wav"}};  // the respawned may shoot again
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitGame();
    LevelNumber = 1, LevelKind = 0, LevelActive = kTrue, ZombiesLeft = 0;
    ZombieSpawned = kTrue;
    PlayerX = 25, PlayerY = 25, PlayerAngle = 270;
    Zombie.X = 25, Zombie.Y = 22, Zombie.State = 0, Zombie.Health = 1;  // due north, weak, the last
    PlayerHealth = 10, PlayerLives = c.lives, ShellsLoaded = 8;
    p.calls.clear();
    const uint32_t start = p.now;
    p.ClickAt(start + 50);   // inside "sounds/player_death.wav" (200 ms)
    p.ClickAt(start + c.lastClickMs);
    RunFor(start + 1000, [] {
      try {
        PlayerHit(50);
      } catch (const Transition&) {
        // the game over's way back to the menu
      }
    });
    EXPECT_EQ(Plays("sounds/shotgun_fire.wav"), 0u);
    EXPECT_EQ(Plays("sounds/shotgun_empty.wav"), 0u);
    EXPECT_GE(Plays(c.prompt), 1u);
    EXPECT_EQ(Zombie.State, 0);
    EXPECT_EQ(Zombie.Health, 1);
    EXPECT_EQ(LevelKind, 0);
    EXPECT_EQ(Plays("sounds/boss_level.wav"), 0u);
    EXPECT_EQ(PlayerDown, kFalse);  // over once the prompts are
  }
}

// ---- hits ----

TEST_F(GameFlow, AHitForExactlyTheRemainingHealthIsFatal) {
  struct {
    uint8_t health;
    int16_t damage;
    uint8_t healthAfter, livesAfter;
    const char* cue;
  } cases[] = {
      {30, 29, 1, 3, "sounds/player_hit.wav"},
      {30, 30, 100, 2, "sounds/player_death.wav"},
      {1, 100, 100, 2, "sounds/player_death.wav"},
      {100, 0, 100, 3, "sounds/player_hit.wav"},
      {100, 100, 100, 2, "sounds/player_death.wav"},
  };
  InitGame();
  for (const auto& c : cases) {
    PlayerHealth = c.health;
    PlayerLives = 3;
    p.calls.clear();
    PlayerHit(c.damage);
    EXPECT_EQ(PlayerHealth, c.healthAfter) << int(c.health) << " - " << c.damage;
    EXPECT_EQ(PlayerLives, c.livesAfter) << int(c.health) << " - " << c.damage;
    EXPECT_EQ(Plays(c.cue), 1u) << int(c.health) << " - " << c.damage;
    EXPECT_EQ(p.Control(txtHealth).text, std::to_string(c.healthAfter));
  }
}

TEST_F(GameFlow, ARespawnPutsThePlayerAtRandomWithFullHealthAndSilencesTheLocator) {
  InitGame();
  PlayerX = 25, PlayerY = 25;
  PlayerHealth = 20, PlayerLives = 2, ShellsLoaded = 1, ShellsSpare = 16;
  LocatorOn = kTrue;
  LocatorSound.Buffer->Play(platform::kPlayLooping);
  ScriptRandomResults({10, 40, 180});
  p.calls.clear();
  PlayerHit(50);
  EXPECT_EQ(PlayerX, 10.0f);
  EXPECT_EQ(PlayerY, 40.0f);
  EXPECT_EQ(PlayerAngle, 180.0f);
  EXPECT_EQ(PlayerHealth, 100);
  EXPECT_EQ(PlayerLives, 1);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_EQ(ShellsSpare, 0);
  EXPECT_EQ(LocatorOn, kFalse);
  EXPECT_EQ(LocatorSound.Buffer->GetStatus(), 0);
  // The music sits one cell behind the new facing (west: behind is east).
  const auto music = p.CallsOf("position", "music/ambience.wav");
  ASSERT_FALSE(music.empty());
  EXPECT_NEAR(music.back().values[0], 33.0, 1e-3);
  EXPECT_NEAR(music.back().values[1], 120.0, 1e-3);
  // Everything is heard from the new spot at once: the listener over it,
  // facing west, and the radar marks there too.
  EXPECT_EQ(p.listenerPos[0], 30.0f);
  EXPECT_EQ(p.listenerPos[1], 120.0f);
  EXPECT_EQ(p.listenerPos[2], 0.0f);
  EXPECT_NEAR(p.listenerFront[0], -1.0, 1e-6);
  EXPECT_NEAR(p.listenerFront[1], 0.0, 1e-6);
  EXPECT_EQ(p.Control(shpPlayer).left, 2000);
  EXPECT_EQ(p.Control(shpPlayer).top, 8000);
  const auto listenerMoves = p.CallsOf("listener.position");
  ASSERT_FALSE(listenerMoves.empty());
  EXPECT_LT(listenerMoves.back().tick, p.CallsOf("play", "sounds/respawn.wav").at(0).tick + 1);
  const auto played = p.PlayedFiles();
  EXPECT_EQ(played, (std::vector<std::string>{"sounds/player_death.wav", "sounds/respawn.wav"}));
}

TEST_F(GameFlow, ThreeRespawnsThenGameOverAndTheMenu) {
  // A zombie that stands next to the player wherever they respawn and lands
  // a killing blow every half second.
  bool armed = false;
  std::vector<uint8_t> livesAtDeath;
  size_t deathsSeen = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    KeepAKillingZombieBeside(fp, armed);
    const size_t deaths = fp.CallsOf("play", "sounds/player_death.wav").size();
    if (deaths > deathsSeen) livesAtDeath.push_back(PlayerLives);
    deathsSeen = deaths;
  };
  p.KeyPressAt(2000, kKeyReturn);
  RunFor(12000, [] {
    InitGame();
    StartMenu();
  });
  EXPECT_EQ(livesAtDeath, (std::vector<uint8_t>{2, 1, 0, 0}));
  EXPECT_EQ(Plays("sounds/player_death.wav"), 4u);
  const auto over = PlayTicks("menu/mnuGameOver.wav");
  ASSERT_EQ(over.size(), 1u);
  const auto deaths = PlayTicks("sounds/player_death.wav");
  EXPECT_GE(over[0], deaths.back() + 200);  // after the last death cry ends
  // Back in the menu: every game sound stopped, the entry prompt spoken.
  const auto entries = PlayTicks("menu/mnuStartDemo.wav");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_GE(entries[1], over[0] + 200);
  for (const char* loop : {"music/ambience.wav", "music/action.wav", "sounds/ammobox.wav"}) {
    const auto stops = p.CallsOf("stop", loop);
    ASSERT_FALSE(stops.empty()) << loop;
    EXPECT_GE(stops.back().tick, over[0]) << loop;
    EXPECT_LE(stops.back().tick, entries[1]) << loop;
  }
  EXPECT_EQ(LevelActive, kFalse);
  // The abandoned level does nothing more: no beacon loudness after the menu began.
  for (const auto& c : p.CallsOf("volume", "sounds/ammobox.wav")) EXPECT_LT(c.tick, entries[1]);
  EXPECT_EQ(PlayerLives, 0);
  EXPECT_EQ(PlayerHealth, 100);  // a fatal hit leaves the last health
}

}  // namespace
