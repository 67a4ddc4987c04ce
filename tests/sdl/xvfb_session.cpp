// Starting and ending Xvfb, and running xdotool beside a yielding platform.
#include "xvfb_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Starts child processes for the tests and makes sure they are ended and reaped. The session's
// constructor forks the server, reads the display number it writes to a pipe and exports that as
// DISPLAY, so programs started later through Spawn inherit it from environ. RunTool starts a
// short-lived program the same tests need and, on the calling thread, alternates between draining
// its output, checking for its end and calling the pump. The waits measure their deadlines with
// NowMs, whose monotonic clock does not jump when the system time is set.
extern char** environ;

namespace sdltest {
namespace {

long NowMs() {
  timespec t = {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Returns the child's pid, or -1 when it could not be started. The arguments must not be empty:
// the first names the program, which is looked up on PATH.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (devnull >= 0) close(devnull);
  return pid;
}

}  // namespace

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // With "/usr/bin:/bin" the first pass tests "/usr/bin" and moves start to 9; the second finds no
  // colon, tests "/bin" and stops. Empty entries are skipped.
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

XvfbSession::XvfbSession() {
  if (!HaveProgram("Xvfb")) {
    problem_ = "Xvfb is not installed (scripts/deps installs it)";
    return;
  }
  // Xvfb picks a free display itself and writes its number to this pipe.
  int fds[2];
  // No close-on-exec here, unlike RunTool's pipe: the server must inherit the write end, which
  // -displayfd names by number.
  if (pipe(fds) != 0) {
    problem_ = "no pipe";
    return;
  }
  const std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with this process even when a test dies without
    // cleaning up, and keeps its chatter off the test's output.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    close(fds[0]);
    // -noreset: without it the server starts over each time its last client
    // leaves, and a client connecting just then (the game, after a first
    // xdotool) finds no display.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // While this copy of the write end stayed open, a server that died early would never show as end
  // of file below.
  close(fds[1]);
  if (pid_ <= 0) {
    close(fds[0]);
    problem_ = "cannot start Xvfb";
    return;
  }
  std::string number;
  const long deadline = NowMs() + 10000;
  pollfd pfd = {fds[0], POLLIN, 0};
  while (NowMs() < deadline && number.find('\n') == std::string::npos) {
    // Waiting in slices of 100 ms lets the loop look at its deadline again while the server is
    // silent.
    if (poll(&pfd, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, size_t(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    problem_ = "Xvfb did not report its display";
    return;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

XvfbSession::~XvfbSession() {
  // Without a child pid_ is -1, and kill(-1) would signal every process this user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const long deadline = NowMs() + 3000;
  while (NowMs() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ToolResult RunTool(const std::vector<std::string>& args, const std::function<void()>& pump,
                   int timeoutMs) {
  ToolResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = Spawn(args, fds[1]);
  close(fds[1]);
  if (pid <= 0) {
    close(fds[0]);
    return result;
  }
  // An empty pipe must make read return at once, or the pump would stall until the tool writes.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  const long deadline = NowMs() + timeoutMs;
  bool ended = false;
  int status = 0;
  while (!ended && NowMs() < deadline) {
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, size_t(n));
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (pump) {
      pump();
    } else {
      usleep(1000);
    }
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    // The tool may have written between the last read and its exit; that rest is still in the
    // pipe.
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, size_t(n));
    // A tool ended by a signal gives -1, the same as one that ran out of time.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(fds[0]);
  return result;
}

}  // namespace sdltest
