// Special and oversized files in a sound pack, each met by the whole game in
// a child process with a memory limit: every one ends in its message box and
// an exit within a second, or (a sound padded far past its end) plays, and
// none may hang, block on a FIFO or read gigabytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "fake/limited_child.h"
#include "fake/test_pack.h"
#include "platform/wav_file.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

namespace fs = std::filesystem;
using fake::GameTest;

constexpr uint64_t kGiB = uint64_t(1) << 30;
constexpr double kWithinSeconds = 1.0;
constexpr uint32_t kLeaveAtMs = 1500;
constexpr uint32_t kDataSizeOffset = 40;  // in the canonical 44-byte header

void WriteAt(const std::string& path, uint64_t offset, uint32_t value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(std::streamoff(offset));
  for (int i = 0; i < 4; ++i) f.put(char(value >> (8 * i)));
}

void Truncate(const std::string& path, uint64_t size) {
  ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0) << path;
}

void Replace(const std::string& path) { fs::remove_all(path); }

struct HostileFile {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* boxSays;  // nullptr: the file plays
  bool notAPlainFile = false;  // refused at start-up wherever it lies
  bool needsDeniedAccess = false;
};

const std::vector<HostileFile>& HostileFiles() {
  static const std::vector<HostileFile> files = {
      {"directory", [](const std::string& p) { Replace(p), fs::create_directory(p); },
       "Not a regular file (a folder)", true},
      {"FIFO", [](const std::string& p) { Replace(p), ::mkfifo(p.c_str(), 0644); },
       "Not a regular file (a FIFO)", true},
      {"symlink to /dev/zero", [](const std::string& p) { Replace(p), fs::create_symlink("/dev/zero", p); },
       "Not a regular file (a device)", true},
      {"symlink to /dev/urandom",
       [](const std::string& p) { Replace(p), fs::create_symlink("/dev/urandom", p); },
       "Not a regular file (a device)", true},
      {"symlink loop", [](const std::string& p) { Replace(p), fs::create_symlink(p, p); },
       "Too many levels of symbolic links", true},
      {"100 GB of nothing (sparse)",
       [](const std::string& p) {
         Replace(p);
         std::ofstream{p};
         Truncate(p, 100 * kGiB);
       },
       "not a RIFF WAVE file"},
      {"header claiming 0xFFFFFFFF bytes in a 5 GB file",
       [](const std::string& p) {
         WriteAt(p, kDataSizeOffset, 0xFFFFFFFFu);
         Truncate(p, 5 * kGiB);
       },
       "4294967295 bytes of sound data, more than the 64 MiB"},
      {"header claiming 0xFFFFFFFF bytes in a small file",
       [](const std::string& p) { WriteAt(p, kDataSizeOffset, 0xFFFFFFFFu); },
       "chunk larger than the file"},
      {"one frame more than the limit",
       [](const std::string& p) {
         WriteAt(p, kDataSizeOffset, uint32_t(platform::kMaxSoundDataBytes + 2));
         Truncate(p, 44 + platform::kMaxSoundDataBytes + 2);
       },
       "67108866 bytes of sound data"},
      {"unreadable (mode 000)", [](const std::string& p) { ::chmod(p.c_str(), 0); },
       "Permission denied", false, true},
      {"valid, padded to 6 GB (sparse)", [](const std::string& p) { Truncate(p, 6 * kGiB); }, nullptr},
  };
  return files;
}

class HostileSoundFiles : public GameTest {
 protected:
  HostileSoundFiles() {
    // Readable by nobody too, for the cases that drop root's privileges.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
      if (entry.is_directory()) ::chmod(entry.path().c_str(), 0755);
    ::chmod(folder.path().c_str(), 0755);
  }

