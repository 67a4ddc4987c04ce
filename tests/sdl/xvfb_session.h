// A private X server for the tests (Xvfb on a display it picks itself, ended
// by its pid) and a way to run X tools while the platform keeps yielding.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace sdltest {

class XvfbSession {
 public:
  XvfbSession();  // starts the server and waits until it answers
  ~XvfbSession();
  bool Ok() const { return pid_ > 0 && !display_.empty(); }
  const std::string& Display() const { return display_; }  // ":N"
  const std::string& Problem() const { return problem_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

struct ToolResult {
  int status = -1;  // exit status, -1 when it did not end in time
  std::string out;  // its standard output
};

// Runs a program, calling `pump` until it ends or `timeoutMs` passes (then it
// is killed).
ToolResult RunTool(const std::vector<std::string>& args, const std::function<void()>& pump,
                   int timeoutMs = 5000);

bool HaveProgram(const std::string& name);

}  // namespace sdltest
