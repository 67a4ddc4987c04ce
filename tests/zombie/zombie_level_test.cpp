// The zombie level's loop run for real on the fake platform: the grace
// before the zombies wake, the one-off cues, the music switch, the keys of
// a pass and the way out by Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "game/helpers.h"
#include "menu/main_menu.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"
#include "zombie/zombie_level.h"

namespace {

using namespace frmQuillmarsh;

constexpr const char* kLevelPrompt = "sounds/zombie_level.wav";
constexpr const char* kVoices = "sounds/voices.wav";
constexpr const char* kHorse = "sounds/horseq.wav";

class ZombieLevel : public fake::GameTest {
 protected:
  // The menu, then a game started by Return at 2000 ms (its level loop runs
  // from about 2400 ms, after the two opening prompts).
  void PlayGame(uint32_t untilMs) {
    p.KeyPressAt(2000, kKeyReturn);
    RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  // Runs `look` at the first yield at or after each of `ticks`.
  void LookAt(std::vector<uint32_t> ticks, std::function<void(uint32_t)> look) {
    std::sort(ticks.begin(), ticks.end());
    p.onYield = [this, ticks, look, next = size_t(0)](fake::FakePlatform& fp) mutable {
      if (extraYield) extraYield(fp);
      while (next < ticks.size() && fp.now >= ticks[next]) look(ticks[next++]);
    };
  }
  std::function<void(fake::FakePlatform&)> extraYield;
};

TEST_F(ZombieLevel, ZombiesStandStillFor32SecondsOfTheFirstLevelOnly) {
  struct Move {
    uint32_t tick;
    float x, y;
  };
  std::vector<Move> moves;
  std::vector<uint32_t> activeBefore;
  float lastX = NAN, lastY = NAN;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (LevelActive != kTrue) return;
    if (Zombie.X != lastX || Zombie.Y != lastY) moves.push_back({fp.now, Zombie.X, Zombie.Y});
    lastX = Zombie.X, lastY = Zombie.Y;
  };
  p.KeyPressAt(2000 + 40000, kKeyEscape);  // leave the first game ...
  p.KeyPressAt(2000 + 42000, kKeyReturn);  // ... and start a second
  PlayGame(2000 + 50000);

  const auto prompts = PlayTicks(kLevelPrompt);
  ASSERT_EQ(prompts.size(), 2u);
  const auto voices = PlayTicks(kVoices);
  ASSERT_EQ(voices.size(), 1u);  // once in the run
  EXPECT_GT(voices[0], prompts[0] + 32000);
  EXPECT_LE(voices[0], prompts[0] + 32003);

  // First game: the spawn, then no move until the voices have sounded.
  std::vector<Move> first, second;
  for (const auto& m : moves) (m.tick < prompts[1] ? first : second).push_back(m);
  ASSERT_GE(first.size(), 2u);
  EXPECT_GT(first[1].tick, voices[0]);
  EXPECT_LT(first[1].tick, voices[0] + 1000);  // then it walks at once
  // Second game: the new zombie walks within its first step interval.
  ASSERT_GE(second.size(), 2u);
  EXPECT_LT(second[1].tick, prompts[1] + 400 + 1000);
  EXPECT_EQ(ZombiesActive, kTrue);
}

TEST_F(ZombieLevel, TheHorseSoundsOnceSixSecondsIntoTheFirstLevelNextToThePlayer) {
  p.KeyPressAt(2000 + 20000, kKeyEscape);
  p.KeyPressAt(2000 + 22000, kKeyReturn);
  PlayGame(2000 + 40000);
  const auto prompts = PlayTicks(kLevelPrompt);
  ASSERT_EQ(prompts.size(), 2u);
  const auto horse = PlayTicks(kHorse);
  ASSERT_EQ(horse.size(), 1u);
  EXPECT_GT(horse[0], prompts[0] + 6000);
  EXPECT_LE(horse[0], prompts[0] + 6003);
  const auto pos = p.CallsOf("position", kHorse);
  ASSERT_EQ(pos.size(), 1u);
  for (int axis = 0; axis < 2; ++axis) {
    const double cell = pos[0].values[axis] / 3;
    EXPECT_TRUE(cell == 24 || cell == 25 || cell == 26) << cell;
  }
  EXPECT_EQ(pos[0].values[2], -1.0);
}

TEST_F(ZombieLevel, TheHorseCellIsMirroredBackOntoTheField) {
  InitGame();
  struct {
    float px, py;
    int16_t dx, dy;
    double cellX, cellY;
  } cases[] = {
      {25, 25, 1, -1, 26, 24},  {25, 25, 0, 0, 25, 25},  {0.5f, 49.5f, -1, 1, 2, 48},
      {0.4f, 30, -1, 0, 1, 30}, {1, 50, 1, 1, 2, 49},     {10.5f, 12.5f, 1, -1, 12, 12},
  };
  for (const auto& c : cases) {
    HorseCueDone = kFalse;
    HorseCueFrom = AsTick(p.now) - 6001;
    PlayerX = c.px, PlayerY = c.py;
    ScriptRandomResults({c.dx, c.dy});
    p.calls.clear();
    HorseCue();
    const auto pos = p.CallsOf("position", kHorse);
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0].values, (std::vector<double>{3 * c.cellX, 3 * c.cellY, -1}))
        << c.px << "," << c.py << " " << c.dx << "," << c.dy;
    EXPECT_EQ(HorseCueDone, kTrue);
  }
}

