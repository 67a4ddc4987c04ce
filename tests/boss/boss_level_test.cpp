// The boss level run for real on the fake platform: its set-up, the grace
// period of the first boss of a run, its keys and the way out by the boss's
// death.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_bank.h"
#include "boss_fixture.h"
#include "game/helpers.h"
#include "shell/status_window.h"

namespace {

using bosstest::BossTest;
namespace ui = frmQuillmarsh;

constexpr const char* kAppear = "sounds/mon_appear.wav";

fake::FakeBuffer* Fake(const std::unique_ptr<platform::SoundBuffer>& b) {
  return dynamic_cast<fake::FakeBuffer*>(b.get());
}

TEST_F(BossTest, SetUpResetsThePlayerStartsRainAndBeaconsAndArmsTheBoss) {
  StartGame();
  PlayerX = 3.0f, PlayerY = 40.0f, PlayerAngle = 100.0f;
  PlayerHealth = 55, ShellsLoaded = 3, ShellsSpare = 16;
  MusicTrack = 1;
  ASSERT_TRUE(MusicSounds[1].Buffer);
  MusicSounds[1].Buffer->Play(platform::kPlayLooping);
  Boss.Health = 12, Boss.State = kBossResting, Boss.Shown = kTrue, Boss.AttackStarted = kTrue;
  Boss.AttackCount = 2;

  // The status text heard with each newly started file.
  std::map<std::string, std::string> statusWith;
  size_t playsSeen = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    const auto plays = fp.CallsOf("play");
    for (; playsSeen < plays.size(); ++playsSeen)
      statusWith.emplace(plays[playsSeen].file, fp.Control(ui::txtBossStatus).text);
  };
  const size_t mark = p.calls.size();
  RunBossLevel(p.now + 1500);

  EXPECT_EQ(statusWith["sounds/boss_level.wav"], "Setting Up..");
  EXPECT_EQ(Text(ui::txtBossStatus), "Running Loop..");
  EXPECT_EQ(PlayerX, 25.0f);
  EXPECT_EQ(PlayerY, 25.0f);
  EXPECT_EQ(PlayerAngle, 270.0f);
  EXPECT_EQ(PlayerHealth, 55);
  EXPECT_EQ(ShellsLoaded, 3);
  EXPECT_EQ(ShellsSpare, 16);
  EXPECT_EQ(MusicTrack, 0);

  // Everything stops first; then rain, the beacons and the prompts, no music.
  std::vector<std::string> order;
  size_t firstStopOfMusic = SIZE_MAX, firstPlay = SIZE_MAX;
  for (size_t i = mark; i < p.calls.size(); ++i) {
    const auto& c = p.calls[i];
    if (c.op == "stop" && c.file == "music/action.wav") firstStopOfMusic = std::min(firstStopOfMusic, i);
    if (c.op != "play") continue;
    firstPlay = std::min(firstPlay, i);
    EXPECT_TRUE(c.file.rfind("music/", 0) != 0) << c.file << " plays in the boss level";
    order.push_back(c.file + (c.values.at(0) == platform::kPlayLooping ? " loop" : ""));
  }
  EXPECT_LT(firstStopOfMusic, firstPlay);
  const std::vector<std::string> expected = {
      "sounds/rainloop.wav loop", "sounds/ammobox.wav loop", "sounds/ammobox.wav loop",
      "sounds/ammobox.wav loop",  "sounds/ammobox.wav loop", "sounds/boss_level.wav",
      "sounds/respawn.wav",       "sounds/voices.wav"};
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + expected.size()), expected);

  const float boxes[4][2] = {{5, 5}, {45, 5}, {5, 45}, {45, 45}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(AmmoBoxes[i].X, boxes[i][0]);
    EXPECT_EQ(AmmoBoxes[i].Y, boxes[i][1]);
    auto* beacon = Fake(AmmoBoxes[i].BeaconSound.Buffer);
    ASSERT_NE(beacon, nullptr);
    EXPECT_TRUE(beacon->playing && beacon->looping) << "box " << i;
    EXPECT_EQ(beacon->x, 3 * boxes[i][0]);
    EXPECT_EQ(beacon->y, 3 * boxes[i][1]);
  }

  // The prompts block one after the other; the boss's waits count from before them.
  const auto bossLevel = PlayTicks("sounds/boss_level.wav");
  const auto respawn = PlayTicks("sounds/respawn.wav");
  const auto voices = PlayTicks("sounds/voices.wav");
  ASSERT_EQ(bossLevel.size(), 1u);
  ASSERT_EQ(respawn.size(), 1u);
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_GE(respawn[0], bossLevel[0] + 200);
  EXPECT_GE(voices[0], respawn[0] + 200);
  EXPECT_EQ(uint32_t(Boss.WaitStart), bossLevel[0]);
  EXPECT_EQ(uint32_t(BossActiveStart), bossLevel[0]);
  EXPECT_EQ(uint32_t(AmbientLastTick), bossLevel[0]);
  EXPECT_GE(AmbientInterval, 3000);
  EXPECT_LE(AmbientInterval, 15000);
  EXPECT_EQ(Boss.Health, 1000);
  EXPECT_EQ(Boss.State, kBossWaiting);
  EXPECT_EQ(Boss.Shown, kFalse);
  EXPECT_EQ(Boss.AttackStarted, kFalse);
  EXPECT_EQ(Boss.AttackCount, 0);
  EXPECT_GE(Boss.WaitTime, 2000);
  EXPECT_LE(Boss.WaitTime, 8000);
  EXPECT_EQ(LevelActive, kTrue);
}

