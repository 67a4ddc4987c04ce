// A journal that survives the end of its run: a recording killed outright
// replays as far as it was flushed, and one whose file cannot be written
// says so at once, plays on unrecorded and ends with the status that says
// the journal is incomplete.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "platform/journal/replay_platform.h"
#include "session_runner.h"
#include "shell/game_state.h"

namespace {

using replaytest::Session;

// Into the level, then busy: walking, turning with keys and mouse, firing,
// the locator and the volume keys, all the way to the kill.
void BusyPlayer(fake::FakePlatform& p) {
  p.KeyPressAt(2000, kKeyReturn);
  const int keys[] = {kKeyW, kKeyLeft, kKeySpace, kKeyE, kKeyRight, kKeyR, kKeyS, kKeyC};
  uint32_t at = 4000;
  for (int i = 0; at < 60000; ++i, at += 700) {
    p.KeyPressAt(at, keys[i % 8], 200);
    if (i % 3 == 0) p.MouseMoveAt(at + 300, (i % 2 ? 1 : -1) * 40);
  }
}

// Ten seconds of the busy player, then Escape and the menu's exit item.
void PlayThenExit(fake::FakePlatform& p) {
  BusyPlayer(p);
  p.KeyPressAt(14000, kKeyEscape);
  p.KeyPressAt(16000, kKeyDown);
  p.KeyPressAt(17000, kKeyReturn);
}

TEST(JournalEnd, ARunKilledAfterThirtySecondsReplaysItsFirst29) {
  // The fake's clock starts at 1 s.
  Session s{"killed", "a run killed outright after 30 s of play", 120000, nullptr, BusyPlayer, true, 31000};
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(s);
  ASSERT_TRUE(run.recordKilled);
  EXPECT_EQ(run.divergence, "");
  EXPECT_EQ(run.replayStatus, journal::kCutShortStatus);
  EXPECT_GE(run.playedMs, 29000u) << "the journal keeps all but the last second";
  EXPECT_LE(run.playedMs, 30000u);
  EXPECT_NE(run.transcript.find("end of a journal cut short"), std::string::npos);
  EXPECT_NE(run.transcript.find("shotgun_fire"), std::string::npos) << "the level was played";
}

// A file that cannot take the journal: full from the start, or a disk that
// fills during play (a file size limit stands in for it).
TEST(JournalEnd, AFailedWriteIsToldOnceAndTheRunPlaysOnUnrecorded) {
  Session whole{"writable", "the same run with room for its journal", 30000, nullptr, PlayThenExit};
  const replaytest::SessionRun control = replaytest::SessionRunner().Run(whole);
  ASSERT_EQ(control.recordStatus, 0);
  ASSERT_EQ(control.replayStatus, 0) << control.divergence;
  ASSERT_GT(control.journalBytes, 2000u);
  const struct {
    const char* name;
    std::string path;
    rlim_t sizeLimit;  // 0: none
  } cases[] = {
      {"/dev/full", "/dev/full", 0},
      {"a disk that fills", "", rlim_t(control.journalBytes / 2)},
  };
  for (const auto& c : cases) {
    Session s{"unwritable", c.name, 30000, nullptr, PlayThenExit};
    s.journalPath = c.path;
    if (c.sizeLimit) {
      s.beforeRecording = [limit = c.sizeLimit] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
      };
    }
    replaytest::SessionRunner runner;
    const replaytest::SessionRun run = runner.Run(s);
    EXPECT_EQ(run.recordStatus, journal::kIncompleteJournalStatus)
        << c.name << ": the run played on to the exit item, and its status says the journal is incomplete";
    const std::string said = run.recordStderr;
    const size_t at = said.find("quillmarsh: cannot write the journal");
    ASSERT_NE(at, std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(at, said.rfind("quillmarsh: cannot write the journal")) << c.name << ": once";
    const std::string line = said.substr(at, said.find('\n', at) - at);
    EXPECT_NE(line.find("the game plays on, unrecorded"), std::string::npos) << c.name << ": " << line;
    if (c.sizeLimit) {
      // What was written before the disk filled is a journal cut short.
      EXPECT_EQ(run.journalBytes, c.sizeLimit);
      EXPECT_EQ(run.divergence, "");
      EXPECT_EQ(run.replayStatus, journal::kCutShortStatus) << c.name;
      EXPECT_GT(run.playedMs, 1000u);
      EXPECT_LT(run.playedMs, control.playedMs);
    }
  }
}

}  // namespace