TEST_F(ZombieLevel, TheMusicFollowsTheZombieAtNineAndTenCellsOnlyOnceAwake) {
  // The zombie is pinned at a chosen distance east of the player.
  // The set-up starts at about 2000 ms; the voices wake the zombie 32 s later.
  const uint32_t awake = 2000 + 32000 + 100;
  struct Phase {
    uint32_t from;
    float distance;
    uint8_t state;
  };
  const std::vector<Phase> phases = {
      {0, 5, 0},           {2000 + 31500, 10, 0},        {awake + 2000, 9, 0}, {awake + 4000, 10, 0},
      {awake + 6000, 9.5f, 0},  // 34.5 rounds to 34: nine cells
      {awake + 8000, 10.5f, 0},  // 35.5 rounds to 36: eleven cells
      {awake + 10000, 20, 1},    // a dead zombie counts as near
  };
  extraYield = [&](fake::FakePlatform& fp) {
    if (LevelActive != kTrue) return;
    const Phase* now = &phases[0];
    for (const auto& ph : phases)
      if (fp.now >= ph.from) now = &ph;
    Zombie.X = 25 + now->distance;
    Zombie.Y = 25;
    Zombie.State = now->state;
    Zombie.StepInterval = 30000;  // the pinned zombie takes no step of its own
    Zombie.LastStepAt = AsTick(fp.now);
    Zombie.LastAttackAt = AsTick(fp.now);
  };
  std::map<uint32_t, uint8_t> track;
  std::vector<uint32_t> looks = {2000 + 31400};  // five cells, but not yet awake
  for (int i = 1; i <= 7; ++i) looks.push_back(awake + 2000 * i - 100);
  LookAt(looks, [&](uint32_t at) { track[at] = MusicTrack; });
  PlayGame(awake + 14000);

  ASSERT_EQ(track.size(), 8u);
  const std::vector<uint8_t> expected = {0, 0, 1, 0, 1, 0, 1, 1};
  std::vector<uint8_t> got;
  for (const auto& [at, t] : track) got.push_back(t);
  EXPECT_EQ(got, expected);
  // Each switch to the action music sets it to full loudness just before it starts.
  int actionStarts = 0;
  for (size_t i = 0; i < p.calls.size(); ++i) {
    const auto& c = p.calls[i];
    if (c.op != "play" || c.file != "music/action.wav") continue;
    ++actionStarts;
    ASSERT_GE(i, 1u);
    EXPECT_EQ(p.calls[i - 1].op, "volume");
    EXPECT_EQ(p.calls[i - 1].file, "music/action.wav");
    EXPECT_EQ(p.calls[i - 1].values.at(0), 0.0);
  }
  EXPECT_EQ(actionStarts, 3);
  // At each switch, the first to the action track too, the incoming track is
  // placed one cell behind the player (at 25, 25 facing north) before it plays.
  int switches = 0;
  for (size_t i = 0; i < p.calls.size(); ++i) {
    const auto& c = p.calls[i];
    if (c.op != "play" || c.file.rfind("music/", 0) != 0) continue;
    const std::string outgoing =
        c.file == "music/action.wav" ? "music/ambience.wav" : "music/action.wav";
    size_t stop = i;
    while (stop > 0 && !(p.calls[stop].op == "stop" && p.calls[stop].file == outgoing)) {
      --stop;
      if (p.calls[stop].op == "play" && p.calls[stop].file.rfind("music/", 0) == 0) break;
    }
    if (p.calls[stop].op != "stop") continue;  // the level's first start, not a switch
    ++switches;
    const fake::SoundCall* placed = nullptr;
    for (size_t j = stop + 1; j < i; ++j)
      if (p.calls[j].op == "position" && p.calls[j].file == c.file) placed = &p.calls[j];
    ASSERT_NE(placed, nullptr) << c.file << " at " << c.tick;
    EXPECT_NEAR(placed->values[0], 75, 1e-3) << c.tick;
    EXPECT_NEAR(placed->values[1], 78, 1e-3) << c.tick;
    EXPECT_EQ(placed->values[2], -1) << c.tick;
  }
  EXPECT_EQ(switches, 5);
}

