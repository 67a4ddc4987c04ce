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

class RecordingPlatform : public platform::Platform {
 public:
  // Opens `path` for writing; throws BadJournal when it cannot. `inner` must
  // outlive this platform. `volumes` reads the player's volume steps, which
  // the comforts below change (none: they never change).
  RecordingPlatform(platform::Platform& inner, const std::string& path, const std::string& gameVersion,
                    std::function<VolumeSteps()> volumes = nullptr);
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

  // Ends the journal as if the platform had ended the program in the yield
  // now running (the window closed, a stop signal, a test's deadline).
  void EndDuringYield(int status);
  // Bytes written so far (with the pass still open not counted).
  uint64_t BytesWritten() const;
  uint64_t Passes() const;

 private:
  platform::Platform& inner_;
  std::shared_ptr<RecorderCore> core_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::ScreenReader> screenReader_;
};

}  // namespace journal
