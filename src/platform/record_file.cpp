// The best game's file: its envelope (a first line that names it, a check
// line over everything before it), reading with damage set aside, and the
// replacement that no crash can leave half written.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

constexpr char kFirstLine[] = "quillmarsh best game 1\n";
constexpr char kCheckWord[] = "check ";
constexpr char kDamagedSuffix[] = ".damaged";
constexpr char kNewSuffix[] = ".new";

// FNV-1a: enough to tell a whole file from a cut or altered one.
uint32_t Checksum(const std::string& bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

void Say(const std::string& line) { std::fprintf(stderr, "quillmarsh: %s\n", line.c_str()); }

std::string Reason(int error) { return std::strerror(error); }

// Moves a damaged file (or whatever stands at the path) out of the way, so
// the next record can be written and the old bytes are still there to look at.
void SetAside(const std::string& path, const std::string& why) {
  const std::string aside = path + kDamagedSuffix;
  std::error_code ec;
  std::filesystem::remove_all(aside, ec);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    Say("the record of your best game, " + path + ", " + why + "; it is set aside as " + aside +
        " and a new record begins");
  } else {
    Say("the record of your best game, " + path + ", " + why + ", and cannot be set aside (" +
        Reason(errno) + "); the game plays without it");
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// The rename itself is made durable by flushing the folder that holds it.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string RecordFilePath() {
  std::string folder;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') {
    folder = xdg;  // a relative one is ignored, as the XDG rules say
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    folder = std::string(home) + "/.local/share";
  }
  return folder + "/quillmarsh/best-game";
}

std::string SealRecord(const std::string& text) {
  std::string bytes = kFirstLine + text;
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  char check[32];
  std::snprintf(check, sizeof check, "%s%08x\n", kCheckWord, Checksum(bytes));
  return bytes + check;
}

bool UnsealRecord(const std::string& bytes, std::string& text) {
  const size_t first = std::strlen(kFirstLine);
  if (bytes.size() < first || bytes.compare(0, first, kFirstLine) != 0) return false;
  if (bytes.empty() || bytes.back() != '\n') return false;
  const size_t lastLine = bytes.rfind('\n', bytes.size() - 2);
  if (lastLine == std::string::npos || lastLine + 1 < first) return false;
  const std::string body = bytes.substr(0, lastLine + 1);
  if (SealRecord(body.substr(first)) != bytes) return false;
  text = body.substr(first);
  return true;
}

std::string ReadRecordFile(const std::string& path) {
  if (path.empty()) return "";
  struct stat st = {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      Say("cannot read the record of your best game, " + path + ": " + Reason(errno) +
          "; the game plays without it");
    return "";
  }
  if (!S_ISREG(st.st_mode)) {
    SetAside(path, "is not a file");
    return "";
  }
  if (size_t(st.st_size) > kLongestRecordFile) {
    SetAside(path, "is far longer than any record");
    return "";
  }
  // Not blocking: whatever stands there now, a pipe must not hold the game.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetAside(path, "cannot be read (" + Reason(errno) + ")");
    return "";
  }
  std::string bytes;
  char chunk[1024];
  bool failed = false;
  while (bytes.size() <= kLongestRecordFile) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    bytes.append(chunk, size_t(n));
  }
  const int readError = errno;
  close(fd);
  if (failed) {
    SetAside(path, "cannot be read (" + Reason(readError) + ")");
    return "";
  }
  std::string text;
  if (bytes.size() > kLongestRecordFile || !UnsealRecord(bytes, text)) {
    SetAside(path, bytes.empty() ? "is empty" : "is damaged or not a record of this game");
    return "";
  }
  return text;
}

bool WriteRecordFile(const std::string& path, const std::string& text) {
  if (path.empty()) {
    Say("the best game is not kept: neither XDG_DATA_HOME nor HOME is set");
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A temporary file of this process's own: two games ending at once must
  // not write into one file and rename it over the record half mixed.
  const std::string fresh = path + kNewSuffix + "." + std::to_string(getpid());
  const std::string bytes = SealRecord(text);
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(fresh.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    if (fd >= 0) unlink(fresh.c_str());
    Say("the best game could not be kept in " + path + ": " + Reason(error) + "; the game plays on");
    return false;
  }
  SyncFolder(folder.string());
  return true;
}

}  // namespace platform