TEST_F(ZombieLevel, LeftControlWithSTurnsOncePerPressAndLowersTheListenerUntilTheNextStep) {
  p.KeyDownAt(3000, kKeyLeftControl);
  p.KeyPressAt(3500, kKeyS, 300);
  p.KeyPressAt(4500, kKeyS, 300);
  p.KeyUpAt(6000, kKeyLeftControl);
  p.KeyPressAt(8000, kKeyW, 300);
  struct Snap {
    float angle, y, listenerZ;
  };
  std::map<uint32_t, Snap> snaps;
  LookAt({3400, 3700, 4000, 4700, 5000, 5900, 7000, 7900, 9000}, [&](uint32_t at) {
    snaps[at] = {PlayerAngle, PlayerY, p.listenerPos[2]};
  });
  PlayGame(10000);
  EXPECT_EQ(p.CallsOf("play", "sounds/turn180.wav").size(), 2u);
  EXPECT_EQ(snaps[3400].angle, 270.0f);
  EXPECT_EQ(snaps[3700].angle, 90.0f);  // S held: one turn
  EXPECT_EQ(snaps[4000].angle, 90.0f);
  EXPECT_EQ(snaps[4700].angle, 270.0f);
  EXPECT_EQ(snaps[5000].angle, 270.0f);
  for (uint32_t at : {3400u, 3700u, 4000u, 4700u, 5000u, 5900u, 7000u})
    EXPECT_EQ(snaps[at].y, 25.0f) << at;  // no backward step with Control held
  for (uint32_t at : {3400u, 3700u, 5900u, 7000u, 7900u})
    EXPECT_EQ(snaps[at].listenerZ, -1.0f) << at;  // low from Control until the next step
  EXPECT_EQ(snaps[9000].listenerZ, 0.0f);
  EXPECT_NE(snaps[9000].y, 25.0f);  // that step was taken
}

TEST_F(ZombieLevel, LeftShiftStopsWalkingBothWays) {
  p.KeyDownAt(3000, kKeyLeftShift);
  p.KeyPressAt(3500, kKeyW, 1000);
  p.KeyPressAt(4600, kKeyS, 1000);
  p.KeyUpAt(6000, kKeyLeftShift);
  p.KeyPressAt(6500, kKeyS, 500);
  std::map<uint32_t, float> y;
  LookAt({5900, 7200}, [&](uint32_t at) { y[at] = PlayerY; });
  PlayGame(7500);
  EXPECT_EQ(y[5900], 25.0f);
  EXPECT_GT(y[7200], 25.0f);  // S alone walks back (south, facing north)
}

