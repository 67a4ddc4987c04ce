// Runs a scripted session on the fake platform under the recording platform,
// then replays its journal, each in a process of its own (the game's state is
// process-wide), and hands back what both runs produced.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "fake/fake_platform.h"

namespace replaytest {

struct Session {
  const char* name;  // also the golden transcript's file name
  const char* covers;
  uint32_t untilMs;  // the virtual time at which the run is stopped, if it has not ended
  // Prepares the pack folder (a broken file, say) before the fake starts.
  std::function<void(const std::string& folder)> pack;
  // Scripts the player: keys and mouse at virtual times, or an onYield that
  // decides from what the game shows (never changing the game's state).
  std::function<void(fake::FakePlatform&)> play;
  // The player's comforts (arrow turning, Space, the volume keys, pause)
  // between the fake and the journal, as the real program has them. Their
  // own sound calls (the tick, the lowered volumes) reach the fake but are
  // none of the game's, so such a session is held to its transcript only.
  bool comforts = false;
  // The recording is killed outright (SIGKILL) once the virtual clock
  // reaches this; 0: it is not.
  uint32_t killAtMs = 0;
  // Runs in the recording process before the recording starts (a limit on
  // the file size, say).
  std::function<void()> beforeRecording{};
  // The file to record into; empty: one in the runner's folder.
  std::string journalPath{};
};

inline void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

struct SessionRun {
  std::string folder;           // the pack (removed with the runner)
  std::string journal;          // its path
  std::string recordedCalls;    // the fake's own record of the sound calls, as a transcript
  std::string transcript;       // what the replay wrote
  std::string divergence;       // empty when the replay kept to the journal
  int replayStatus = -1;        // what the replay ended with
  int recordStatus = -1;        // the status the recorded run ended the program with (-1: none)
  bool recordKilled = false;    // the recording process died of SIGKILL
  std::string recordStderr;     // what the recording process said
  uint64_t journalBytes = 0, passes = 0;
  uint32_t playedMs = 0;
};

class SessionRunner {
 public:
  SessionRunner();
  ~SessionRunner();
  // Records the session and replays the journal it wrote.
  SessionRun Run(const Session& s);
  // Replays a journal (e.g. an edited one) against the same pack.
  SessionRun Replay(const std::string& journalPath);
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

// A transcript without its reads and notes: the calls the fake saw as well.
std::string CallsOnly(const std::string& transcript);

}  // namespace replaytest