TEST_F(BossTest, FirstBossOfARunAppearsOnlyAfterTenSeconds) {
  StartGame();
  ASSERT_EQ(BossActive, kFalse);
  ScriptRandomResults({3000, 2000});  // the thunder's interval, the boss's own wait
  RunBossLevel(p.now + 11500);
  const uint32_t setUp = uint32_t(BossActiveStart);
  EXPECT_EQ(Boss.WaitTime, 2000);
  const auto appear = PlayTicks(kAppear);
  ASSERT_FALSE(appear.empty());
  EXPECT_GT(appear[0] - setUp, 10000u);
  EXPECT_LE(appear[0] - setUp, 10002u);  // on the first pass after the delay
  EXPECT_EQ(BossActive, kTrue);
}

class BossClockWrap : public BossTest {
 protected:
  // Runs the first boss level of a run from a set-up `wrapAfterMs` before the
  // tick counter wraps and checks the grace, the three attack calls with
  // their rests and the vanishing call.
  void ExpectAppearanceOnTime(uint32_t wrapAfterMs) {
    StartGame();
    const uint32_t start = 0u - wrapAfterMs;
    ScriptRandomResults({3000, 2000});  // the thunder's interval, the boss's own wait
    p.now = start;
    p.onYield = [start](fake::FakePlatform& fp) {
      if (fp.now - start > 25000) throw fake::TimeUp{};
    };
    RunFor(0xFFFFFFFFu, [] { BossLevelLoop(); });  // ended from the yield

    ASSERT_EQ(uint32_t(BossActiveStart), start);  // stored before the wrap
    const auto appear = PlayTicks(kAppear);
    ASSERT_FALSE(appear.empty());
    EXPECT_GT(appear[0] - start, 10000u);
    EXPECT_LE(appear[0] - start, 10002u);
    // Each attack call comes more than 3000 ms of rest after the previous
    // call's strike (a call lasts 200 ms here); then the vanishing call.
    const auto attacks = PlayTicks("sounds/mon_attack.wav");
    ASSERT_GE(attacks.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_GT(attacks[i] - attacks[i - 1], 3200u) << i;
      EXPECT_LE(attacks[i] - attacks[i - 1], 3205u) << i;
    }
    const auto vanish = PlayTicks("sounds/mon_disappear.wav");
    ASSERT_EQ(vanish.size(), 1u);
    EXPECT_GT(vanish[0], attacks[2]);
    EXPECT_LT(vanish[0] - attacks[2], 300u);
  }
};

TEST_F(BossClockWrap, TheGraceEndsOnTimeAfterTheWrap) { ExpectAppearanceOnTime(5000); }
TEST_F(BossClockWrap, TheFirstRestEndsOnTimeAfterTheWrap) { ExpectAppearanceOnTime(12000); }

