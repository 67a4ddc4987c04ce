// The record of a game on the fake platform: the figures of a scripted game,
// the summary spoken at its end, the best game kept and announced, and B in
// the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/learn_files.h"
#include "fake/test_pack.h"
#include "killing_zombie.h"
#include "game/game_record.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "zombie/zombie.h"

namespace {

// Plays short scripted games on the fake platform and checks the tally they leave, the words
// spoken afterwards and the stored best game. A test first sets up key presses, clicks, a yield
// hook and any stored record, because Play then runs the whole program up to a given time. What
// happened is read back from the platform's call log, its record text and the game's globals. The
// two table tests run each case in a child process, so no case inherits those globals from
// another.
constexpr uint32_t kWordMs = 100;
constexpr const char* kEntryPrompt = "menu/mnuStartDemo.wav";

class GameRecord : public fake::GameTest {
 protected:
  // Call before Play. Each word file becomes 100 ms of silence, which lets the tests work out
  // times from word counts. With no word files the summary stays silent.
  void AddSummaryWords() {
    for (const auto& file : SummaryWordFiles()) fake::WriteSilentWav(folder.path() + "/" + file, kWordMs);
  }
  void Play(uint32_t untilMs) {
    RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  // Every word file of the summary and the number recordings, in the order
  // they were started from `from` on.
  std::vector<std::string> WordsPlayedFrom(uint32_t from) const {
    std::vector<std::string> words;
    // Finding the prefix at position 0 with rfind is a starts-with test, so shots, cues and menu
    // prompts drop out. The log's order is kept.
    for (const auto& c : p.calls)
      if (c.op == "play" && c.tick >= from &&
          (c.file.rfind(Learn::Folder, 0) == 0 || c.file.rfind("sounds/alphanumerics/", 0) == 0))
        words.push_back(c.file);
    return words;
  }
  // The call log has no line boundaries, so the expected lines are joined into one word list
  // before comparing.
  static std::vector<std::string> Flat(const std::vector<SpokenLine>& lines) {
    std::vector<std::string> words;
    for (const auto& line : lines) words.insert(words.end(), line.words.begin(), line.words.end());
    return words;
  }
  // A game from the menu: the zombie stands due north, five cells ahead (the
  // way a new level faces), except from 4900 to 5200 ms, when it stands
  // behind; clicks at 4000, 4500, 5000 and 5500 ms: hit, kill, miss, hit.
  // Escape at 7000 ends the game.
  void ScriptShortGame() {
    p.KeyPressAt(2000, kKeyReturn);
    // The hook puts a living zombie back in place at every yield, so its own movement cannot turn
    // a hit into a miss. After the kill it does nothing until the next zombie has spawned.
    p.onYield = [](fake::FakePlatform& fp) {
      if (LevelActive != kTrue || ZombieSpawned != kTrue || Zombie.State != kZombieAlive) return;
      // Only the click at 5000 falls inside this window; those at 4500 and 5500 are 300 ms or more
      // away from its edges.
      const bool behind = fp.now >= 4900 && fp.now <= 5200;
      Zombie.X = PlayerX;
      Zombie.Y = PlayerY + (behind ? 5.0f : -5.0f);
    };
    for (uint32_t at : {4000u, 4500u, 5000u, 5500u}) p.ClickAt(at);
    p.KeyPressAt(7000, kKeyEscape);
  }
};

TEST_F(GameRecord, AScriptedGamesFiguresAreSpokenInOrderAndKeptAsTheFirstBest) {
  AddSummaryWords();
  ScriptShortGame();
  Play(12000);

  EXPECT_EQ(ThisGame.Level, 1);
  EXPECT_EQ(ThisGame.ZombiesKilled, 1);
  EXPECT_EQ(ThisGame.BossesKilled, 0);
  EXPECT_EQ(ThisGame.ShotsFired, 4u);
  EXPECT_EQ(ThisGame.Hits, 3u);
  EXPECT_EQ(ThisGame.LivesLost, 0);
  // From Return (2000, seen at the next pass) to Escape (7000).
  EXPECT_GE(ThisGame.PlayedMs, 4900u);
  EXPECT_LE(ThisGame.PlayedMs, 5100u);
  EXPECT_EQ(GameRunning, kFalse);

  // The first game is the best so far: kept, and announced.
  EXPECT_EQ(p.recordReads, 1);
  // One write exactly, and an ASSERT because the lines below depend on the text it stored.
  ASSERT_EQ(p.recordWrites, 1);
  const auto kept = ParseTally(p.record);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->ShotsFired, 4u);
  EXPECT_EQ(kept->Hits, 3u);
  EXPECT_EQ(kept->PlayedMs, ThisGame.PlayedMs);

