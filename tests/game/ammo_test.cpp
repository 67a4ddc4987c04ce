// Ammo boxes: placing, picking up by the rounded cell, the return after
// 30 s, reloading that never spends spare shells, and the locator switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "fake/test_pack.h"
#include "game/ammo.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace {

using namespace frmQuillmarsh;

// Checks the ammo and locator rules by setting the game's globals, calling one game function and
// comparing both the state and the fake platform's call log. Each test starts with four boxes near
// the corners, their beacons looping and the player in the middle, away from them all. Time is
// virtual: it moves when a test sets it or when game code waits for a cue, so an unchanged clock
// proves that nothing was waited for.
class AmmoTest : public fake::GameTest {
 protected:
  void SetUp() override {
    InitGame();
    PlaceAmmoBox(0, 5, 5);
    PlaceAmmoBox(1, 45, 5);
    PlaceAmmoBox(2, 5, 45);
    PlaceAmmoBox(3, 45, 45);
    for (auto& box : AmmoBoxes) box.BeaconSound.Buffer->Play(platform::kPlayLooping);
    PlayerX = 25, PlayerY = 25;
    // Cleared last, because the set-up itself logs positions and plays that would spoil the tests'
    // exact counts.
    p.calls.clear();
  }
  int Plays(const std::string& file) { return int(p.CallsOf("play", file).size()); }
  int TakenCount() {
    int n = 0;
    for (const auto& box : AmmoBoxes) n += box.Taken == kTrue;
    return n;
  }
};

TEST_F(AmmoTest, PlacingABoxSetsItsBeaconAndRadarMark) {
  // Marked as taken first, so that the check below proves placing resets the flag.
  AmmoBoxes[2].Taken = kTrue;
  p.calls.clear();
  PlaceAmmoBox(2, 5, 45);
  EXPECT_EQ(AmmoBoxes[2].X, 5);
  EXPECT_EQ(AmmoBoxes[2].Y, 45);
  EXPECT_EQ(AmmoBoxes[2].Taken, kFalse);
  const auto pos = p.CallsOf("position", "sounds/ammobox.wav");
  ASSERT_EQ(pos.size(), 1u);
  // Sound positions are three units to a cell: 5 becomes 15 and 45 becomes 135.
  EXPECT_EQ(pos[0].values, (std::vector<double>{15, 135, -1}));
  const auto minDist = p.CallsOf("mindistance", "sounds/ammobox.wav");
  ASSERT_EQ(minDist.size(), 1u);
  EXPECT_EQ(minDist[0].values[0], 10);
  // Radar marks are 200 units to a cell: 5 gives 1000 and 45 gives 9000.
  EXPECT_EQ(p.Control(shpAmmoBox(2)).left, 1000);
  EXPECT_EQ(p.Control(shpAmmoBox(2)).top, 9000);
  // Box 3 was placed last in the set-up, so box 2 comes out on top only if placing it again raises
  // its mark.
  for (int i : {0, 1, 3}) EXPECT_GT(p.Control(shpAmmoBox(2)).zOrder, p.Control(shpAmmoBox(i)).zOrder);
}

TEST_F(AmmoTest, APickUpNeedsThePlayersRoundedCellToBeTheBoxs) {
  struct {
    float x, y;
    int box;  // -1: none
  } cases[] = {
      {44.6f, 5.4f, 1}, {45.4f, 5.6f, -1}, {4.5f, 5, -1}, {5.5f, 5, -1}, {5, 5, 0},
      {5.4f, 4.6f, 0},  {45, 45.5f, -1},   {44.5f, 45, -1}, {5.49f, 44.51f, 2}, {25, 25, -1},
  };
  for (const auto& c : cases) {
    // Boxes taken by an earlier case are put back by hand, so each case counts its own pick-up
    // alone.
    for (int i = 0; i < 4; ++i) AmmoBoxes[i].Taken = kFalse;
    PlayerX = c.x, PlayerY = c.y;
    CheckAmmoBoxes();
    // The count catches a wrong box being taken as well, which the check of the expected box alone
    // would not.
    EXPECT_EQ(TakenCount(), c.box < 0 ? 0 : 1) << c.x << "," << c.y;
    if (c.box >= 0) {
      EXPECT_EQ(AmmoBoxes[c.box].Taken, kTrue) << c.x << "," << c.y;
    }
  }
}

