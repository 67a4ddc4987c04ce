// The spoken main menu on the fake platform: moving between the items,
// choosing, leaving, and the circling music.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake/test_pack.h"
#include "menu/main_menu.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

constexpr const char* kEntryPrompt = "menu/mnuStartDemo.wav";  // also the first item's prompt
constexpr const char* kExitItem = "menu/mnuexitdemo.wav";
constexpr const char* kFarewell = "menu/mnuExiting.wav";
constexpr const char* kMenuMusic = "music/menu.wav";
constexpr const char* kLevelPrompt = "sounds/zombie_level.wav";

class MainMenu : public fake::GameTest {
 protected:
  void SetLength(const std::string& file, uint32_t ms) {
    fake::WriteSilentWav(folder.path() + "/" + file, ms);
  }
  bool Play(uint32_t untilMs) {
    return RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
};

TEST_F(MainMenu, DownHeldLongMovesOnceAndSpeaksOnce) {
  p.KeyDownAt(2000, kKeyDown);
  p.KeyUpAt(6000, kKeyDown);
  Play(9000);
  EXPECT_EQ(MenuChoice, 1);
  const auto spoken = PlayTicks(kExitItem);
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_GE(spoken[0], 6000u);  // the item is spoken once the key is up
  EXPECT_EQ(PlayTicks(kEntryPrompt).size(), 1u);
}

TEST_F(MainMenu, AnArrowDuringAnAnnouncementCutsItAndTheNextPassMovesAgain) {
  SetLength(kExitItem, 1000);
  p.KeyPressAt(2000, kKeyDown);  // to the exit item, spoken from about 2050 to 3050
  p.KeyPressAt(2300, kKeyUp);    // cuts it; the next pass moves back
  Play(5000);
  EXPECT_EQ(MenuChoice, 0);
  const auto exitSpoken = PlayTicks(kExitItem);
  ASSERT_EQ(exitSpoken.size(), 1u);
  const auto firstItem = PlayTicks(kEntryPrompt);
  ASSERT_EQ(firstItem.size(), 2u);  // the entry prompt, then the first item
  EXPECT_GE(firstItem[1], 2350u);
  EXPECT_LT(firstItem[1], 2400u);  // well before the exit item would have ended
  // The cut prompt is no longer heard.
  for (const auto& [id, b] : p.liveBuffers)
    if (b->file == kExitItem) {
      EXPECT_EQ(b->GetStatus(), 0);
    }
}

TEST_F(MainMenu, ReturnHeldFromTheStartOfAGameDoesNothingUntilReleased) {
  p.KeyDownAt(2000, kKeyReturn);  // starts a game and stays down
  p.KeyPressAt(3000, kKeyEscape); // back to the menu, Return still held
  p.KeyUpAt(5000, kKeyReturn);
  p.KeyPressAt(6000, kKeyReturn);
  Play(7000);
  const auto games = PlayTicks(kLevelPrompt);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_LT(games[0], 2010u);
  EXPECT_GE(games[1], 6000u);
  const auto entries = PlayTicks(kEntryPrompt);
  ASSERT_EQ(entries.size(), 2u);  // start-up, then back from the first game
  EXPECT_GE(entries[1], 3000u);
  EXPECT_LT(entries[1], games[1]);
}

TEST_F(MainMenu, TheMenuPollsTheKeysBeforeItsYieldAndALevelAfterIt) {
  // A key that goes down in the menu's yield is seen by the next pass's poll,
  // one millisecond later; one that goes down in a level's yield is seen by
  // the poll of the same pass.
  p.KeyPressAt(2000, kKeyReturn);
  p.KeyPressAt(5000, kKeyEscape);
  p.KeyPressAt(7000, kKeyEscape);
  ASSERT_TRUE(Play(60000));
  EXPECT_EQ(PlayTicks(kLevelPrompt), (std::vector<uint32_t>{2001}));
  const auto entries = PlayTicks(kEntryPrompt);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1], 5000u);
  EXPECT_EQ(PlayTicks(kFarewell), (std::vector<uint32_t>{7001}));
}

TEST_F(MainMenu, EscapeHeldWhenTheEntryPromptEndsLeavesOnTheFirstPass) {
  SetLength(kEntryPrompt, 500);
  p.KeyDownAt(1100, kKeyEscape);
  ASSERT_TRUE(Play(60000));
  EXPECT_EQ(p.endStatus, 0);
  const auto entry = PlayTicks(kEntryPrompt);
  const auto farewell = PlayTicks(kFarewell);
  ASSERT_EQ(entry.size(), 1u);
  ASSERT_EQ(farewell.size(), 1u);
  EXPECT_LE(farewell[0], entry[0] + 503);
  EXPECT_GE(p.now, farewell[0] + 200);  // the farewell is heard to its end
}

