// The game's lines in the player's screen reader (the fake one, on the
// virtual clock): the menu, the level prompt, C, the tour and the help say
// their texts instead of playing their recordings, the game waits for the end
// of each line where it waits for a recording, and the keys that cut a
// recording short cut the line short.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/learn_files.h"
#include "audio/spoken_help.h"
#include "fake/test_pack.h"
#include "menu/sound_tour.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

class SpokenLines : public fake::GameTest {
 protected:
  SpokenLines() { p.useScreenReader = true; }
  bool Play(uint32_t untilMs) {
    return RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> texts;
    for (const auto& line : p.screenReader.lines) texts.push_back(line.text);
    return texts;
  }
  uint32_t TickOf(const std::string& text, size_t nth = 0) const {
    for (const auto& line : p.screenReader.lines)
      if (line.text == text && nth-- == 0) return line.tick;
    ADD_FAILURE() << "never said: " << text;
    return 0;
  }
  // No recording of a spoken line was played (the cues still are).
  void ExpectNoRecordedWords() const {
    for (const std::string& file : p.PlayedFiles()) {
      EXPECT_NE(file.rfind("menu/mnu", 0), 0u) << file;
      EXPECT_NE(file.rfind("sounds/learn/", 0), 0u) << file;
      EXPECT_NE(file.rfind("sounds/alphanumerics/", 0), 0u) << file;
      EXPECT_NE(file, "sounds/zombie_level.wav");
      EXPECT_NE(file, "sounds/north.wav");
    }
  }
};

TEST_F(SpokenLines, AMenuWalkSaysEachItemAndAKeyCutsTheLineShort) {
  p.KeyPressAt(3000, kKeyDown);  // "Exit demo." from 3050, half a second long...
  p.KeyPressAt(3200, kKeyDown);  // ...cut short: "Start demo." from 3250
  p.KeyPressAt(5000, kKeyReturn);
  Play(7000);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Start demo.", "Exit demo.", "<stop>", "Start demo.",
                                               "Zombie level."}));
  EXPECT_GE(TickOf("Exit demo."), 3050u);
  EXPECT_EQ(TickOf("<stop>"), 3200u) << "the second press cuts the line at once";
  EXPECT_GE(TickOf("Start demo.", 1), 3250u) << "spoken once the key is up";
  ExpectNoRecordedWords();
}

TEST_F(SpokenLines, TheLevelWaitsForTheEndOfItsPromptAsForTheRecording) {
  p.KeyPressAt(2000, kKeyReturn);
  Play(5000);
  const uint32_t prompt = TickOf("Zombie level.");
  const uint32_t saidBy = prompt + p.screenReader.msPerChar * uint32_t(std::string("Zombie level.").size());
  // The respawn cue follows the prompt, as it follows the recorded one.
  const auto respawn = PlayTicks("sounds/respawn.wav");
  ASSERT_EQ(respawn.size(), 1u);
  EXPECT_GE(respawn[0], saidBy);
  EXPECT_LE(respawn[0], saidBy + 2);
}

TEST_F(SpokenLines, CSaysThePositionAndHeadingAsOneLine) {
  p.KeyPressAt(2000, kKeyReturn);
  p.KeyPressAt(4000, kKeyC);
  Play(6000);
  EXPECT_EQ(Lines().back(), "25, 25, north");
  EXPECT_GE(TickOf("25, 25, north"), 4000u);
  ExpectNoRecordedWords();
}

TEST_F(SpokenLines, ATourEntrySaysItsNameAndMeaningThenPlaysItsCue) {
  p.screenReader.msPerChar = 10;
  p.KeyPressAt(2000, kKeyL);
  p.KeyPressAt(4000, kKeyReturn);
  Play(5000);
  const Learn::Entry& first = Learn::kEntries[0];
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Start demo.", Learn::kTourIntro.text,
                                               Learn::kGroups[first.group].text, first.name, first.name,
                                               first.meaning}));
  const uint32_t meaningSaid = TickOf(first.meaning) + 10 * uint32_t(std::string(first.meaning).size());
  const auto cue = PlayTicks(Learn::CueFile(first));
  ASSERT_EQ(cue.size(), 1u);
  EXPECT_GE(cue[0], meaningSaid) << "the cue comes once the meaning has been said";
  EXPECT_LE(cue[0], meaningSaid + 2);
  ExpectNoRecordedWords();
}

TEST_F(SpokenLines, TheHelpSpeaksWithoutItsRecordingsAndGivesWayToTheMenu) {
  p.screenReader.msPerChar = 10;
  p.KeyPressAt(2000, kKeyF1);
  p.KeyPressAt(2500, kKeyDown);  // during the third phrase or so
  Play(6000);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], Learn::kHelp[0].text);
  EXPECT_EQ(lines[2], Learn::kHelp[1].text);
  const auto exitAt = std::find(lines.begin(), lines.end(), "Exit demo.");
  ASSERT_NE(exitAt, lines.end());
  EXPECT_EQ(exitAt + 1, lines.end()) << "no help phrase after the menu spoke";
  EXPECT_FALSE(SpokenHelpPlaying());
}

TEST_F(SpokenLines, WithoutTheReaderTheRecordingsSpeakAndItHearsNothing) {
  p.useScreenReader = false;
  p.KeyPressAt(2000, kKeyReturn);
  p.KeyPressAt(4000, kKeyC);
  Play(6000);
  EXPECT_TRUE(p.screenReader.lines.empty());
  const auto played = p.PlayedFiles();
  EXPECT_NE(std::find(played.begin(), played.end(), "sounds/zombie_level.wav"), played.end());
  EXPECT_NE(std::find(played.begin(), played.end(), "sounds/north.wav"), played.end());
}

}  // namespace