TEST_F(AmmoTest, APickUpGivesEightShellsAndSilencesTheBox) {
  PlayerX = 45, PlayerY = 5;
  const uint32_t start = p.now;
  CheckAmmoBoxes();
  EXPECT_EQ(ShellsSpare, 8);
  EXPECT_EQ(AmmoBoxes[1].Taken, kTrue);
  EXPECT_EQ(AmmoBoxes[1].TakenAt, int32_t(p.now));
  EXPECT_FALSE(AmmoBoxes[1].BeaconSound.Buffer->GetStatus() & platform::kStatusPlaying);
  EXPECT_TRUE(AmmoBoxes[0].BeaconSound.Buffer->GetStatus() & platform::kStatusPlaying);
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"sounds/get_ammo.wav"}));
  EXPECT_EQ(p.now, start);  // not waited for
  EXPECT_FALSE(p.Control(shpAmmoBox(1)).visible);
  EXPECT_TRUE(p.Control(shpAmmoBox(0)).visible);

  // standing on it while it is gone gives nothing more
  p.now += 1000;
  CheckAmmoBoxes();
  // One second is well short of the 30 s return, so the box is still gone and the count stays at
  // 8.
  EXPECT_EQ(ShellsSpare, 8);
}

TEST_F(AmmoTest, TwoBoxesGiveSixteenAndReloadsNeverSpendThem) {
  PlayerX = 5, PlayerY = 5;
  CheckAmmoBoxes();
  PlayerX = 45, PlayerY = 5;
  CheckAmmoBoxes();
  EXPECT_EQ(ShellsSpare, 16);
  for (int i = 0; i < 3; ++i) {
    ShellsLoaded = int16_t(i);
    // Alternates the waiting and the non-waiting reload, starting from 0, 1 and 2 loaded shells;
    // both fill the gun to 8 and leave the spare 16 alone.
    Reload(i % 2 == 0);
    EXPECT_EQ(ShellsLoaded, 8);
    EXPECT_EQ(ShellsSpare, 16);
  }
  EXPECT_EQ(Plays("sounds/reload_ammo.wav"), 3);
  EXPECT_EQ(Plays("sounds/no_ammo.wav"), 0);
}

TEST_F(AmmoTest, ABoxReturnsAtTheFirstCheckAfterThirtySeconds) {
  PlayerX = 45, PlayerY = 45;
  CheckAmmoBoxes();
  const uint32_t takenAt = p.now;
  // Steps off the cell, so that the box can be seen back in place without being picked up again.
  PlayerX = 25, PlayerY = 25;
  p.calls.clear();
  // The limit is strict: at exactly 30000 ms the box is still taken and the check makes no
  // platform call; one millisecond later it returns.
  p.now = takenAt + 30000;
  CheckAmmoBoxes();
  EXPECT_EQ(AmmoBoxes[3].Taken, kTrue);
  EXPECT_TRUE(p.calls.empty());

  p.now = takenAt + 30001;
  CheckAmmoBoxes();
  EXPECT_EQ(AmmoBoxes[3].Taken, kFalse);
  const auto pos = p.CallsOf("position", "sounds/respawn.wav");
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0].values, (std::vector<double>{135, 135, -1}));
  const auto respawn = p.CallsOf("play", "sounds/respawn.wav");
  ASSERT_EQ(respawn.size(), 1u);
  EXPECT_EQ(respawn[0].values[0], platform::kPlayOnce);
  const auto beacon = p.CallsOf("play", "sounds/ammobox.wav");
  ASSERT_EQ(beacon.size(), 1u);
  EXPECT_EQ(beacon[0].values[0], platform::kPlayLooping);
  EXPECT_EQ(AmmoBoxes[3].BeaconSound.Buffer->GetStatus(),
            platform::kStatusPlaying | platform::kStatusLooping);
  EXPECT_FALSE(p.Control(shpAmmoBox(3)).visible);  // the mark stays hidden for good

  // back on its spot, it can be picked up again
  PlayerX = 45, PlayerY = 45;
  CheckAmmoBoxes();
  // Eight shells from the first pick-up and eight from the second.
  EXPECT_EQ(ShellsSpare, 16);
}

