// Runs a piece of a test in a child process under a memory limit, so that a
// reader that hangs or swallows memory fails that test quickly instead of
// swapping the machine or stopping the suite.
#pragma once

#include <functional>
#include <string>

namespace fake {

// The address space a child may use: a file read whole, or a header believed,
// goes past it at once.
inline constexpr size_t kChildMemoryLimit = size_t(512) << 20;

struct ChildOutcome {
  bool exited = false;     // false: killed (a signal, or the time ran out)
  int status = -1;         // the exit status when it exited, else the signal
  bool timedOut = false;
  double seconds = 0;      // from the fork to the child's end
  std::string report;      // what the body gave back
};

struct ChildLimits {
  double killAfterSeconds = 10;  // a hang ends here, reported as timedOut
  bool asNobody = false;  // run as an unprivileged user when the tests run as root
};

// Forks; the child sets RLIMIT_AS to kChildMemoryLimit (not under
// AddressSanitizer, whose shadow memory needs terabytes of address space),
// drops its privileges if asked, runs `body` and exits with its result,
// sending `report` back. A fake::ProgramEnded the body lets through ends
// the child with the program's status, the report as it stood.
ChildOutcome RunInLimitedChild(const std::function<int(std::string& report)>& body,
                               const ChildLimits& limits = {});

// True when the current user can be denied a file (not root, or root able
// to become nobody).
bool CanBeDeniedAccess();

}  // namespace fake
