// The player's own screen reader as a voice for the game's spoken lines: a
// line of text goes to it instead of the pack's recorded words, in the
// player's own voice, rate and language.
#pragma once

#include <string>

namespace platform {

class ScreenReader {
 public:
  virtual ~ScreenReader() = default;
  // Starts saying `text`, cutting short whatever the game had it saying.
  virtual void Say(const std::string& text) = 0;
  // True from Say until the reader reports the end of that line (or its
  // cancelling); the game waits on it where it would wait for a recording.
  virtual bool Speaking() = 0;
  // Cuts the current line short.
  virtual void Stop() = 0;
};

}  // namespace platform
