// The one dispatcher: transitions keep the stack flat however many are
// taken, and an error nothing traps ends the game's run with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "audio/learn_files.h"
#include "fake/test_pack.h"
#include "platform/error.h"
#include "shell/dispatcher.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "zombie/zombie.h"

namespace {

class Dispatcher : public fake::GameTest {
 protected:
  void SetLength(const std::string& file, uint32_t ms) {
    fake::WriteSilentWav(folder.path() + "/" + file, ms);
  }
  // Starts a game at 4000 ms and raises a platform error from the yield at
  // `at`; the run must end there, silently but for one line on stderr.
  void ExpectErrorEndsTheRun(uint32_t at, Flag levelActiveThen) {
    // A full pack, so that its start-up says nothing of missing tour words.
    for (const auto& file : OptionalSoundFiles()) SetLength(file, 300);
    p.KeyPressAt(4000, kKeyReturn);
    bool thrown = false;
    Flag levelActiveAtError = 0;
    p.onYield = [&](fake::FakePlatform& fp) {
      if (!thrown && fp.now >= at) {
        thrown = true;
        levelActiveAtError = LevelActive;
        throw platform::Error(platform::kErrGeneric, "Sound", "The buffer went away");
      }
    };
    bool returned = false;
    testing::internal::CaptureStderr();
    const bool ended = RunFor(60000, [&] {
      InitGame();
      StartMenu();
      returned = true;
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(returned);
    EXPECT_EQ(levelActiveAtError, levelActiveThen);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("The buffer went away"), std::string::npos);
    EXPECT_LT(p.now, at + 5);        // nothing ran on after the error
    EXPECT_TRUE(p.messageBoxes.empty());  // no box
  }
};

TEST_F(Dispatcher, TenThousandTransitionsLeaveTheStackAsDeepAsTheFirst) {
  // Short prompts so that a round trip takes a few milliseconds.
  for (const char* f : {"menu/mnuStartDemo.wav", "sounds/zombie_level.wav", "sounds/respawn.wav"})
    SetLength(f, 1);
  constexpr uint64_t kTransitions = 10000;
  const uintptr_t unset = UINTPTR_MAX;
  uintptr_t firstMark = 0;
  bool markMoved = false;
  uintptr_t deepestEarly = unset, deepestLate = unset;
  p.onYield = [&](fake::FakePlatform& fp) {
    const uint64_t n = DispatcherTransitions();
    // In a level (odd count) press Escape; in the menu, Return (released in
    // the level, so its latch is clear again).
    fp.keysDown.clear();
    fp.keysDown.insert(n % 2 == 1 ? kKeyEscape : kKeyReturn);

    volatile char here = 0;
    const auto depth = reinterpret_cast<uintptr_t>(&here);
    if (n >= 1 && n <= 100) deepestEarly = std::min(deepestEarly, depth);
    if (n > kTransitions - 100) deepestLate = std::min(deepestLate, depth);
    if (n == 1 && firstMark == 0) firstMark = DispatcherStackMark();
    if (n >= 1 && DispatcherStackMark() != firstMark) markMoved = true;
    if (n >= kTransitions) throw fake::TimeUp{};
  };
  RunFor(UINT32_MAX - 1, [] {
    InitGame();
    StartMenu();
  });
  EXPECT_GE(DispatcherTransitions(), kTransitions);
  EXPECT_GE(p.CallsOf("play", "sounds/zombie_level.wav").size(), kTransitions / 2);
  ASSERT_NE(deepestEarly, unset);
  ASSERT_NE(deepestLate, unset);
  EXPECT_EQ(deepestLate, deepestEarly);
  EXPECT_FALSE(markMoved);
}

TEST_F(Dispatcher, AnErrorInTheMenuEndsTheRunWithOneLine) {
  ExpectErrorEndsTheRun(3000, kFalse);
}

TEST_F(Dispatcher, AnErrorInALevelEndsTheRunWithOneLine) {
  ExpectErrorEndsTheRun(5000, kTrue);
}

// An error ends the places in the middle of a level. A click that would have
// won the level afterwards neither aborts the program nor changes the level:
// the window just stays, until it is closed.
TEST_F(Dispatcher, AfterAnErrorEndedALevelAWinningClickDoesNothingAndTheWindowStays) {
  p.KeyPressAt(4000, kKeyReturn);
  bool thrown = false;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (!thrown && fp.now >= 5000) {
      thrown = true;
      // The level's last zombie, weak and dead ahead: one click would win.
      ZombiesLeft = 0, ZombieSpawned = kTrue;
      Zombie.X = PlayerX, Zombie.Y = PlayerY - 3, Zombie.State = 0, Zombie.Health = 1;
      PlayerAngle = 270;
      throw platform::Error(platform::kErrGeneric, "Sound", "The buffer went away");
    }
    if (fp.now >= 9000) fp.EndProgram(0);  // the window is closed
  };
  p.ClickAt(6000);
  testing::internal::CaptureStderr();
  const bool ended = RunFor(20000, [] {
    InitGame();
    StartMenu();
    PumpUntilClosed();
  });
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(thrown);
  EXPECT_TRUE(ended);
  EXPECT_EQ(p.now, 9000u);  // only the closed window ended it
  EXPECT_EQ(LevelActive, kFalse);
  EXPECT_EQ(LevelKind, 0);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_EQ(Zombie.Health, 1);
  EXPECT_TRUE(p.CallsOf("play", "sounds/boss_level.wav").empty());
}

}  // namespace
