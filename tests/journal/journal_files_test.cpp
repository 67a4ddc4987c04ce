// The files a journal is written to and read from: a recording locks its
// file and keeps off files that are not journals; a replay refuses anything
// but a regular journal file before reading more than its first bytes. The
// replay's cases run the built program in a child process under a memory
// limit, each to its message and exit status within a second.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "fake/test_pack.h"
#include "platform/journal/journal_format.h"
#include "platform/journal/recording_platform.h"
#include "platform/journal/replay_platform.h"

// AddressSanitizer reserves terabytes of address space: no limit then.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMARSH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This check has its own #if because a preprocessor without __has_feature could not parse the
// call, even behind a defined() test on the same line.
#define QUILLMARSH_ASAN 1
#endif
#endif

namespace {

using namespace journal;

// A file that cannot be opened gives an empty string, not an error, so callers notice it only
// through their own comparisons.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is closed, and its text written out, by the time this
// returns. Earlier content is replaced.
void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Only the first four bytes are looked at. A shorter or empty file compares unequal, so it counts
// as no journal.
bool IsJournal(const std::string& path) { return Slurp(path).compare(0, 4, std::string(kMagic, 4)) == 0; }

// ---- recording ----

class RecordingFile : public ::testing::Test {
 protected:
  // The folder must stay the first member: the platform and the path are built from it, and it is
  // destroyed after them.
  fake::TempFolder folder;
  fake::FakePlatform fp{folder.path()};
  std::string path = folder.path() + "/run.qmj";
};

TEST_F(RecordingFile, ASecondGameFindsTheJournalInUse) {
  {
    RecordingPlatform first(fp, path, "test");
    try {
      RecordingPlatform second(fp, path, "test");
      ADD_FAILURE() << "two games recorded one file";
    } catch (const BadJournal& e) {
      EXPECT_NE(std::string(e.what()).find("is in use"), std::string::npos) << e.what();
    }
    // This is checked while the first recorder is still open, so the second must have been turned
    // away before it emptied the file.
    EXPECT_TRUE(IsJournal(path)) << "the second game left the first one's journal alone";
  }
  // The scope above has ended the first recording, so the file must now be readable whole. The
  // next line then records over it without force, since it is a journal.
  EXPECT_NO_THROW(ReadJournalFile(path));
  EXPECT_NO_THROW(RecordingPlatform(fp, path, "test")) << "once the first has finished, the file is free";
}

TEST_F(RecordingFile, OnlyAJournalIsOverwrittenUnlessForced) {
  const struct {
    const char* name;
    std::string content;
    bool force;
    bool taken;
  } cases[] = {
      {"notes", "my notes\n", false, false},
      {"notes, forced", "my notes\n", true, true},
      {"three bytes", "QMJ", false, false},
      {"an older journal", std::string(kMagic, 4) + "old", false, true},
      {"an empty file", "", false, true},
  };
  for (const auto& c : cases) {
    Spit(path, c.content);
    try {
      // The recorder lives inside the try block, so it has finished with the file before the
      // content is checked below.
      RecordingPlatform rec(fp, path, "test", nullptr, c.force);
      EXPECT_TRUE(c.taken) << c.name;
    } catch (const NotAJournal& e) {
      EXPECT_FALSE(c.taken) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("--force"), std::string::npos) << e.what();
    }
    if (c.taken) {
      EXPECT_TRUE(IsJournal(path)) << c.name;
    } else {
      EXPECT_EQ(Slurp(path), c.content) << c.name << " was left as it was";
    }
  }
}

// What is coded reaches the file every half second of play and at once when
// the game enters another place, so a run killed outright keeps it.
TEST_F(RecordingFile, PassesReachTheFileEveryHalfSecondAndAtEveryChangeOfPlace) {
  RecordingPlatform rec(fp, path, "test");
  auto size = [&] { return std::filesystem::file_size(path); };
  auto play = [&](uint32_t ms) {
    // The calls go through rec so that they are recorded, while the loop watches the clock of the
    // platform beneath it.
    for (const uint32_t until = fp.now + ms; fp.now < until;) {
      rec.TickCount();
      rec.DoEvents();
    }
  };
  const auto header = size();
  play(200);
  EXPECT_EQ(size(), header) << "200 ms: nothing yet";
  platform::RunPlaceHook();
  const auto atPlace = size();
  EXPECT_GT(atPlace, header) << "a new place: the passes so far";
  play(200);
  EXPECT_EQ(size(), atPlace);
  // By now 600 ms have passed since the change of place and 800 since the start, so the half
  // second is over from whichever it is counted.
  play(400);
  EXPECT_GT(size(), atPlace) << "half a second on: written";
}