TEST_F(AmmoTest, ReloadWithoutSpareShellsOnlySaysSo) {
  for (int16_t loaded : {0, 3}) {
    ShellsLoaded = loaded;
    Reload(true);
    EXPECT_EQ(ShellsLoaded, loaded);
    EXPECT_EQ(ShellsSpare, 0);
  }
  EXPECT_EQ(Plays("sounds/no_ammo.wav"), 2);
  EXPECT_EQ(Plays("sounds/reload_ammo.wav"), 0);
}

TEST_F(AmmoTest, TheZombieLevelWaitsForTheReloadWithTheMusicDucked) {
  ShellsSpare = 8;
  // Track 0 is the ambience music, whose volume calls are examined below.
  MusicTrack = 0;
  const uint32_t start = p.now;
  Reload(true);
  EXPECT_GE(p.now, start + 200);  // the 200 ms cue was waited for
  const auto volumes = p.CallsOf("volume", "music/ambience.wav");
  // Exactly two changes: down to -1400 by the time the cue starts, then back to 0 once its 200 ms
  // have passed.
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].values[0], -1400);
  EXPECT_LE(volumes[0].tick, start);
  EXPECT_EQ(volumes[1].values[0], 0);
  EXPECT_GE(volumes[1].tick, start + 200);
}

TEST_F(AmmoTest, TheBossLevelReloadsWithoutWaitingOrDucking) {
  ShellsSpare = 8;
  ShellsLoaded = 2;
  const uint32_t start = p.now;
  Reload(false);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_EQ(p.now, start);
  // Both tracks are checked, since this test does not choose which one is current.
  EXPECT_TRUE(p.CallsOf("volume", "music/ambience.wav").empty());
  EXPECT_TRUE(p.CallsOf("volume", "music/action.wav").empty());
  EXPECT_EQ(Plays("sounds/reload_ammo.wav"), 1);
}

TEST_F(AmmoTest, TheLocatorSwitchesOnAndOff) {
  PlayerX = 45, PlayerY = 25;  // box 1 lies due north
  const uint32_t start = p.now;
  ToggleLocator();
  EXPECT_EQ(LocatorOn, kTrue);
  EXPECT_GE(p.now, start + 200);  // waited for the switch-on cue
  const auto pos = p.CallsOf("position", "sounds/locator.wav");
  ASSERT_FALSE(pos.empty());
  // Boxes 1 and 3 are both 20 cells away, and the expected position points to box 1. It lies one
  // cell north of the player: x is 45 * 3 = 135 and y is 25 * 3 - 3 = 72.
  EXPECT_NEAR(pos.back().values[0], 135, 1e-2);
  EXPECT_NEAR(pos.back().values[1], 72, 1e-2);
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"sounds/locator_on.wav", "sounds/locator.wav"}));
  EXPECT_EQ(p.BufferOf("sounds/locator.wav")->GetStatus(),
            platform::kStatusPlaying | platform::kStatusLooping);

  p.calls.clear();
  const uint32_t offAt = p.now;
  ToggleLocator();
  EXPECT_EQ(LocatorOn, kFalse);
  // A status of 0 means the loop is neither playing nor looping.
  EXPECT_EQ(p.BufferOf("sounds/locator.wav")->GetStatus(), 0);
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"sounds/locator_off.wav"}));
  EXPECT_GE(p.now, offAt + 200);
}

TEST_F(AmmoTest, ALocatorSilencedByALevelChangeStaysOnUntilPressedTwice) {
  ToggleLocator();
  StopAllSounds();  // the level was won
  // Stopping the sounds leaves the switch itself on, so flag and buffer disagree until the next
  // press.
  EXPECT_EQ(LocatorOn, kTrue);
  EXPECT_EQ(p.BufferOf("sounds/locator.wav")->GetStatus(), 0);

  p.calls.clear();
  ToggleLocator();  // the first press switches off what is already silent
  EXPECT_EQ(LocatorOn, kFalse);
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"sounds/locator_off.wav"}));
  ToggleLocator();
  EXPECT_EQ(LocatorOn, kTrue);
  EXPECT_EQ(p.BufferOf("sounds/locator.wav")->GetStatus(),
            platform::kStatusPlaying | platform::kStatusLooping);
}

}  // namespace
