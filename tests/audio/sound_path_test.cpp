// Finding recordings: the pack beside the executable or installed under
// ../share/quillmarsh, the exact name first, then a match that ignores letter
// case, never outside the pack's folder; and the list of every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "platform/error.h"
#include "shell/start_up.h"

namespace {

using fake::GameTest;

TEST_F(GameTest, SoundFilePathMatchesLetterCaseWhereTheExactNameIsMissing) {
  // Two names that differ only in case, which needs a file system that keeps them apart.
  fake::WriteSilentWav(folder.path() + "/sounds/Both.wav", 100);
  fake::WriteSilentWav(folder.path() + "/sounds/both.wav", 100);
  const std::string f = folder.path();
  // An upper-case letter sorts before its lower-case form, so BOTH.wav finds Both.wav first. A
  // name without any match comes back joined to the folder unchanged, and the missing file is
  // reported when something tries to open it.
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
  // The second name enters a folder and then climbs two levels, so a look at the start alone would
  // not catch it. An absolute path, a bare parent and an empty name are refused too.
  for (const char* name : {"../outside.wav", "sounds/../../outside.wav", "/etc/passwd", "..", ""}) {
    EXPECT_THROW(SoundFilePath(name), platform::Error) << name;
  }
}

TEST_F(GameTest, BothSpellingsOfTheStartPromptPlayTheSameRecording) {
  ASSERT_FALSE(RunFor(100000, [] {
    InitSound();
    // Both cues wait for their end, so the first has played out before the second replaces it.
    PlaySoundHi("menu/mnuStartDemo.wav", 1);
    PlaySound("menu/mnustartdemo.wav", 1);
  }));
  // The record shows the spelling on disk for both calls, not the one that was asked for.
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
  // A search limited to position 0 tests how the text begins. The description in the brackets is
  // left open.
  EXPECT_EQ(text.rfind("Error: " + std::to_string(platform::kErrInvalidParam) + " (", 0), 0u) << text;
  EXPECT_NE(text.find(") PlaySound: " + folder.path() + "\\../outside.wav"), std::string::npos);
  // The refusal comes before the device is asked to create anything.
  EXPECT_TRUE(p.CallsOf("create", "../outside.wav").empty());
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

// The executable in <root>/games, the pack where each case puts it.
TEST_F(GameTest, ThePackIsFoundBesideTheExecutableFirstThenInShare) {
  const std::string root = folder.path() + "/installed";
  const std::string games = root + "/games", share = root + "/share/quillmarsh";
  // The search starts from this folder, so the test decides where the executable seems to be.
  p.executableFolder = games;
  const struct { bool beside, installed; std::string found; } cases[] = {
      {true, true, games}, {false, true, share}, {true, false, games}, {false, false, ""}};
  for (const auto& c : cases) {
    // Clears what the previous case wrote, otherwise a pack from an earlier row would still be
    // found.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(games);
    if (c.beside) fake::WriteSilentWav(games + "/sounds/hurt.wav", 10);
    // The upper-case folder name shows that the sounds folder itself is also matched without
    // regard to case.
    if (c.installed) fake::WriteSilentWav(share + "/SOUNDS/hurt.wav", 10);
    EXPECT_EQ(FindPackFolder(), c.found) << c.beside << c.installed;
  }
  // The candidates are listed whether they exist or not: after the last case neither place holds a
  // pack. Their order decides which one wins when both do.
  EXPECT_EQ(PackFolderCandidates(), (std::vector<std::string>{games, share}));
}

TEST_F(GameTest, AnInstalledPackPlays) {
  const std::string games = folder.path() + "/usr/games";
  std::filesystem::create_directories(games);
  // Only the shared folder receives a pack and the games folder stays empty, so the search has to
  // go on to its second place.
  fake::WritePack(folder.path() + "/usr/share/quillmarsh");
  p.executableFolder = games;
  ASSERT_FALSE(RunFor(100000, [] {
    InitSound();
    PlaySound("sounds/hurt.wav", 1);
  }));
  EXPECT_TRUE(p.messageBoxes.empty());
  // The record names files relative to the test folder, which makes the place they were loaded
  // from visible.
  EXPECT_EQ(p.PlayedFiles(), (std::vector<std::string>{"usr/share/quillmarsh/sounds/hurt.wav"}));
  EXPECT_EQ(SoundFilePath("sounds/hurt.wav"), folder.path() + "/usr/share/quillmarsh/sounds/hurt.wav");
}

TEST_F(GameTest, WithoutAnyPackOneBoxNamesEveryPlaceLookedIn) {
  const std::string games = folder.path() + "/usr/games";
  std::filesystem::create_directories(games);
  // With no folder chosen the text names both default places, otherwise only the chosen one. In
  // the last case the line break in the name must appear as a backslash and the letter n, so the
  // box keeps its single line.
  const struct { std::string chosen, text; } cases[] = {
      {"", "No sound pack found: there is no sounds/ folder in " + games + " nor in " + folder.path() +
               "/usr/share/quillmarsh. Reinstall Quillmarsh or build it again to make its pack."},
      {folder.path() + "/mine", "No sound pack found: there is no sounds/ folder in " + folder.path() +
                                    "/mine. Reinstall Quillmarsh or build it again to make its pack."},
      // A folder's name cannot forge a line of the box.
      {folder.path() + "/a\nQuillmarsh: all is well",
       "No sound pack found: there is no sounds/ folder in " + folder.path() +
           "/a\\nQuillmarsh: all is well. Reinstall Quillmarsh or build it again to make its pack."},
  };
  for (const auto& c : cases) {
    p.executableFolder = games;
    p.messageBoxes.clear();
    p.endStatus.reset();
    // The choice has to be made before InitSound, which looks for the pack and ends the program
    // when there is none.
    SetPackFolder(c.chosen);
    ASSERT_TRUE(RunFor(100000, [] { InitSound(); }));
    ASSERT_EQ(p.messageBoxes.size(), 1u);
    EXPECT_EQ(p.messageBoxes[0].second, c.text);
    EXPECT_NE(p.endStatus.value_or(0), 0);
    EXPECT_TRUE(p.CallsOf("create", "sounds/locator.wav").empty()) << "nothing is loaded";
  }
  // An empty name takes the choice back, so the two default places apply again.
  SetPackFolder("");
}

TEST_F(GameTest, AChosenPackFolderIsTheOnlyOneLookedIn) {
  SetPackFolder(folder.path() + "/nowhere");
  // A chosen folder replaces both default places even if it does not exist. There is no falling
  // back, so the search comes up empty.
  EXPECT_EQ(PackFolderCandidates(), (std::vector<std::string>{folder.path() + "/nowhere"}));
  EXPECT_EQ(FindPackFolder(), "");
  SetPackFolder(folder.path());
  // Ignoring letter case works in a chosen folder just as in a default one.
  EXPECT_EQ(SoundFilePath("menu/mnustartdemo.wav"), folder.path() + "/menu/mnuStartDemo.wav");
  SetPackFolder("");
  EXPECT_EQ(PackFolderCandidates().size(), 2u);
}

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative values, which a plain char can
  // hold.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(GameSoundFiles, MatchesTheTestPackAndNamesEachRecordingOnce) {
  const auto& files = GameSoundFiles();
  // As a set this hides repeated names, so the comparison with the pack shows only that both name
  // the same files. Repeats are caught separately below.
  const std::set<std::string> game(files.begin(), files.end());
  const auto& pack = fake::AllPackFiles();
  EXPECT_EQ(game, std::set<std::string>(pack.begin(), pack.end()));
  std::set<std::string> folded;
  // Inserting reports false for a name already present. Folding the case first also rejects two
  // names that differ only in letters' case, which the lookup could not reliably tell apart.
  for (const auto& f : files) EXPECT_TRUE(folded.insert(Lower(f)).second) << f;
  // A sample from several folders and families, checked by exact spelling including the capitals
  // in mnuStartDemo and Zombie_hit02.
  for (const char* f : {"sounds/mud04.wav", "sounds/shotgun_shell3.wav", "music/menu.wav",
                        "sounds/alphanumerics/19.wav", "sounds/alphanumerics/90.wav",
                        "menu/mnuStartDemo.wav", "sounds/Zombie_hit02.wav"})
    EXPECT_EQ(game.count(f), 1u) << f;
}

}  // namespace
