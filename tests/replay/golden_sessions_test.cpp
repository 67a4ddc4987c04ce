// Golden transcripts: short scripted sessions recorded on the fake platform
// and replayed from their journals. Each replay must keep to its journal,
// make the very sound calls the recorded run made, and write the transcript
// checked in beside this file. scripts/regen-transcripts rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/learn_files.h"
#include "audio/spoken_help.h"
#include "bot.h"
#include "fake/test_pack.h"
#include "menu/sound_tour.h"
#include "platform/comfort_platform.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "session_runner.h"
#include "shell/game_state.h"
#include "zombie/zombie.h"

namespace {

using replaytest::Session;

constexpr const char* kGoldenDir = QUILLMARSH_REPLAY_DIR;

using replaytest::Bot;

// Menu keys: the entry prompt, then Down to the exit item and back, Up to
// the exit item again, and Return on it.
void MenuAndExit(fake::FakePlatform& p) {
  p.KeyPressAt(2500, kKeyDown);
  p.KeyPressAt(3500, kKeyDown);
  p.KeyPressAt(4500, kKeyUp);
  p.KeyPressAt(5500, kKeyReturn);
}

struct Point {
  float x, y;
};

float Distance(Point a) { return std::hypot(a.x - PlayerX, a.y - PlayerY); }

Point NearestMud() {
  Point best{25, 25};
  float bestDistance = 1e9f;
  for (int x = 1; x < kMapSize - 1; ++x)
    for (int y = 1; y < kMapSize - 1; ++y)
      if (Map[x][y] == CellMud && Distance({float(x), float(y)}) < bestDistance && Distance({float(x), float(y)}) > 2)
        best = {float(x), float(y)}, bestDistance = Distance(best);
  return best;
}

Point NearestBox() {
  const AmmoBox* nearest = &AmmoBoxes[0];
  for (const AmmoBox& b : AmmoBoxes)
    if (Distance({b.X, b.Y}) < Distance({nearest->X, nearest->Y})) nearest = &b;
  return {nearest->X, nearest->Y};
}

Point Enemy() { return LevelKind == 0 ? Point{Zombie.X, Zombie.Y} : Point{Boss.X, Boss.Y}; }

// Turns to the enemy and fires, reloading when the gun is empty.
void Fight(Bot& b) {
  if (ShellsLoaded == 0) {
    b.Press(kKeyR);
    return;
  }
  if (b.step % 2 == 0) {
    const Point e = Enemy();
    b.TurnTowards(e.x, e.y);
  } else {
    b.Fire();
  }
  ++b.step;
}

// A session driven by a bot that acts whenever it is free.
std::function<void(fake::FakePlatform&)> Played(std::function<void(Bot&)> act) {
  return [act](fake::FakePlatform& p) {
    p.KeyPressAt(2000, kKeyReturn);  // the start item, once the entry prompt has been heard
    auto bot = std::make_shared<Bot>(p);
    p.onYield = [bot, act](fake::FakePlatform&) {
      if (!bot->Busy()) act(*bot);
    };
  };
}

// The first level: the locator on, a walk into the nearest mud, on to the
// nearest ammo box, the locator off, a reload, then shots until the first
// zombie falls.
void FirstLevel(Bot& b) {
  if (LevelActive != kTrue) return;
  switch (b.step) {
    case 0: b.Press(kKeyE); break;
    case 1: b.TurnTowards(NearestMud().x, NearestMud().y); break;
    case 2: b.Walk(Distance(NearestMud()) + 2); break;
    case 3: b.TurnTowards(NearestBox().x, NearestBox().y); break;
    case 4: b.Walk(Distance(NearestBox())); break;
    case 5: b.Press(kKeyE); break;
    case 6: b.Fire(); break;  // a shell spent, so the reload has one to replace
    case 7: b.Press(kKeyR); break;
    default:
      if (ZombiesLeft < 2) return b.StopIn(1500);
      return Fight(b);
  }
  ++b.step;
}

// Standing still until the woken zombie has killed the player once.
void Death(Bot& b) {
  if (PlayerLives < 3) b.StopIn(3000);
}

// Standing still until the last life is lost and the menu speaks again.
void GameOver(Bot& b) {
  if (PlayerLives == 0 && LevelActive == kFalse) b.StopIn(4000);
}

// Ammunition first, then every zombie of the first level, then the boss.
void ToTheBoss(Bot& b) {
  if (LevelActive != kTrue) return;
  if (b.step == 0) {
    b.TurnTowards(NearestBox().x, NearestBox().y);
    b.step = 1;
  } else if (b.step == 1) {
    b.Walk(Distance(NearestBox()));
    b.step = 2;
  } else if (LevelNumber == 2) {
    b.StopIn(2000);
  } else {
    Fight(b);
  }
}

// Every key and button the game and its comforts know, in the menu, the
// tour, the help and a level, ending on the menu's exit item. (B asks for the
// best game, which this pack has no words for: a key read like any other.)
void EveryInput(fake::FakePlatform& p) {
  const std::vector<std::pair<uint32_t, int>> presses = {
      {2500, kKeyDown}, {3200, kKeyUp}, {4000, kKeyF1}, {5200, kKeyF1},
      {6000, kKeyL}, {7000, kKeyDown}, {7600, kKeyReturn}, {9500, kKeyEscape}, {10000, platform::kKeyB},
      {10500, platform::kKeyMinus}, {11000, platform::kKeyEquals}, {11500, platform::kKeyPageDown}, {12000, platform::kKeyPageUp},
      {12500, platform::kKeyP}, {13500, platform::kKeyP}, {14500, kKeyReturn},  // the start item: the level
      {22000, kKeySpace}, {25500, kKeyR}, {26000, kKeyE}, {27000, kKeyE}, {27500, kKeyC},
      {31500, platform::kKeyMinus}, {32000, platform::kKeyEquals}, {32500, platform::kKeyPageDown}, {33000, platform::kKeyPageUp},
      {33500, kKeyF1}, {34500, kKeyF1},
      {35000, platform::kKeyP}, {36000, kKeyEscape},  // Escape while paused: resume, then back to the menu
      {38500, kKeyDown}, {39500, kKeyReturn}};  // the exit item
  for (const auto& [at, key] : presses) p.KeyPressAt(at, key);
  p.KeyPressAt(18000, kKeyLeft, 500);
  p.KeyPressAt(19000, kKeyRight, 500);
  p.KeyPressAt(20000, kKeyLeftShift, 800);  // held: the arrows turn slowly, and walking stops
  p.KeyPressAt(20100, kKeyLeft, 500);
  p.KeyPressAt(21000, platform::kKeyRightShift, 800);
  p.KeyPressAt(21100, kKeyRight, 500);
  p.ClickAt(22500);
  p.MouseMoveAt(23000, 40);
  p.KeyPressAt(23500, kKeyW, 600);
  p.KeyPressAt(24500, kKeyS, 600);
  p.KeyPressAt(29500, kKeyLeftControl, 300);  // Ctrl+S: turn about
  p.KeyPressAt(29600, kKeyS, 100);
  p.KeyPressAt(30500, kKeyLeftShift, 800);
  p.KeyPressAt(30600, kKeyW, 500);
}

// The tour's and the help's words (a game ended there would also speak its
// summary, which the next session holds).
void WriteLearnWords(const std::string& folder) {
  for (const auto* files : {&TourWordFiles(), &HelpWordFiles()})
    for (const std::string& name : *files) fake::WriteSilentWav(folder + "/" + name, 300);
}

void WriteSummaryWords(const std::string& folder) {
  for (const std::string& name : SummaryWordFiles()) fake::WriteSilentWav(folder + "/" + name, 150);
}

// A short game left with Escape (its summary, the first best kept), B in the
// menu for the best game, then the exit item.
void GameAndBest(fake::FakePlatform& p) {
  p.KeyPressAt(2500, kKeyReturn);
  p.ClickAt(5000);
  p.KeyPressAt(7000, kKeyEscape);
  p.KeyPressAt(14000, kKeyB);
  p.KeyPressAt(20000, kKeyDown);
  p.KeyPressAt(21000, kKeyReturn);
}

const std::vector<Session>& Sessions() {
  static const std::vector<Session> sessions = {
      {"menu_navigation_and_exit", "the spoken menu, Down and Up, Return on the exit item", 20000,
       nullptr, MenuAndExit},
      {"first_zombie_level", "the locator, walking through mud to an ammo box, a reload, shots and a kill",
       60000, nullptr, Played(FirstLevel)},
      {"death_and_respawn", "the zombie wakes, walks up and kills the player, who respawns", 240000,
       nullptr, Played(Death)},
      {"boss_level", "all zombies of the first level, then the boss hit until it dies", 400000, nullptr,
       Played(ToTheBoss)},
      {"game_over", "four deaths: the last life lost, the game-over cue and the menu", 900000, nullptr,
       Played(GameOver)},
      {"broken_pack_start_up", "a start-up whose pack lacks a table sound: the message box and the exit",
       5000, [](const std::string& folder) { std::filesystem::remove(folder + "/sounds/zwalk.wav"); },
       nullptr},
      {"game_record", "a game left with Escape: its summary, the best game kept; B in the menu speaks it",
       30000, WriteSummaryWords, GameAndBest},
      {"every_input", "every key and button of the game and its comforts: menu, tour, help, a level, the "
       "volume keys, pause, then the exit item", 60000, WriteLearnWords, EveryInput, true},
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
  if (!s.comforts) {
    EXPECT_EQ(replaytest::CallsOnly(run.transcript), replaytest::CallsOnly(run.recordedCalls));
  }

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

// The run that presses everything plays to its own end (the exit item), and
// its replay holds each volume step where the run took it.
TEST(EveryInput, ReplaysToTheExitWithEveryVolumeStep) {
  const Session& s = Sessions().back();
  ASSERT_STREQ(s.name, "every_input");
  replaytest::SessionRunner runner;
  const replaytest::SessionRun run = runner.Run(s);
  ASSERT_EQ(run.divergence, "");
  EXPECT_EQ(run.replayStatus, 0);
  std::istringstream lines(run.transcript);
  std::string line, steps, last;
  while (std::getline(lines, line)) {
    if (const size_t at = line.find(" volumesteps "); at != std::string::npos) steps += line.substr(at + 13) + ";";
    last = line;
  }
  EXPECT_EQ(steps, "1 0;0 0;0 1;0 0;1 0;0 0;0 1;0 0;");
  EXPECT_NE(last.find(" end 0"), std::string::npos) << "the run ended on the exit item: " << last;
  EXPECT_NE(run.transcript.find("sounds/learn/"), std::string::npos) << "the tour and the help spoke";
}

INSTANTIATE_TEST_SUITE_P(Sessions, GoldenSession, ::testing::ValuesIn(Sessions()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