  // The game from start-up to the menu in a limited child, Escape pressed
  // there when `leave`: its boxes, one a line, and its exit status (0 when
  // it reached the menu and played on, or left it as asked).
  fake::ChildOutcome RunGameInChild(bool asNobody, bool leave = false) {
    return fake::RunInLimitedChild(
        [this, leave](std::string& report) {
          if (leave) p.KeyPressAt(kLeaveAtMs, kKeyEscape);
          const bool ended = RunFor(3000, [] {
            InitGame();
            StartMenu();
          });
          for (const auto& box : p.messageBoxes) report += box.second + "\n";
          return ended ? *p.endStatus : 0;
        },
        {10, asNobody});
  }
};

// A table entry read at start-up, and a cue first played as the player
// leaves: start-up refuses the special files there, the others are met when
// the player leaves.
TEST_F(HostileSoundFiles, EndInTheirBoxWithinASecond) {
  const bool canDeny = fake::CanBeDeniedAccess();
  const struct {
    const char* file;
    bool leave;
  } sites[] = {{"sounds/locator.wav", false}, {"menu/mnuExiting.wav", true}};
  for (const auto& [site, leave] : sites) {
    for (const HostileFile& file : HostileFiles()) {
      SCOPED_TRACE(std::string(site) + ": " + file.name);
      if (file.needsDeniedAccess && !canDeny) continue;
      const std::string path = folder.path() + "/" + site;
      file.make(path);
      const fake::ChildOutcome outcome = RunGameInChild(file.needsDeniedAccess, leave);
      fs::remove_all(path);
      fake::WriteSilentWav(path, 1000);

      ASSERT_FALSE(outcome.timedOut) << "the game hung";
      ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.status << "; " << outcome.report;
      EXPECT_LT(outcome.seconds, kWithinSeconds);
      if (!file.boxSays) {
        EXPECT_EQ(outcome.status, 0) << outcome.report;
        EXPECT_EQ(outcome.report, "") << "a padded file plays";
        continue;
      }
      EXPECT_EQ(outcome.status, 1);
      EXPECT_NE(outcome.report.find(file.boxSays), std::string::npos) << outcome.report;
      EXPECT_NE(outcome.report.find(site), std::string::npos) << outcome.report;
      if (file.notAPlainFile && leave) {
        EXPECT_NE(outcome.report.find("StartMenu: "), std::string::npos) << outcome.report;
      }
    }
  }
}

TEST_F(HostileSoundFiles, AnUnreadableFolderSaysPermissionDenied) {
  if (!fake::CanBeDeniedAccess()) GTEST_SKIP() << "cannot drop root's privileges here";
  const std::string music = folder.path() + "/music";
  ::chmod(music.c_str(), 0);
  const fake::ChildOutcome outcome = RunGameInChild(true);
  ::chmod(music.c_str(), 0755);
  ASSERT_TRUE(outcome.exited && !outcome.timedOut);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.report.find("Cannot read " + music + "/ambience.wav: Permission denied"),
            std::string::npos)
      << outcome.report;
}

// The cues' folder cannot be listed, so start-up looks at each cue in it.
TEST_F(HostileSoundFiles, AnUnreadableCueFolderIsRefusedAtStartUp) {
  if (!fake::CanBeDeniedAccess()) GTEST_SKIP() << "cannot drop root's privileges here";
  const std::string menu = folder.path() + "/menu";
  ::chmod(menu.c_str(), 0);
  const fake::ChildOutcome outcome = RunGameInChild(true);
  ::chmod(menu.c_str(), 0755);
  ASSERT_TRUE(outcome.exited && !outcome.timedOut);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.report.find("Permission denied"), std::string::npos) << outcome.report;
  EXPECT_NE(outcome.report.find("StartMenu: "), std::string::npos) << outcome.report;
}

TEST_F(HostileSoundFiles, AnUnreadablePackFolderSaysPermissionDenied) {
  if (!fake::CanBeDeniedAccess()) GTEST_SKIP() << "cannot drop root's privileges here";
  ::chmod(folder.path().c_str(), 0);
  const fake::ChildOutcome outcome = RunGameInChild(true);
  ::chmod(folder.path().c_str(), 0755);
  ASSERT_TRUE(outcome.exited && !outcome.timedOut);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.report.find("cannot read " + folder.path() + ": Permission denied"), std::string::npos)
      << outcome.report;
}

}  // namespace
