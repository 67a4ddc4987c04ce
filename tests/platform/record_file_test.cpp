// The best game's file on a real file system: where it lives, damaged and
// foreign files set aside with one line, a disk that refuses costing only
// the record, and a writer killed at every moment of a save leaving the old
// record or the new one, never a broken one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "fake/test_pack.h"
#include "platform/record_file.h"

namespace {

namespace fs = std::filesystem;
using platform::ReadRecordFile;
using platform::WriteRecordFile;

constexpr uid_t kNobody = 65534;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// No save's temporary file is left in `folder` (one that cannot be listed holds none).
bool NoTemporaryLeft(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind("best-game.new", 0) == 0) return false;
  return true;
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Runs `check` in a child process as an ordinary user (root reads every file
// whatever its mode); true when the check held. What it wrote on standard
// error (a pipe: no file limit applies to it) goes to `err`.
bool AsPlayer(std::string& err, const std::function<bool()>& check) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    _exit(check() ? 0 : 1);
  }
  close(fds[1]);
  err.clear();
  char chunk[512];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) err.append(chunk, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RecordFile : public ::testing::Test {
 protected:
  RecordFile() {
    fs::permissions(folder.path(), fs::perms::all);  // the player's own folder
    dir = folder.path() + "/data/quillmarsh";
    path = dir + "/best-game";
  }
  ~RecordFile() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);  // so the folder can be removed
  }
  const std::string& Err() const { return err; }

  fake::TempFolder folder;
  std::string dir, path, err;
};

