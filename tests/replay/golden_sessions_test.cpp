// Golden transcripts: short scripted sessions recorded on the fake platform
// and replayed from their journals. Each replay must keep to its journal,
// make the very sound calls the recorded run made, and write the transcript
// checked in beside this file. scripts/regen-transcripts rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/helpers.h"
#include "session_runner.h"
#include "shell/game_state.h"

namespace {

using replaytest::Session;

constexpr const char* kGoldenDir = QUILLMARSH_REPLAY_DIR;

// Menu keys: the entry prompt, then Down to the exit item and back, Up to
// the exit item again, and Return on it.
void MenuAndExit(fake::FakePlatform& p) {
  p.KeyPressAt(2500, kKeyDown);
  p.KeyPressAt(3500, kKeyDown);
  p.KeyPressAt(4500, kKeyUp);
  p.KeyPressAt(5500, kKeyReturn);
}

const std::vector<Session>& Sessions() {
  static const std::vector<Session> sessions = {
      {"menu_navigation_and_exit", "the spoken menu, Down and Up, Return on the exit item", 20000,
       nullptr, MenuAndExit},
      {"broken_pack_start_up", "a start-up whose pack lacks a table sound: the message box and the exit",
       5000, [](const std::string& folder) { std::filesystem::remove(folder + "/sounds/zwalk.wav"); },
       nullptr},
  };
  return sessions;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GoldenSession : public ::testing::TestWithParam<Session> {};

TEST_P(GoldenSession, ReplaysToItsTranscript) {
  const Session& s = GetParam();
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(s);
  ASSERT_EQ(run.divergence, "");
  EXPECT_EQ(run.replayStatus, 0);
  ASSERT_FALSE(run.transcript.empty());
  // The replay made the recorded run's sound calls, in order, with the same values.
  EXPECT_EQ(replaytest::CallsOnly(run.transcript), replaytest::CallsOnly(run.recordedCalls));

  const std::string golden = std::string(kGoldenDir) + "/" + s.name + ".txt";
  const std::string text = std::string("# ") + s.name + ": " + s.covers + "\n" + run.transcript;
  const char* regen = std::getenv("QUILLMARSH_REGEN_TRANSCRIPTS");
  if (regen && *regen == '1') {
    std::ofstream(golden, std::ios::binary) << text;
    std::printf("wrote %s (%zu bytes; journal %llu bytes, %llu passes)\n", golden.c_str(), text.size(),
                static_cast<unsigned long long>(run.journalBytes),
                static_cast<unsigned long long>(run.passes));
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run scripts/regen-transcripts";
  EXPECT_EQ(text, ReadFile(golden)) << "the transcript of " << s.name
                                    << " changed; if that is meant, run scripts/regen-transcripts and "
                                       "review the diff";
}

INSTANTIATE_TEST_SUITE_P(Sessions, GoldenSession, ::testing::ValuesIn(Sessions()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