TEST_F(MainMenu, ExitItemSaysFarewellOverSilenceThenEnds) {
  p.KeyPressAt(2000, kKeyDown);
  p.KeyPressAt(3000, kKeyReturn);
  ASSERT_TRUE(Play(60000));
  EXPECT_EQ(p.endStatus, 0);
  const auto farewell = PlayTicks(kFarewell);
  ASSERT_EQ(farewell.size(), 1u);
  EXPECT_GE(farewell[0], 3000u);
  EXPECT_GE(p.now, farewell[0] + 200);
  // Music and rain were stopped before the farewell and nothing started after.
  for (const char* f : {kMenuMusic, "sounds/rainloop.wav"}) {
    const auto stops = p.CallsOf("stop", f);
    ASSERT_FALSE(stops.empty()) << f;
    EXPECT_LE(stops.back().tick, farewell[0]) << f;
  }
  for (const auto& c : p.calls)
    if (c.op == "play") {
      EXPECT_LE(c.tick, farewell[0]) << c.file;
    }
  for (const auto& [id, b] : p.liveBuffers) EXPECT_EQ(b->GetStatus(), 0) << b->file;
}

TEST_F(MainMenu, MusicCirclesInEighteenDegreeStepsThrough360And0) {
  std::vector<float> angles;
  p.onYield = [&](fake::FakePlatform&) {
    if (angles.empty() ? MenuMusicAngle != 0 : MenuMusicAngle != angles.back())
      angles.push_back(MenuMusicAngle);
  };
  Play(1000 + 200 + 24 * 101 + 50);
  std::vector<float> expected;
  for (int k = 1; k <= 20; ++k) expected.push_back(18.0f * k);
  expected.push_back(0.0f);
  expected.push_back(18.0f);
  expected.push_back(36.0f);
  ASSERT_GE(angles.size(), expected.size());
  angles.resize(expected.size());
  EXPECT_EQ(angles, expected);

  // On a circle of radius 3 around (75, 75), one unit low, one step each 101 ms.
  const auto pos = p.CallsOf("position", kMenuMusic);
  ASSERT_GE(pos.size(), 24u);
  EXPECT_EQ(pos[0].values, (std::vector<double>{75, 75, -1}));  // the entry
  for (size_t i = 1; i < pos.size(); ++i) {
    EXPECT_NEAR(std::hypot(pos[i].values[0] - 75, pos[i].values[1] - 75), 3.0, 1e-4);
    EXPECT_EQ(pos[i].values[2], -1.0);
    if (i >= 2) {
      EXPECT_EQ(pos[i].tick - pos[i - 1].tick, 101u);
    }
  }
  // 90 degrees sits at (75, 72); 360 and 0 are the same place, held for a step.
  EXPECT_NEAR(pos[5].values[0], 75.0, 1e-4);
  EXPECT_NEAR(pos[5].values[1], 72.0, 1e-4);
  EXPECT_NEAR(pos[20].values[0], 72.0, 1e-4);
  EXPECT_NEAR(pos[21].values[0], pos[20].values[0], 1e-4);
  EXPECT_NEAR(pos[21].values[1], pos[20].values[1], 1e-4);
}

TEST_F(MainMenu, ASecondEntryContinuesTheMusicWhereItStopped) {
  float angleAtStop = -1;
  size_t stopsSeen = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    const size_t stops = fp.CallsOf("stop", kMenuMusic).size();
    if (stops > stopsSeen && angleAtStop < 0) angleAtStop = MenuMusicAngle;
    stopsSeen = stops;
  };
  p.KeyPressAt(2000, kKeyReturn);
  p.KeyPressAt(3000, kKeyEscape);
  Play(4000);
  ASSERT_GE(angleAtStop, 18.0f);
  EXPECT_TRUE(p.CallsOf("rewind", kMenuMusic).empty());
  EXPECT_EQ(p.CallsOf("create", kMenuMusic).size(), 1u);
  const auto plays = p.CallsOf("play", kMenuMusic);
  ASSERT_EQ(plays.size(), 2u);
  // The first step after the second entry carries on from the stopped angle.
  const auto pos = p.CallsOf("position", kMenuMusic);
  size_t i = 0;
  while (i < pos.size() && pos[i].tick < plays[1].tick) ++i;
  ASSERT_LT(i + 1, pos.size());
  EXPECT_EQ(pos[i].values, (std::vector<double>{75, 75, -1}));
  const float next = angleAtStop < 360 ? angleAtStop + 18 : 0;
  const float theta = next * 3.1415927f / 180;
  EXPECT_NEAR(pos[i + 1].values[0], (25 - std::cos(theta)) * 3, 1e-3);
  EXPECT_NEAR(pos[i + 1].values[1], (25 - std::sin(theta)) * 3, 1e-3);
}

}  // namespace
