// Formats transcript lines.
#include "platform/journal/transcript.h"

#include <cstdio>

namespace journal {

// Builds the transcript text, using last_ to remember the values last written per buffer and op so
// that repeats of the listed ops add nothing.
bool IsSetter(const std::string& op) {
  return op == "volume" || op == "position" || op == "mindistance" || op == "listener.position" ||
         op == "listener.orientation" || op == "listener.velocity" || op == "status" ||
         op == "getvolume" || op == "caps";
}

void Transcript::Call(uint32_t tick, int buffer, const std::string& file, const std::string& op,
                      const std::vector<double>& values) {
  if (IsSetter(op)) {
    // An existing entry is left alone here, so volumes -500, -500, -600 on one buffer give two
    // lines.
    auto [it, fresh] = last_.try_emplace({buffer, op}, values);
    if (!fresh) {
      if (it->second == values) return;
      it->second = values;
    }
  } else if (op == "release") {
    // Forgets the buffer's values, so a later buffer with the same number has its first settings
    // written.
    for (auto it = last_.begin(); it != last_.end();)
      it = it->first.first == buffer ? last_.erase(it) : std::next(it);
  }
  char head[64];
  std::snprintf(head, sizeof head, "%u %s", tick, op.c_str());
  text_ += head;
  if (buffer != 0) text_ += " #" + std::to_string(buffer) + " " + file;
  for (double v : values) {
    char num[32];
    // Repeats are compared unrounded, so successive lines may look alike at six digits.
    std::snprintf(num, sizeof num, " %.6g", v == 0 ? 0.0 : v);  // no "-0"
    text_ += num;
  }
  text_ += '\n';
}

void Transcript::Note(uint32_t tick, const std::string& what) {
  text_ += std::to_string(tick) + " " + what + "\n";
}

void Transcript::Clear() {
  text_.clear();
  last_.clear();
}

}  // namespace journal
