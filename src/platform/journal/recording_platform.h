// The recording platform: sits directly under the game, passes every call to
// the platform below and writes what each call gave the game (ticks, key
// snapshots, mouse items, statuses, failures) to a journal file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/journal/journal_format.h"
#include "platform/platform.h"

namespace journal {

struct RecorderCore;

// --record names a file that exists and is not a journal.
class NotAJournal : public BadJournal {
 public:
  using BadJournal::BadJournal;
};

class RecordingPlatform : public platform::Platform {
 public:
  // Opens `path` for writing and locks it; throws BadJournal when it cannot
  // (another game holds it, say), NotAJournal for an existing file that is
  // not a journal unless `overwrite`. `inner` must outlive this platform.
  // `volumes` reads the player's volume steps, which the comforts below
  // change (none: they never change).
  RecordingPlatform(platform::Platform& inner, const std::string& path, const std::string& gameVersion,
                    std::function<VolumeSteps()> volumes = nullptr, bool overwrite = false);
  ~RecordingPlatform() override;  // finishes the journal if nothing ended it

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
  std::string ReadRecord() override;
  void WriteRecord(const std::string& text) override;
  // A shake of the pad changes nothing the game reads: passed on, not journaled.
  void Rumble(uint16_t strength, uint32_t ms) override { inner_.Rumble(strength, ms); }

  // Ends the journal as if the platform had ended the program in the yield
  // now running (the window closed, a stop signal, a test's deadline).
  void EndDuringYield(int status);
  // Bytes written so far (with the pass still open not counted).
  uint64_t BytesWritten() const;
  uint64_t Passes() const;
  // A write failed (told on stderr at once): the journal is incomplete.
  bool Failed() const;
  // `status`, or kIncompleteJournalStatus in place of 0 after a failed write.
  int ExitStatus(int status) const;

 private:
  platform::Platform& inner_;
  std::shared_ptr<RecorderCore> core_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::ScreenReader> screenReader_;
};

}  // namespace journal