TEST_F(BossTest, LaterBossLevelsStartHiddenAtFullHealthWithOnlyTheirOwnWait) {
  StartGame();
  RunBossLevel(p.now + 13000);  // the first boss level of the run: the boss is out
  ASSERT_EQ(BossActive, kTrue);
  ASSERT_EQ(Boss.Shown, kTrue);

  for (int wait : {2000, 8000, 0}) {
    Boss.Health = 420;  // hurt in the level before
    if (wait) ScriptRandomResults({3000, int16_t(wait)});
    struct { bool taken = false; int16_t health; uint8_t state, count; Flag shown; int32_t wait; } atStart;
    const size_t voicesBefore = p.CallsOf("play", "sounds/voices.wav").size();
    p.onYield = [&](fake::FakePlatform& fp) {
      if (atStart.taken || fp.CallsOf("play", "sounds/voices.wav").size() == voicesBefore) return;
      atStart = {true, Boss.Health, Boss.State, Boss.AttackCount, Boss.Shown, Boss.WaitTime};
    };
    const size_t appearsBefore = PlayTicks(kAppear).size();
    RunBossLevel(p.now + 9000);
    p.onYield = nullptr;

    ASSERT_TRUE(atStart.taken);
    EXPECT_EQ(atStart.health, 1000);
    EXPECT_EQ(atStart.state, kBossWaiting);
    EXPECT_EQ(atStart.shown, kFalse);
    EXPECT_EQ(atStart.count, 0);
    const auto appear = PlayTicks(kAppear);
    ASSERT_GT(appear.size(), appearsBefore) << "wait " << wait;
    const uint32_t after = appear[appearsBefore] - uint32_t(BossActiveStart);
    EXPECT_GT(after, 2000u);
    EXPECT_LE(after, 8001u);
    EXPECT_EQ(after, uint32_t(atStart.wait) + 1);
    if (wait) {
      EXPECT_EQ(atStart.wait, wait);
    }
  }
}

TEST_F(BossTest, KillingTheBossOfLevelElevenLeadsToZombieLevelZero) {
  StartGame();
  LevelNumber = 11;
  LevelKind = 1;
  bool aimed = false;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (aimed || LevelKind != 1 || Boss.State != kBossAttacking) return;
    // The boss is out, already badly hurt, due north of the player, who faces it.
    Boss.X = 25.0f, Boss.Y = 22.0f, Boss.Health = 60;
    PlayerX = 25.0f, PlayerY = 25.0f, PlayerAngle = 270.0f;
    fp.ClickAt(fp.now + 1);
    aimed = true;
  };
  RunFor(p.now + 16000, [] { RunDispatcher(Place::Level); });

  ASSERT_TRUE(aimed);
  const auto played = p.PlayedFiles();
  const auto death = std::find(played.begin(), played.end(), "sounds/boss_death.wav");
  ASSERT_NE(death, played.end());
  EXPECT_NE(std::find(death, played.end(), "sounds/zombie_level.wav"), played.end());
  EXPECT_EQ(LevelKind, 0);
  EXPECT_EQ(LevelNumber, 0);
  EXPECT_EQ(ZombiesLeft, 0);  // a single zombie in all
  EXPECT_EQ(Text(ui::txtZombiesLeft), "0");
  EXPECT_EQ(Zombie.Health, 100);
}

TEST_F(BossTest, ReloadCuesPlayWithoutHoldingTheLoopOrDuckingTheMusic) {
  SetLength("sounds/no_ammo.wav", 3000);
  SetLength("sounds/reload_ammo.wav", 3000);
  StartGame();
  struct { int16_t spare; const char* cue; int16_t loadedAfter; } cases[] = {
      {0, "sounds/no_ammo.wav", 3}, {8, "sounds/reload_ammo.wav", 8}};
  for (const auto& c : cases) {
    ShellsSpare = c.spare;
    ShellsLoaded = 3;
    PlayerY = 25.0f;
    const uint32_t press = p.now + 1000;
    p.KeyPressAt(press, kKeyR, 2500);       // held: still one reload
    p.KeyPressAt(press + 100, kKeyW, 1000);  // walking while the cue sounds
    float yDuringCue = 0;
    p.onYield = [&](fake::FakePlatform&) {
      if (p.now == press + 1500) yDuringCue = PlayerY;
    };
    RunBossLevel(press + 4000);
    p.onYield = nullptr;

    const auto cue = PlayTicks(c.cue);
    ASSERT_EQ(cue.size(), 1u) << c.cue;
    EXPECT_LE(cue[0], press + 2) << c.cue;
    // The pass went on while the 3000 ms cue played: the player walked north.
    EXPECT_LT(yDuringCue, 25.0f) << c.cue;
    EXPECT_EQ(ShellsLoaded, c.loadedAfter) << c.cue;
    EXPECT_EQ(ShellsSpare, c.spare) << c.cue;
    for (const auto& v : p.CallsOf("volume"))
      EXPECT_FALSE(v.file.rfind("music/", 0) == 0 && v.tick >= press && v.tick <= press + 3000)
          << "music volume changed around " << c.cue;
    p.calls.clear();
  }
}

TEST_F(BossTest, TheLocatorKeyDoesNothingAndTheBeaconStaysSilent) {
  StartGame();
  // Left on in the zombie level before.
  LocatorOn = kTrue;
  ASSERT_TRUE(LocatorSound.Buffer);
  LocatorSound.Buffer->Play(platform::kPlayLooping);
  const uint32_t t = p.now + 1000;
  p.KeyPressAt(t, kKeyE);
  p.KeyPressAt(t + 1000, kKeyE);
  p.calls.clear();
  RunBossLevel(t + 2000);
  for (const char* f : {"sounds/locator_on.wav", "sounds/locator_off.wav", "sounds/locator.wav"})
    EXPECT_TRUE(p.CallsOf("play", f).empty()) << f;
  EXPECT_EQ(LocatorOn, kTrue);
  EXPECT_FALSE(Fake(LocatorSound.Buffer)->playing);
}