TEST_F(RecordingFile, AFifoIsRefusedAtOnce) {
  // A write-only open of a FIFO normally blocks until a reader appears, and none does here, so the
  // refusal must not wait for one.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(RecordingPlatform(fp, path, "test"), BadJournal);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// ---- replaying special and oversized files, through the program ----

struct Outcome {
  int status = -1;
  std::string stderrText;
  double seconds = 0;
};

// The program with `args`, in a child with at most 512 MB of address space
// (so a reader that takes the file whole fails instead of swapping), killed
// if it runs past 10 s.
Outcome RunProgram(const std::vector<std::string>& args, const std::string& scratch) {
  const std::string err = scratch + "/stderr.txt";
  const auto start = std::chrono::steady_clock::now();
  // Empties the stdio buffers, so that the child does not start with a copy of output still
  // pending here.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
#ifndef QUILLMARSH_ASAN
    // The limit is set in the child alone and carries over execv, so the program runs under it
    // while the test process keeps its own. It is 536870912 bytes, a quarter of the 2 GB files
    // below.
    constexpr rlim_t kMemoryLimit = rlim_t(512) << 20;
    const rlimit limit{kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    // A pending alarm also survives execv, which keeps the waitpid below from waiting for ever on
    // a program that hangs.
    alarm(10);
    // Opening with "w" empties the file, so each run reads back only its own messages although all
    // runs share one name. The statuses 120 and 127 mark a failed redirection and a failed start;
    // no case expects either.
    if (!std::freopen(err.c_str(), "w", stderr)) _exit(120);
    std::vector<char*> argv;
    std::string program = QUILLMARSH_PROGRAM;
    argv.push_back(program.data());
    // execv wants writable strings, so the arguments are copied. The pointers in argv lead into
    // these copies, which must not change or go away before the call.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    unsetenv("DISPLAY");
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A death by signal becomes 128 plus its number, as shells report it: the alarm gives 128 + 14 =
  // 142, which cannot pass for the 2 that the cases expect.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.stderrText = Slurp(err);
  return o;
}

// A header with no pass after it. The last check of the replay test encodes it anew and compares,
// so equal headers must give equal bytes.
std::string JournalHeader() {
  Encoder enc;
  Header h;
  h.gameVersion = "test";
  enc.Start(h);
  return std::string(enc.Bytes().begin(), enc.Bytes().end());
}

TEST(ReplayFiles, SpecialAndOversizedFilesAreRefusedWithinASecond) {
  fake::TempFolder scratch;
  const std::string dir = scratch.path();
  mkdir((dir + "/a folder").c_str(), 0755);
  mkfifo((dir + "/fifo").c_str(), 0600);
  auto sparse = [&](const std::string& name, const std::string& start) {
    const std::string path = dir + "/" + name;
    Spit(path, start);
    // Extends the file to 2147483648 bytes, and the added part reads as zeros. The cast comes
    // before the shift because 2 << 30 does not fit a 32-bit int.
    if (truncate(path.c_str(), off_t(2) << 30) != 0) ADD_FAILURE() << "cannot make " << path;
    return path;
  };
  std::string noise(1 << 20, '\0');
  // The seed is fixed, so the noise is the same on every run and cannot happen to begin like a
  // journal on one of them.
  std::mt19937 rng(5);
  for (char& c : noise) c = char(rng());
  Spit(dir + "/noise", noise);
  std::vector<uint8_t> huge;  // one pass of 300 texts of 4 KB
  huge.push_back(kTagLiteral);
  PutVarint(huge, 300);
  for (int i = 0; i < 300; ++i) {
    huge.push_back(uint8_t(Op::CreateBuffer));
    PutVarint(huge, 1);
    // Each text has the length kMaxText, so it is the sum, about 1.2 MB in one pass, that is too
    // large.
    PutText(huge, std::string(kMaxText, 'x'));
  }
  Spit(dir + "/huge pass", JournalHeader() + std::string(huge.begin(), huge.end()));
  Spit(dir + "/journal", JournalHeader());
  // A hard link is the same file under another name, so comparing the two paths as text would not
  // find it.
  link((dir + "/journal").c_str(), (dir + "/hard link").c_str());

  // The sparse files are made while this table is filled, before any run. In the one with a
  // header, the first byte after it is 0, which is the record named in the message. The transcript
  // cases replay a journal without a pass, yet expect the transcript message, so that check must
  // come before the passes are read.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"a folder", {"--replay", dir + "/a folder"}, 2, "is a folder, not a journal"},
      {"/dev/zero", {"--replay", "/dev/zero"}, 2, "not a regular file"},
      {"/dev/urandom", {"--replay", "/dev/urandom"}, 2, "not a regular file"},
      {"a FIFO", {"--replay", dir + "/fifo"}, 2, "not a regular file"},
      {"a missing file", {"--replay", dir + "/missing"}, 2, "No such file or directory"},
      {"2 GB of nothing", {"--replay", sparse("sparse", "")}, 2, "not a Quillmarsh journal"},
      {"a header and 2 GB of nothing", {"--replay", sparse("sparse journal", JournalHeader())}, 2,
       "an unknown record (0)"},
      {"1 MB of noise", {"--replay", dir + "/noise"}, 2, "not a Quillmarsh journal"},
      {"a pass larger than any", {"--replay", dir + "/huge pass"}, 2, "a pass larger than any recording makes"},
      {"a header only", {"--replay", dir + "/journal"}, 2, "before its first whole pass"},
      {"the transcript is the journal", {"--replay", dir + "/journal", "--transcript", dir + "/journal"}, 2,
       "is the journal being replayed"},
      {"the transcript is a link to it", {"--replay", dir + "/journal", "--transcript", dir + "/hard link"}, 2,
       "is the journal being replayed"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunProgram(c.args, dir);
    EXPECT_EQ(o.status, c.status) << c.name << ": " << o.stderrText;
    EXPECT_NE(o.stderrText.find(c.says), std::string::npos) << c.name << ": " << o.stderrText;
    // Exactly one line is allowed, so a second message or a stray warning on stderr fails the case
    // too.
    EXPECT_EQ(std::count(o.stderrText.begin(), o.stderrText.end(), '\n'), 1) << c.name << ": " << o.stderrText;
    EXPECT_LT(o.seconds, 1.0) << c.name;
  }
  // Opening the transcript for writing before comparing the files would have emptied the journal,
  // even if the run then ended with the right message.
  EXPECT_EQ(Slurp(dir + "/journal"), JournalHeader()) << "no transcript took the journal's place";
}

}  // namespace