  // The flag adds the closing "A new best!" line, which is spoken here because no record was
  // stored before.
  const auto lines = SummaryLines(ThisGame, true);
  EXPECT_EQ(WordsPlayedFrom(7000), Flat(lines));
  EXPECT_EQ(lines[1].text, "Level: 1.");
  EXPECT_EQ(lines[4].text, "Shots fired: 4.");
  EXPECT_EQ(lines[5].text, "Hits: 3.");
  EXPECT_EQ(lines.back().text, "A new best!");
  // The menu comes after the summary.
  const auto entries = PlayTicks(kEntryPrompt);
  ASSERT_EQ(entries.size(), 2u);
  // The words play one after another at 100 ms each, so the menu prompt cannot start before 7000
  // plus 100 times the word count.
  EXPECT_GE(entries[1], 7000u + kWordMs * Flat(lines).size());
}

// The scripted game ends at level 1 with one kill. Level counts before kills: the stored level 2
// game has no kills set and still wins, while at level 1 two kills beat one and one beats none.
// Unreadable text counts as no record.
TEST_F(GameRecord, OnlyABetterGameIsKeptAndAnnounced) {
  GameTally lesser;
  lesser.Level = 1;
  GameTally sameLevelMoreKills;
  sameLevelMoreKills.Level = 1;
  sameLevelMoreKills.ZombiesKilled = 2;
  GameTally higherLevel;
  higherLevel.Level = 2;
  const struct {
    const char* name;
    std::string stored;
    bool kept;
  } cases[] = {
      {"nothing kept yet", "", true},
      {"a kept game with fewer kills", TallyText(lesser), true},
      {"a kept game with the same level and more kills", TallyText(sameLevelMoreKills), false},
      {"a kept game at a higher level", TallyText(higherLevel), false},
      {"a kept text that is no record", "level banana\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks have to run inside the child, since its changes to the platform and globals never
    // reach the parent; only the exit code does. Requiring one kill in the written record tells
    // the new game from the stored ones. When the game is not kept, the stored text must be
    // unchanged to the letter.
    EXPECT_EXIT(
        {
          fake::FakePlatform& fp = p;
          fp.record = c.stored;
          AddSummaryWords();
          ScriptShortGame();
          Play(12000);
          const bool announced =
              !PlayTicks(Learn::PhraseFile(Learn::Summary::kNewBest)).empty();
          const bool written = fp.recordWrites == 1 && ParseTally(fp.record).has_value() &&
                               ParseTally(fp.record)->ZombiesKilled == 1;
          std::exit(announced == c.kept && written == c.kept && (c.kept || fp.record == c.stored) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// AddSummaryWords is not called, so nothing delays the menu: its second prompt must come within
// 100 ms of Escape at 7000.
TEST_F(GameRecord, WithoutTheWordsTheEndOfAGameIsSilentButTheBestIsStillKept) {
  ScriptShortGame();
  Play(12000);
  EXPECT_TRUE(WordsPlayedFrom(7000).empty());
  EXPECT_EQ(p.recordWrites, 1);
  // The menu's prompt comes at once, as in a game without a record.
  const auto entries = PlayTicks(kEntryPrompt);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_LT(entries[1], 7100u);
}

TEST_F(GameRecord, BInTheMenuSpeaksTheBestGameOrThatNoneHasEnded) {
  GameTally best;
  best.Level = 3;
  best.ZombiesKilled = 21;
  best.BossesKilled = 2;
  best.ShotsFired = 140;
  best.Hits = 90;
  best.LivesLost = 4;
  best.PlayedMs = 754000;  // 12 minutes 34 seconds
  const struct {
    const char* name;
    std::string stored;
    std::vector<SpokenLine> heard;
  } cases[] = {
      {"a best game kept", TallyText(best), BestGameLines(best)},
      {"none kept", "", BestGameLines(std::nullopt)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No game is started here, so besides the spoken words the case demands that B writes no
    // record.
    EXPECT_EXIT(
        {
          p.record = c.stored;
          AddSummaryWords();
          p.KeyPressAt(2000, kKeyB);
          Play(6000);
          std::exit(WordsPlayedFrom(2000) == Flat(c.heard) && p.recordWrites == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  const auto lines = BestGameLines(best);
  EXPECT_EQ(lines.back().text, "Time played: 12 minutes 34 seconds.");
  EXPECT_EQ(lines[3].text, "Bosses killed: 2.");
}

// The stored record is not even read when there are no recordings to speak it with.
TEST_F(GameRecord, BWithoutTheWordsSaysNothingAndReadsNothing) {
  p.KeyPressAt(2000, kKeyB);
  Play(4000);
  EXPECT_TRUE(WordsPlayedFrom(2000).empty());
  EXPECT_EQ(p.recordReads, 0);
}

TEST_F(GameRecord, AGameOverCountsEveryDeathAndSpeaksAfterTheGameOverCue) {
  AddSummaryWords();
  // Must outlive Play, as the hook captures it by reference and sets up the zombie only on the
  // first yield inside a level.
  bool armed = false;
  p.onYield = [&](fake::FakePlatform& fp) {
    KeepAKillingZombieBeside(fp, armed);
  };
  p.KeyPressAt(2000, kKeyReturn);
  Play(16000);
  EXPECT_EQ(ThisGame.LivesLost, 4);
  const auto over = PlayTicks("menu/mnuGameOver.wav");
  ASSERT_EQ(over.size(), 1u);
  const auto intro = PlayTicks(Learn::PhraseFile(Learn::Summary::kIntro));
  ASSERT_EQ(intro.size(), 1u);
  EXPECT_GE(intro[0], over[0] + 200);
  // Counting from the intro leaves out any number recordings played during the game itself.
  EXPECT_EQ(WordsPlayedFrom(intro[0]), Flat(SummaryLines(ThisGame, true)));
}

TEST_F(GameRecord, AKeyCutsTheSummaryShortAndTheMenuFollowsOnceItIsUp) {
  AddSummaryWords();
  ScriptShortGame();
  // Return is held from 7400 to 7700. The same key starts a game in the menu, so the menu must
  // wait for its release; otherwise the key that cuts the summary would also start a level.
  p.KeyPressAt(7400, kKeyReturn, 300);  // during the summary's figures
  Play(12000);
  const auto words = WordsPlayedFrom(7000);
  // At 100 ms a word a few words have begun by 7400, so the list must be longer than one yet
  // shorter than the full summary.
  EXPECT_GT(words.size(), 1u);
  EXPECT_LT(words.size(), Flat(SummaryLines(ThisGame, true)).size());
  const auto entries = PlayTicks(kEntryPrompt);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_GE(entries[1], 7700u);  // Return is up again: it starts no game
  EXPECT_LT(entries[1], 7800u);
  EXPECT_EQ(LevelActive, kFalse);
}

TEST_F(GameRecord, WithTheScreenReaderTheSummaryAndTheBestAreItsLinesWithoutAnyWords) {
  p.useScreenReader = true;
  p.screenReader.msPerChar = 10;
  ScriptShortGame();
  // Late enough for the summary to be over, so B is pressed in the menu. The game just played is
  // then the best one, hence BestGameLines(ThisGame) below.
  p.KeyPressAt(11000, kKeyB);
  Play(16000);
  std::vector<std::string> said;
  for (const auto& line : p.screenReader.lines) said.push_back(line.text);
  std::vector<std::string> expected;
  for (const auto& line : SummaryLines(ThisGame, true)) expected.push_back(line.text);
  for (const auto& line : BestGameLines(ThisGame)) expected.push_back(line.text);
  std::vector<std::string> summaryAndBest;
  // Other spoken lines, such as the menu's, are dropped while order and repeats stay, so a summary
  // line said twice or out of turn fails the comparison.
  for (const std::string& text : said)
    if (std::find(expected.begin(), expected.end(), text) != expected.end()) summaryAndBest.push_back(text);
  EXPECT_EQ(summaryAndBest, expected);
  EXPECT_TRUE(WordsPlayedFrom(7000).empty());  // no recording of the summary plays
}

TEST(GameTallyText, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  GameTally t;
  t.Level = 11;
  t.ZombiesKilled = 65535;
  t.BossesKilled = 10;
  // Above 2147483647, so reading it through a signed 32-bit value would not bring it back.
  t.ShotsFired = 4000000000u;
  t.Hits = 7;
  t.LivesLost = 4;
  t.PlayedMs = 123456;
  const auto back = ParseTally(TallyText(t));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(TallyText(*back), TallyText(t));
  const std::string good = TallyText(t);
  // In turn: empty, junk, cut off halfway, a negative level, a level too large, a repeated level
  // line, and a stray space after the number. The substr calls replace just the first line,
  // leaving the rest valid.
  for (const std::string& bad : {std::string(""), std::string("junk"), good.substr(0, good.size() / 2),
                                 "level -1\n" + good.substr(good.find('\n') + 1),
                                 "level 99999\n" + good.substr(good.find('\n') + 1),
                                 good + "level 3\n", "level 3 \n" + good.substr(good.find('\n') + 1)})
    EXPECT_FALSE(ParseTally(bad).has_value()) << bad;
}

}  // namespace
