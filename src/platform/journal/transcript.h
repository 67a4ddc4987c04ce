// A transcript: the sound calls of a run as text, one line each, made to be
// read in a diff. "TICK OP [#BUFFER FILE] VALUES", where TICK is the last
// tick the game read. Status and volume reads show only when their answer
// changes, and setters only when they change what was set.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace journal {

class Transcript {
 public:
  // buffer 0 is the device or the listener (no file shown).
  void Call(uint32_t tick, int buffer, const std::string& file, const std::string& op,
            const std::vector<double>& values = {});
  void Note(uint32_t tick, const std::string& what);  // a message box, the end

  const std::string& Text() const { return text_; }
  void Clear();

 private:
  std::string text_;
  std::map<std::pair<int, std::string>, std::vector<double>> last_;  // (buffer, op) -> values
};

// The ops whose repeats with the same values the transcript leaves out.
bool IsSetter(const std::string& op);

}  // namespace journal
