// Special and oversized settings files, each read in a child process with a
// memory limit: every one ends in its one line within a second, and none may
// block on a FIFO or read a device or a sparse giant to its end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "fake/limited_child.h"
#include "fake/test_pack.h"
#include "shell/options.h"

namespace {

namespace fs = std::filesystem;

// Sets up one awkward settings file per table row, has ReadOptions read it in a child process and
// checks how that child ended. A row's make prepares the path in a new temporary folder, and its
// says gives the start of the expected message. The child hands back the OptionError message in
// report and an exit status, so a refusal can be told from acceptance, a crash or a hang. Folder
// permissions are restored before the assertions, since a failed ASSERT leaves the test at once.
constexpr uint64_t kGiB = uint64_t(1) << 30;
constexpr double kWithinSeconds = 1.0;
constexpr int kOptionErrorStatus = 2;

// Lengthens the file with a hole, so the giants take next to no disk space. truncate does not
// create files, so the path must exist already.
void Truncate(const std::string& path, uint64_t size) {
  ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0) << path;
}

struct HostileSettings {
  const char* name;
  std::function<void(const std::string& folder, const std::string& path)> make;
  const char* says;  // after "quillmarsh: ", with the path as {}
  bool needsDeniedAccess = false;
};

const std::vector<HostileSettings>& Cases() {
  static const std::vector<HostileSettings> cases = {
      {"directory", [](auto&, auto& p) { fs::create_directory(p); },
       "cannot read the settings file {}: it is a folder"},
      {"FIFO", [](auto&, auto& p) { ::mkfifo(p.c_str(), 0644); },
       "cannot read the settings file {}: not a regular file"},
      {"symlink to /dev/zero", [](auto&, auto& p) { fs::create_symlink("/dev/zero", p); },
       "cannot read the settings file {}: not a regular file"},
      {"symlink to /dev/urandom", [](auto&, auto& p) { fs::create_symlink("/dev/urandom", p); },
       "cannot read the settings file {}: not a regular file"},
      {"symlink loop", [](auto&, auto& p) { fs::create_symlink(p, p); },
       "cannot read the settings file {}: Too many levels of symbolic links"},
      {"100 GB of nothing (sparse)",
       [](auto&, auto& p) {
         // Creates the empty file and closes it at the semicolon. The braces are needed, as
         // std::ofstream(p); would be parsed as declaring p.
         std::ofstream{p};
         Truncate(p, 100 * kGiB);
       },
       "the settings file {} is larger than a settings file may be (1 MiB)"},
      {"a good file padded to 6 GB (sparse)",
       [](auto&, auto& p) {
         std::ofstream(p) << "hrtf = off\n";
         Truncate(p, 6 * kGiB);
       },
       "the settings file {} is larger than a settings file may be (1 MiB)"},
      {"one byte more than 1 MiB",
       [](auto&, auto& p) { std::ofstream(p) << std::string((size_t(1) << 20) + 1, '#'); },
       "the settings file {} is larger than a settings file may be (1 MiB)"},
      {"random bytes",
       [](auto&, auto& p) {
         std::ofstream out(p, std::ios::binary);
         // A fixed start value gives the same bytes on every run. The top byte is taken because
         // the low bits of such a generator repeat after short periods.
         uint32_t x = 12345;
         for (int i = 0; i < 4096; ++i) out.put(char((x = x * 1103515245u + 12345u) >> 24));
       },
       "{} line "},
      {"unreadable (mode 000)",
       [](auto&, auto& p) {
         std::ofstream(p) << "hrtf = off\n";
         ::chmod(p.c_str(), 0);
       },
       "cannot read the settings file {}: Permission denied", true},
      {"in a folder that cannot be searched",
       [](auto& folder, auto& p) {
         // Written before the chmod, because mode 0600 lacks the search bit and an ordinary user
         // could no longer reach the path through the folder.
         std::ofstream(p) << "hrtf = off\n";
         ::chmod(folder.c_str(), 0600);
       },
       "cannot read the settings file {}: Permission denied", true},
  };
  return cases;
}

// Fills in the first {} and needs one to be there: without it find gives npos and replace throws.
std::string WithPath(std::string text, const std::string& path) {
  return text.replace(text.find("{}"), 2, path);
}

TEST(SettingsFileInputs, EndInTheirLineWithinASecond) {
  const bool canDeny = fake::CanBeDeniedAccess();
  for (const HostileSettings& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (c.needsDeniedAccess && !canDeny) continue;
    fake::TempFolder top;
    ::chmod(top.path().c_str(), 0755);  // the user nobody may reach what is inside
    const std::string folder = top.path() + "/quillmarsh";
    fs::create_directory(folder);
    const std::string path = folder + "/quillmarsh.conf";
    c.make(folder, path);
    const fake::ChildOutcome outcome = fake::RunInLimitedChild(
        [&path](std::string& report) {
          const char* argv[] = {"quillmarsh"};
          try {
            ReadOptions(1, argv, path);
          } catch (const OptionError& e) {
            report = e.message;
            return kOptionErrorStatus;
          }
          return 0;
        },
        {10, c.needsDeniedAccess});
    ::chmod(folder.c_str(), 0755);  // so that it can be removed

    // status is an exit code only if the child exited, otherwise a signal number, so both ASSERTs
    // come before it is compared.
    ASSERT_FALSE(outcome.timedOut) << "reading the settings hung";
    ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.status << "; " << outcome.report;
    EXPECT_LT(outcome.seconds, kWithinSeconds);
    EXPECT_EQ(outcome.status, kOptionErrorStatus) << outcome.report;
    // rfind from position 0 can match only at the start, so this is a prefix test and whatever
    // follows says stays open.
    EXPECT_EQ(outcome.report.rfind("quillmarsh: " + WithPath(c.says, path), 0), 0u) << outcome.report;
    EXPECT_EQ(outcome.report.find('\n'), std::string::npos) << outcome.report;
  }
}

}  // namespace