TEST_F(ZombieLevel, CThenEThenRInOnePassInThatOrderEachOncePerPress) {
  p.KeyPressAt(4000, kKeyC, 3000);
  p.KeyPressAt(4000, kKeyE, 3000);
  p.KeyPressAt(4000, kKeyR, 3000);
  PlayGame(9000);
  const auto played = p.PlayedFiles();
  auto index = [&](const std::string& f) {
    return std::find(played.begin(), played.end(), f) - played.begin();
  };
  const auto count = [&](const std::string& f) { return std::count(played.begin(), played.end(), f); };
  EXPECT_EQ(count("sounds/north.wav"), 1);  // the position ends with the direction
  EXPECT_EQ(count("sounds/locator_on.wav"), 1);
  EXPECT_EQ(count("sounds/no_ammo.wav"), 1);
  EXPECT_LT(index("sounds/north.wav"), index("sounds/locator_on.wav"));
  EXPECT_LT(index("sounds/locator_on.wav"), index("sounds/no_ammo.wav"));
  EXPECT_EQ(count("sounds/locator.wav"), 1);
  EXPECT_EQ(LocatorOn, kTrue);
  // The music is lowered while the position is spoken, and restored after.
  const auto volumes = p.CallsOf("volume", "music/ambience.wav");
  const auto north = p.CallsOf("play", "sounds/north.wav");
  bool duckedBefore = false, restoredAfter = false;
  for (const auto& v : volumes) {
    if (v.tick <= north[0].tick && v.tick >= 4000 && v.values[0] == -1400) duckedBefore = true;
    if (v.tick >= north[0].tick && v.values[0] == 0) restoredAfter = true;
  }
  EXPECT_TRUE(duckedBefore);
  EXPECT_TRUE(restoredAfter);
}

TEST_F(ZombieLevel, StatusFiguresShowTheBearingAndBothAngles) {
  std::map<std::string, std::string> shown;
  float bearing = 0;
  LookAt({5000}, [&](uint32_t) {
    shown["facing"] = p.Control(txtFacingAngle).text;
    shown["player"] = p.Control(txtPlayersAngle).text;
    shown["raw"] = p.Control(txtRawAngle).text;
    shown["left"] = p.Control(txtZombiesLeft).text;
    bearing = AngleToTarget(PlayerX, PlayerY, Zombie.X, Zombie.Y);
  });
  PlayGame(5500);
  EXPECT_EQ(shown["facing"], NumberText(bearing));
  EXPECT_EQ(shown["player"], "270");
  EXPECT_EQ(shown["raw"], "0");
  EXPECT_EQ(shown["left"], "2");
}

TEST_F(ZombieLevel, TheFiguresAreRewrittenOnEveryPassChangedOrNot) {
  // Nothing moves between 5000 and 6000 ms, yet every pass writes the caps
  // figure, the bearing and both angles.
  struct {
    uint64_t writes, yields;
  } at5000{}, at6000{};
  LookAt({5000, 6000}, [&](uint32_t at) {
    (at == 5000 ? at5000 : at6000) = {p.window->textWrites, p.yields};
  });
  PlayGame(6500);
  const uint64_t passes = at6000.yields - at5000.yields;
  ASSERT_GE(passes, 990u);
  EXPECT_GE(at6000.writes - at5000.writes, 4 * passes);
}

TEST_F(ZombieLevel, EscapeStopsEverySoundAndSpeaksTheMenuForGood) {
  p.KeyPressAt(5000, kKeyEscape);
  PlayGame(9000);
  const auto entries = PlayTicks("menu/mnuStartDemo.wav");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_GE(entries[1], 5000u);
  EXPECT_LT(entries[1], 5005u);
  for (const char* f : {"music/ambience.wav", "sounds/rainloop.wav", "sounds/ammobox.wav"}) {
    const auto stops = p.CallsOf("stop", f);
    ASSERT_FALSE(stops.empty()) << f;
    EXPECT_GE(stops.back().tick, 5000u) << f;
    EXPECT_LE(stops.back().tick, entries[1]) << f;
  }
  for (const auto& [id, b] : p.liveBuffers)
    if (b->file == "sounds/ammobox.wav" || b->file == "music/ambience.wav") {
      EXPECT_EQ(b->GetStatus(), 0);
    }
  EXPECT_EQ(LevelActive, kFalse);
  // The level never comes back: none of its per-pass work after the menu began.
  for (const auto& c : p.CallsOf("volume", "sounds/ammobox.wav")) EXPECT_LT(c.tick, entries[1]);
  EXPECT_EQ(p.CallsOf("play", kLevelPrompt).size(), 1u);
}

