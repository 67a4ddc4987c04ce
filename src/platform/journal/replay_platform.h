// The journal platform: runs the game on a recorded journal instead of a
// machine. Every read the game makes is answered from the journal and checked
// against it; the first call that differs from the recording stops the replay
// with a message naming the pass, what the journal has and what the game did.
// Sound calls go to a transcript, and in real time also to a real device.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/journal/journal_format.h"
#include "platform/journal/transcript.h"
#include "platform/platform.h"

namespace journal {

struct ReplaySettings {
  std::string folder;  // the sound pack's folder (the game's ExecutableFolder)
  // Real time: ticks are answered at the recorded pace and sound calls also
  // go to this device (the real one); without it the replay runs flat out.
  bool realTime = false;
  std::function<std::unique_ptr<platform::SoundDevice>()> openSound;
  // In real time: sets the player's volume steps the run changed to on the
  // real device (and plays their tick), as the comforts did.
  std::function<void(VolumeSteps steps)> setVolumes;
  // Ends the process (or, in tests, throws). Called once with the replay's
  // status: 0 when the game ended where the recording did, kDivergedStatus
  // at a divergence, kCutShortStatus at the end of a journal cut short.
  std::function<void(int status)> exit;
};

inline constexpr int kBadJournalStatus = 2;
inline constexpr int kDivergedStatus = 3;
// The journal was cut short and played to its last whole pass.
inline constexpr int kCutShortStatus = kIncompleteJournalStatus;

// Reads a journal file whole (see OpenJournal); throws BadJournal when it cannot.
std::vector<uint8_t> ReadJournalFile(const std::string& path);

struct ReplayCore;

class ReplayPlatform : public platform::Platform {
 public:
  // Checks the journal whole and that it was made with the pack in
  // settings.folder; throws BadJournal. The journal is given whole, or read
  // from its file as a stream (twice: checked, then replayed).
  ReplayPlatform(std::vector<uint8_t> journal, ReplaySettings settings);
  ReplayPlatform(const std::string& path, ReplaySettings settings);
  ~ReplayPlatform() override;

  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override;
  std::unique_ptr<platform::InputService> CreateInputService() override;
  int32_t CreateEvent(platform::EventReceiver receiver) override;
  platform::Window& CreateMainWindow(const platform::WindowLayout& layout) override;
  void DoEvents() override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  [[noreturn]] void EndProgram(int status) override;
  uint32_t TickCount() override;
  double SecondsSinceMidnight() override;
  std::string ExecutableFolder() override;
  platform::ScreenReader* ScreenReaderVoice() override;
  // The record as the recorded run read it; a replay keeps nothing.
  std::string ReadRecord() override;
  void WriteRecord(const std::string& text) override;

  const JournalSummary& summary() const;
  const Transcript& transcript() const;
  bool diverged() const;
  const std::string& divergence() const;  // the message; empty when none
  uint64_t passes() const;                // yields replayed so far

 private:
  void Start(ReplaySettings settings);
  std::shared_ptr<ReplayCore> core_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::ScreenReader> screenReader_;
};

}  // namespace journal