TEST(RecordFilePath, FollowsXdgDataHomeAndIgnoresARelativeOne) {
  const struct {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me/quillmarsh/best-game"},
      {nullptr, "/home/me", "/home/me/.local/share/quillmarsh/best-game"},
      {"", "/home/me", "/home/me/.local/share/quillmarsh/best-game"},
      {"relative/data", "/home/me", "/home/me/.local/share/quillmarsh/best-game"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    EXPECT_EQ(platform::RecordFilePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST_F(RecordFile, WhatIsWrittenIsReadBackAndTheFolderIsMade) {
  ASSERT_TRUE(WriteRecordFile(path, "level 3\nzombies 9\n"));
  EXPECT_EQ(ReadRecordFile(path), "level 3\nzombies 9\n");
  EXPECT_TRUE(NoTemporaryLeft(dir));
  EXPECT_EQ(Slurp(path).rfind("quillmarsh best game 1\n", 0), 0u);
  ASSERT_TRUE(WriteRecordFile(path, "level 4\n"));
  EXPECT_EQ(ReadRecordFile(path), "level 4\n");
  EXPECT_EQ(ReadRecordFile(dir + "/none"), "");  // no file: no record, no word
}

TEST_F(RecordFile, ADamagedOrForeignFileIsSetAsideWithOneLineAndANewRecordBegins) {
  const std::string good = platform::SealRecord("level 2\n");
  std::string flipped = good;
  flipped[flipped.find('2')] = '7';
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"truncated", [&](const std::string& p) { Put(p, good.substr(0, good.size() / 2)); }},
      {"junk", [](const std::string& p) { Put(p, std::string("\x7f" "ELF\x02\x01\x01\0\0\0junk", 14)); }},
      {"empty", [](const std::string& p) { Put(p, ""); }},
      {"one byte changed", [&](const std::string& p) { Put(p, flipped); }},
      {"another program's", [](const std::string& p) { Put(p, "[settings]\nvolume=3\n"); }},
      {"far too long", [&](const std::string& p) { Put(p, good + std::string(10000, '#')); }},
      {"a directory", [](const std::string& p) {
         fs::create_directories(p + "/inside");
         Put(p + "/inside/x", "x");
       }},
      {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0666); }},
      {"unreadable", [&](const std::string& p) {
         Put(p, good);
         chmod(p.c_str(), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder.path() + "/data");
    fs::create_directories(dir);
    fs::permissions(folder.path() + "/data", fs::perms::all);
    fs::permissions(dir, fs::perms::all);
    c.make(path);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(AsPlayer(err, [&] {
      if (ReadRecordFile(path) != "") return false;
      // The game plays on: the next record is kept and read back.
      return WriteRecordFile(path, "level 1\n") && ReadRecordFile(path) == "level 1\n";
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(Lines(Err()), 1) << Err();
    EXPECT_NE(Err().find("set aside as " + path + ".damaged"), std::string::npos) << Err();
    EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".damaged")));
  }
}

TEST_F(RecordFile, ADiskThatRefusesCostsTheRecordWithOneLineAndKeepsTheOldOne) {
  const struct {
    const char* name;
    std::function<std::string()> make;  // returns the path to write
    bool oldKept;                       // a record was there before and must stay
  } cases[] = {
      {"a folder that is a file", [&] {
         Put(folder.path() + "/data", "not a folder");
         return folder.path() + "/data/quillmarsh/best-game";
       }, false},
      {"a read-only folder", [&] {
         fs::create_directories(dir);
         fs::permissions(folder.path() + "/data", fs::perms::all);
         Put(path, platform::SealRecord("level 5\n"));
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return path;
       }, true},
      {"a full disk", [&] {
         fs::create_directories(dir);
         fs::permissions(folder.path() + "/data", fs::perms::all);
         fs::permissions(dir, fs::perms::all);
         Put(path, platform::SealRecord("level 5\n"));
         chmod(path.c_str(), 0666);
         return path;
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(folder.path(), fs::perms::all);
    if (fs::is_directory(dir)) fs::permissions(dir, fs::perms::all);
    fs::remove_all(folder.path() + "/data");
    const std::string target = c.make();
    const bool full = std::string(c.name) == "a full disk";
    EXPECT_TRUE(AsPlayer(err, [&] {
      if (full) {  // no file may grow: each write fails as on a full disk
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
      }
      return !WriteRecordFile(target, "level 6\n");
    }));
    EXPECT_EQ(Lines(Err()), 1) << Err();
    EXPECT_NE(Err().find("could not be kept"), std::string::npos) << Err();
    if (c.oldKept) {
      EXPECT_EQ(ReadRecordFile(target), "level 5\n");
    }
    EXPECT_TRUE(NoTemporaryLeft(fs::path(target).parent_path().string()));
  }
}

// ---- a writer killed mid-save ----

// The number a record says, or -1 for none.
long NumberIn(const std::string& text) {
  if (text.rfind("n ", 0) != 0) return -1;
  return std::strtol(text.c_str() + 2, nullptr, 10);
}

// Big enough that a save takes a while; still within the file's size limit.
std::string RecordNumber(long n) { return "n " + std::to_string(n) + "\n" + std::string(3000, 'x') + "\n"; }

struct KillResult {
  int rounds = 0;
  int broken = 0;     // rounds after which the file was neither old nor new
  int progressed = 0;  // rounds in which a new record was kept
};

// How long a freshly forked child takes over its first save, in microseconds.
long FirstSaveInChildUs(const std::string& path,
                        const std::function<void(const std::string&, const std::string&)>& save) {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const auto start = std::chrono::steady_clock::now();
    save(path, RecordNumber(1));
    const long us =
        long(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    _exit(write(fds[1], &us, sizeof us) == sizeof us ? 0 : 2);
  }
  close(fds[1]);
  long us = 0;
  if (read(fds[0], &us, sizeof us) != sizeof us) us = 0;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return us;
}

// Starts a child that saves records n, n+1, ... with `save`, telling the
// parent through a pipe which one it begins; kills it after a random few
// milliseconds; then reads the file. Many rounds, each one killed.
KillResult KillMidSave(const std::string& path, int rounds,
                       const std::function<void(const std::string&, const std::string&)>& save,
                       bool stopAtFirstBreak) {
  KillResult r;
  // Kills spread over a few saves' time, so they land at every stage of one.
  // The time is a new child's first save, as in the rounds: after a fork the
  // first writes to memory are copied (many more under AddressSanitizer), so
  // the parent's own saves would be too quick a measure.
  long saveUs = 0;
  for (int i = 0; i < 3; ++i) saveUs = std::max(saveUs, FirstSaveInChildUs(path + ".timing", save));
  fs::remove(path + ".timing");
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delayUs(0, 3 * saveUs + 50);
  long last = 0;  // the record on file before this round
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    if (pipe(fds) != 0) break;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      for (long n = last + 1;; ++n) {
        if (write(fds[1], &n, sizeof n) != sizeof n) _exit(2);
        save(path, RecordNumber(n));
      }
    }
    close(fds[1]);
    long begun = last;
    long n = 0;
    if (read(fds[0], &n, sizeof n) == sizeof n) begun = n;  // the first save has begun
    usleep(useconds_t(delayUs(random)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (read(fds[0], &n, sizeof n) == sizeof n) begun = n;
    close(fds[0]);
    ++r.rounds;

    std::string text;
    const bool whole = platform::UnsealRecord(Slurp(path), text);
    const long now = whole ? NumberIn(text) : -1;
    // The one being written when the kill came, or the one before it.
    const bool oldOrNew = whole && (now == begun || now == begun - 1 || (now == last && begun == last));
    if (!oldOrNew || now < last) {
      ++r.broken;
      if (stopAtFirstBreak) return r;
      Put(path, platform::SealRecord(RecordNumber(last)));
      continue;
    }
    if (now > last) ++r.progressed;
    last = now;
  }
  return r;
}

// In memory where the machine has it: a kill tests that the file is replaced
// whole, which holds on any file system, and the rounds go quicker there.
class KilledWriter : public RecordFile {
 protected:
  KilledWriter() {
    if (fs::is_directory("/dev/shm")) {
      setenv("TMPDIR", "/dev/shm", 1);
      shm = std::make_unique<fake::TempFolder>();
      dir = shm->path() + "/quillmarsh";
      path = dir + "/best-game";
    }
  }
  std::unique_ptr<fake::TempFolder> shm;
};

TEST_F(KilledWriter, AWriterKilledAtAnyMomentLeavesTheOldRecordOrTheNewOne) {
  fs::create_directories(dir);
  ASSERT_TRUE(WriteRecordFile(path, RecordNumber(0)));
  const KillResult r = KillMidSave(path, 300, [](const std::string& p, const std::string& text) {
    WriteRecordFile(p, text);
  }, false);
  EXPECT_EQ(r.rounds, 300);
  EXPECT_EQ(r.broken, 0);
  // The kills came at every stage of a save: most rounds kept something new.
  EXPECT_GT(r.progressed, 100) << "the kills came before the first save of too many rounds";
  EXPECT_FALSE(fs::exists(path + ".damaged"));
}

// Two games that end at the same moment each replace the record whole: a
// reader meanwhile always finds one of their records.
TEST_F(KilledWriter, TwoGamesSavingAtOnceNeverMixTheirRecords) {
  fs::create_directories(dir);
  ASSERT_TRUE(WriteRecordFile(path, RecordNumber(0)));
  constexpr int kSaves = 3000;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    if (writers[w] == 0) {
      for (int n = 1; n <= kSaves; ++n) WriteRecordFile(path, RecordNumber(w * 100000 + n));
      _exit(0);
    }
  }
  int reads = 0, mixed = 0;
  for (int running = 2; running > 0;) {
    std::string text;
    ++reads;
    if (!platform::UnsealRecord(Slurp(path), text) || NumberIn(text) < 0) ++mixed;
    for (pid_t& w : writers)
      if (w > 0 && waitpid(w, nullptr, WNOHANG) == w) w = 0, --running;
  }
  std::string text;
  EXPECT_TRUE(platform::UnsealRecord(Slurp(path), text));
  EXPECT_EQ(mixed, 0) << "in " << reads << " reads";
  EXPECT_TRUE(NoTemporaryLeft(dir));
}

// The same kills catch a save that writes the file in place: the test above
// would see a broken file if the game saved that way.
TEST_F(KilledWriter, TheSameKillsCatchAWriterThatSavesInPlace) {
  fs::create_directories(dir);
  ASSERT_TRUE(WriteRecordFile(path, RecordNumber(0)));
  const KillResult r = KillMidSave(path, 300, [](const std::string& p, const std::string& text) {
    const std::string bytes = platform::SealRecord(text);
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (char c : bytes)
      if (write(fd, &c, 1) != 1) break;
    close(fd);
  }, true);
  EXPECT_EQ(r.broken, 1) << "in " << r.rounds << " rounds";
}

}  // namespace