// In the running level: held W moves the listener, releasing it stops it a
// pace later, and a blocking cue (C's spoken position) stops it at once.
TEST_F(ZombieLevel, TheListenerMovesOnlyWhileThePlayerWalks) {
  p.KeyDownAt(3000, kKeyW);
  p.KeyUpAt(3500, kKeyW);
  p.KeyDownAt(4000, kKeyW);
  p.KeyPressAt(4300, kKeyC);
  std::map<uint32_t, float> speed;
  LookAt({3400, 3700, 4290, 4320}, [&](uint32_t at) {
    speed[at] = std::hypot(p.listenerVelocity[0], p.listenerVelocity[1], p.listenerVelocity[2]);
  });
  PlayGame(4400);
  EXPECT_NEAR(speed[3400], 10.0f, 0.1f);
  EXPECT_EQ(speed[3700], 0.0f);
  EXPECT_NEAR(speed[4290], 10.0f, 0.1f);
  EXPECT_EQ(speed[4320], 0.0f);  // W still held, but the voice holds the loop
  // Every velocity written is either the walk's or zero.
  for (const auto& c : p.CallsOf("listener.velocity")) {
    const double v = std::hypot(c.values[0], c.values[1], c.values[2]);
    EXPECT_TRUE(v == 0.0 || std::abs(v - 10.0) < 1e-3) << v << " at " << c.tick;
  }
}

TEST_F(ZombieLevel, EscapeInMidStrideLeavesTheListenerStillInTheMenu) {
  p.KeyDownAt(3000, kKeyW);
  p.KeyPressAt(3300, kKeyEscape);  // W still held
  float walking = 0;
  LookAt({3290}, [&](uint32_t) { walking = std::hypot(p.listenerVelocity[0], p.listenerVelocity[1]); });
  PlayGame(3400);
  EXPECT_GT(walking, 0.0f);
  EXPECT_EQ(LevelActive, kFalse);
  EXPECT_EQ(std::hypot(p.listenerVelocity[0], p.listenerVelocity[1], p.listenerVelocity[2]), 0.0f);
}

}  // namespace

// Yields that sleep as far as the passes' plans allow (as the real yield
// does) hear the level's cues on the same ticks as millisecond yields, and
// wake about ten times a second while nothing happens.
TEST_F(ZombieLevel, PlannedSleepsKeepTheCuesOnTheirTicksAndWakeRarely) {
  p.sleepsByPlan = true;
  PlayGame(2000 + 34000);
  const auto prompts = PlayTicks(kLevelPrompt);
  ASSERT_EQ(prompts.size(), 1u);
  const auto horse = PlayTicks(kHorse);
  ASSERT_EQ(horse.size(), 1u);
  const auto voices = PlayTicks(kVoices);
  ASSERT_EQ(voices.size(), 1u);
  // The set-up's stamps come after the prompt; each cue falls on the first
  // millisecond past its time, as with a yield every millisecond.
  EXPECT_EQ(horse[0] - uint32_t(HorseCueFrom), 6001u);
  EXPECT_EQ(voices[0] - uint32_t(VoicesCueFrom), 32001u);
  EXPECT_GT(p.plannedYields, 0u);
  // Millisecond yields would be about 34 000 here.
  std::printf("planned run: %llu yields in 34 s, %llu of them planned\n", (unsigned long long)p.yields,
              (unsigned long long)p.plannedYields);
  EXPECT_LT(p.yields, 2500u);
}
