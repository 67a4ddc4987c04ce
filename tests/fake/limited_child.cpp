// The limited child process: fork, limits, a pipe for the report, and a
// watchdog that kills a child that does not finish.
#include "fake/limited_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "fake/fake_platform.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a huge range of address space, which the RLIMIT_AS limit in ChildMain
// would refuse, so that limit is left out under it. GCC announces it with a macro, Clang through
// __has_feature.
#define QUILLMARSH_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMARSH_TEST_ASAN 1
#endif
#endif

namespace fake {
namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  // A pipe may take only part of the text at a time, so the rest is offered again. On an error the
  // remainder is given up.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n, left -= size_t(n);
  }
}

[[noreturn]] void ChildMain(int fd, const std::function<int(std::string&)>& body, const ChildLimits& limits) {
#ifndef QUILLMARSH_TEST_ASAN
  const rlimit memory{kChildMemoryLimit, kChildMemoryLimit};
  if (::setrlimit(RLIMIT_AS, &memory) != 0) _exit(120);
#endif
  // The group has to change first: once the user id is no longer root, setgid would be refused.
  if (limits.asNobody && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
    _exit(121);
  std::string report;
  int status = 0;
  try {
    status = body(report);
  } catch (const fake::ProgramEnded& ended) {
    // ProgramEnded is not a std::exception, so it needs its own handler to turn the game's end
    // into the exit status.
    status = ended.status;
  } catch (const std::exception& e) {
    report += std::string("uncaught exception: ") + e.what();
    status = 122;
  }
  // The report is sent only once the body is over, so a child killed before that leaves it empty.
  WriteAll(fd, report);
  std::fflush(nullptr);
  // _exit skips the exit handlers and static destructors inherited from the parent. It also skips
  // flushing stdio, hence the fflush before it.
  _exit(status);
}

}  // namespace

ChildOutcome RunInLimitedChild(const std::function<int(std::string& report)>& body,
                               const ChildLimits& limits) {
  ChildOutcome outcome;
  int fds[2];
  if (::pipe(fds) != 0) return outcome;
  // Output still buffered here would be copied by the fork and printed twice.
  std::fflush(nullptr);
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    ::close(fds[0]);
    ChildMain(fds[1], body, limits);
  }
  ::close(fds[1]);
  const auto giveUp = started + std::chrono::duration<double>(limits.killAfterSeconds);
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      outcome.timedOut = true;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out afresh.
    if (::poll(&wait, 1, int(left.count())) <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the child closed its end: it is ending
    outcome.report.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  outcome.exited = WIFEXITED(status);
  // The meaning depends on exited: a child returning 3 gives true and 3, one killed by the
  // watchdog gives false and SIGKILL's number.
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return outcome;
}

bool CanBeDeniedAccess() {
  if (::geteuid() != 0) return true;
  // Root passes file permission checks, so the answer depends on whether a child can become
  // kNobody. The body returns 0, and a refused switch shows as status 121.
  const ChildOutcome probe = RunInLimitedChild([](std::string&) { return 0; }, {5, true});
  return probe.exited && probe.status == 0;
}

}  // namespace fake
