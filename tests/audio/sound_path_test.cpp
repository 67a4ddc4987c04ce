// Finding recordings: the exact name first, then a match that ignores letter
// case, never outside the program's folder; and the list of every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "platform/error.h"

namespace {

using fake::GameTest;

TEST_F(GameTest, SoundFilePathMatchesLetterCaseWhereTheExactNameIsMissing) {
  fake::WriteSilentWav(folder.path() + "/sounds/Both.wav", 100);
  fake::WriteSilentWav(folder.path() + "/sounds/both.wav", 100);
  const std::string f = folder.path();
  const struct { const char* asked; std::string found; } cases[] = {
      {"menu/mnuStartDemo.wav", f + "/menu/mnuStartDemo.wav"},
      {"menu/mnustartdemo.wav", f + "/menu/mnuStartDemo.wav"},
      {"MENU/MNUSTARTDEMO.WAV", f + "/menu/mnuStartDemo.wav"},
      {"sounds/zombie_death.wav", f + "/sounds/Zombie_death.wav"},
      {"sounds/both.wav", f + "/sounds/both.wav"},  // the exact spelling wins
      {"sounds/BOTH.wav", f + "/sounds/Both.wav"},  // else the first in name order
      {"sounds/missing.wav", f + "/sounds/missing.wav"},
      {"nowhere/missing.wav", f + "/nowhere/missing.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundFilePath(c.asked), c.found) << c.asked;
}

TEST_F(GameTest, SoundFilePathRefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"../outside.wav", "sounds/../../outside.wav", "/etc/passwd", "..", ""}) {
    EXPECT_THROW(SoundFilePath(name), platform::Error) << name;
  }
}

TEST_F(GameTest, BothSpellingsOfTheStartPromptPlayTheSameRecording) {
  ASSERT_FALSE(RunFor(100000, [] {
    InitSound();
    PlaySoundHi("menu/mnuStartDemo.wav", 1);
    PlaySound("menu/mnustartdemo.wav", 1);
  }));
  EXPECT_EQ(p.PlayedFiles(),
            (std::vector<std::string>{"menu/mnuStartDemo.wav", "menu/mnuStartDemo.wav"}));
  EXPECT_TRUE(p.messageBoxes.empty());
}

TEST_F(GameTest, ACueNamedOutsideTheFolderIsRefusedWithTheCueBox) {
  ASSERT_TRUE(RunFor(100000, [] {
    InitSound();
    PlaySound("../outside.wav", 0);
  }));
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  const std::string& text = p.messageBoxes[0].second;
  EXPECT_EQ(text.rfind("Error: " + std::to_string(platform::kErrInvalidParam) + " (", 0), 0u) << text;
  EXPECT_NE(text.find(") PlaySound: " + folder.path() + "\\../outside.wav"), std::string::npos);
  EXPECT_TRUE(p.CallsOf("create", "../outside.wav").empty());
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(GameSoundFiles, MatchesTheTestPackAndNamesEachRecordingOnce) {
  const auto& files = GameSoundFiles();
  const std::set<std::string> game(files.begin(), files.end());
  const auto& pack = fake::AllPackFiles();
  EXPECT_EQ(game, std::set<std::string>(pack.begin(), pack.end()));
  std::set<std::string> folded;
  for (const auto& f : files) EXPECT_TRUE(folded.insert(Lower(f)).second) << f;
  for (const char* f : {"sounds/mud04.wav", "sounds/shotgun_shell3.wav", "music/menu.wav",
                        "sounds/alphanumerics/19.wav", "sounds/alphanumerics/90.wav",
                        "menu/mnuStartDemo.wav", "sounds/Zombie_hit02.wav"})
    EXPECT_EQ(game.count(f), 1u) << f;
}

}  // namespace
