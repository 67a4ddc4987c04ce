// A run spoken by the player's screen reader journals its lines and the
// moments each was said, and replays to its end with the same lines in the
// same order.
#include <gtest/gtest.h>

#include "platform/journal/journal_format.h"
#include "session_runner.h"
#include "shell/game_state.h"

namespace {

const replaytest::Session kSpokenMenuAndLevel = {
    "screen_reader", "the menu walk, the level prompt and C through the screen reader", 8000, nullptr,
    [](fake::FakePlatform& p) {
      p.useScreenReader = true;
      p.KeyPressAt(3000, kKeyDown);
      p.KeyPressAt(3200, kKeyDown);  // cuts "Exit demo." short
      p.KeyPressAt(4000, kKeyReturn);
      p.KeyPressAt(6000, kKeyC);
    }};

TEST(ScreenReaderSession, ReplaysItsLinesToTheEnd) {
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(kSpokenMenuAndLevel);
  EXPECT_EQ(run.divergence, "");
  EXPECT_EQ(run.replayStatus, 0);
  const std::string& t = run.transcript;
  const size_t exitItem = t.find("say Exit demo.");
  const size_t stop = t.find("say stop", exitItem);
  const size_t start = t.find("say Start demo.", stop);
  const size_t level = t.find("say Zombie level.", start);
  const size_t position = t.find("say 25, 25, north", level);
  EXPECT_NE(exitItem, std::string::npos) << t;
  EXPECT_NE(stop, std::string::npos);
  EXPECT_NE(start, std::string::npos);
  EXPECT_NE(level, std::string::npos);
  EXPECT_NE(position, std::string::npos);
  EXPECT_EQ(t.find("menu/mnuexitdemo.wav"), std::string::npos) << "the recording stayed silent";
}

}  // namespace