TEST_F(BossTest, PositionKeySpeaksOncePerPressOverDuckedMusic) {
  StartGame();
  const uint32_t t = p.now + 1000;
  p.KeyPressAt(t, kKeyC, 3000);  // held long: still spoken once
  RunBossLevel(t + 6000);
  // "25", pause, "25", pause, "north".
  std::vector<std::string> spoken;
  for (const auto& f : p.PlayedFiles())
    if (f.rfind("sounds/alphanumerics/", 0) == 0 || f == "sounds/north.wav") spoken.push_back(f);
  EXPECT_EQ(spoken, (std::vector<std::string>{
                        "sounds/alphanumerics/20.wav", "sounds/alphanumerics/5.wav",
                        "sounds/alphanumerics/delimiter.wav", "sounds/alphanumerics/20.wav",
                        "sounds/alphanumerics/5.wav", "sounds/alphanumerics/delimiter.wav",
                        "sounds/north.wav"}));
  const auto volumes = p.CallsOf("volume", "music/ambience.wav");
  ASSERT_GE(volumes.size(), 2u);
  EXPECT_LT(volumes[volumes.size() - 2].values.at(0), 0);  // ducked while speaking
  EXPECT_EQ(volumes.back().values.at(0), 0);               // then back to full
  EXPECT_LE(volumes[volumes.size() - 2].tick, PlayTicks("sounds/alphanumerics/20.wav").at(0));
  EXPECT_GE(volumes.back().tick, PlayTicks("sounds/north.wav").at(0));
}

TEST_F(BossTest, LeftControlTurnsAboutOncePerPressAndLowersTheListener) {
  StartGame();
  const uint32_t t = p.now + 1000;
  p.KeyDownAt(t, kKeyLeftControl);
  p.KeyPressAt(t + 100, kKeyS, 400);  // held S with Control: one turn, no step
  p.KeyUpAt(t + 1000, kKeyLeftControl);
  std::vector<double> listenerWhileHeld;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (fp.now == t + 900) {
      const auto moves = fp.CallsOf("listener.position");
      ASSERT_FALSE(moves.empty());
      listenerWhileHeld = moves.back().values;
    }
  };
  RunBossLevel(t + 1500);
  EXPECT_EQ(p.CallsOf("play", "sounds/turn180.wav").size(), 1u);
  EXPECT_EQ(PlayerAngle, 90.0f);
  EXPECT_EQ(PlayerX, 25.0f);
  EXPECT_EQ(PlayerY, 25.0f);
  EXPECT_EQ(listenerWhileHeld, (std::vector<double>{75, 75, -1}));
}

TEST_F(BossTest, LeftShiftStopsWalkingBothWays) {
  StartGame();
  const uint32_t t = p.now + 1000;
  p.KeyDownAt(t, kKeyLeftShift);
  p.KeyPressAt(t + 10, kKeyW, 800);
  p.KeyPressAt(t + 900, kKeyS, 800);
  p.KeyUpAt(t + 2000, kKeyLeftShift);
  p.KeyPressAt(t + 2100, kKeyS, 800);  // without Shift S steps back
  float yBeforeFreeStep = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (fp.now == t + 2050) yBeforeFreeStep = PlayerY;
  };
  RunBossLevel(t + 3000);
  EXPECT_EQ(yBeforeFreeStep, 25.0f);
  EXPECT_GT(PlayerY, 25.0f);  // facing north, a step back goes south
  EXPECT_EQ(PlayerX, 25.0f);
}

TEST_F(BossTest, EscapeStopsEverySoundAndGoesToTheMenu) {
  StartGame();
  const uint32_t t = p.now + 2000;
  p.KeyPressAt(t, kKeyEscape);
  const auto to = RunBossLevel(t + 5000);
  ASSERT_TRUE(to.has_value());
  EXPECT_EQ(*to, Place::Menu);
  EXPECT_LT(p.now, t + 5);  // the level ended on the pass that saw Escape
  bool rainStopped = false;
  for (const auto& c : p.CallsOf("stop", "sounds/rainloop.wav")) rainStopped |= c.tick >= t;
  EXPECT_TRUE(rainStopped);
  EXPECT_FALSE(Fake(RainLoopSound.Buffer)->playing);
}

}  // namespace
