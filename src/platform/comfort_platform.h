// The player's comforts, as a platform laid over the real one: arrow-key
// turning and Space fed to the game as mouse items, master and music volume
// on top of every volume the game sets, pause (clock frozen, sounds held),
// another sound pack's folder, the chosen output device and message boxes
// read aloud. The game sees only the platform interface, so none of it
// changes a game rule. Each comfort has its file in platform/comforts/.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/key_codes.h"
#include "platform/platform.h"

namespace platform {

// Turning rates of the arrow keys, degrees a second; a mouse count is 0.25°.
inline constexpr double kArrowTurnDegreesPerSecond = 120.0;
inline constexpr double kFineTurnDegreesPerSecond = 30.0;
inline constexpr double kDegreesPerCount = 0.25;

inline constexpr int32_t kVolumeStepHundredths = 300;  // 3 dB
inline constexpr int kSilentVolumeStep = 16;           // one step below -45 dB
inline constexpr int32_t kSilentHundredths = -10000;

// A box that came back sooner than this was never read: the voice is then
// the message, and is spoken to its end (at most kLongestMessageMs).
inline constexpr int kBoxReadMs = 150;
inline constexpr uint32_t kLongestMessageMs = 60000;

struct ComfortSettings {
  // Opens the sound device (the chosen output); empty: the inner platform's.
  std::function<std::unique_ptr<SoundDevice>()> openSoundDevice;
  std::string packFolder;  // empty: the inner platform's folder
  int masterStep = 0;      // 3 dB steps below full, up to kSilentVolumeStep
  int musicStep = 0;
  // The file of the tick a volume step plays; empty or failing: no tick.
  std::function<std::string()> tickFile;
  // A message box's text spoken: through the desktop's speech service (false
  // when none answers), else from a speech file (removed after loading) on
  // the game's sound device, when that is open. Either may be empty.
  std::function<bool(const std::string&)> speakThroughService;
  // Ends what the speech service still says of the latest message: OK on a
  // box the player has read ends its voice, whoever speaks it.
  std::function<void()> stopServiceSpeech;
  std::function<std::string(const std::string&)> writeSpeechFile;
  bool rumble = true;  // the game's rumbles reach the pads (--rumble off: not)
  // The player's screen reader for the game's spoken lines (--speech
  // screen-reader); empty: the pack's recordings speak.
  std::shared_ptr<ScreenReader> screenReader;
};

class ComfortBuffer;
class ComfortMouse;

class ComfortPlatform : public Platform {
 public:
  ComfortPlatform(Platform& inner, ComfortSettings settings);
  ~ComfortPlatform() override;
  ComfortPlatform(const ComfortPlatform&) = delete;
  ComfortPlatform& operator=(const ComfortPlatform&) = delete;

  std::unique_ptr<SoundDevice> CreateSoundDevice() override;
  std::unique_ptr<InputService> CreateInputService() override;
  int32_t CreateEvent(EventReceiver receiver) override;
  Window& CreateMainWindow(const WindowLayout& layout) override { return inner_.CreateMainWindow(layout); }
  void DoEvents() override;
  // The box as before, its text spoken while it waits for OK.
  void MessageBox(const std::string& caption, const std::string& text) override;
  // A message still being spoken is heard to its end first.
  [[noreturn]] void EndProgram(int status) override;
  uint32_t TickCount() override;
  double SecondsSinceMidnight() override { return inner_.SecondsSinceMidnight(); }
  std::string ExecutableFolder() override;
  ScreenReader* ScreenReaderVoice() override;
  std::string ReadRecord() override { return inner_.ReadRecord(); }
  void WriteRecord(const std::string& text) override { inner_.WriteRecord(text); }
  void Rumble(uint16_t strength, uint32_t ms) override {
    if (settings_.rumble) inner_.Rumble(strength, ms);
  }
  // The keys the pads hold, as of the last yield: bit 7 for down.
  const uint8_t* padKeys() const { return padKeys_; }

  bool paused() const { return paused_; }
  int masterStep() const { return masterStep_; }
  int musicStep() const { return musicStep_; }
  // Sets both steps as the volume keys would have, each change with its
  // tick (a real-time replay hears the recorded run's steps this way).
  void SetVolumeSteps(int master, int music);
  // What a buffer's volume becomes on the device: the game's value, lowered
  // by the master volume and, for music, by the music volume.
  int32_t Scaled(int32_t gameVolume, bool music) const;

  // Called by the wrapped devices.
  void Register(ComfortBuffer* buffer) { buffers_.insert(buffer); }
  void Unregister(ComfortBuffer* buffer) { buffers_.erase(buffer); }
  void SetMouse(ComfortMouse* mouse) { mouse_ = mouse; }
  void ForgetMouse(ComfortMouse* mouse) {
    if (mouse_ == mouse) mouse_ = nullptr;
  }
  void SetSoundDevice(SoundDevice* device) { device_ = device; }
  // False once this platform is gone: objects the game keeps in its globals
  // may outlive it, and then only pass their calls on.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  void ForgetSoundDevice(SoundDevice* device);

 private:
  bool ReadKeys();  // false when the keyboard cannot be read
  void ReadPad();
  bool Down(int key) const { return (keys_[key] & 0x80) != 0; }
  bool Pressed(int key) const { return Down(key) && (previous_[key] & 0x80) == 0; }
  bool Released(int key) const { return !Down(key) && (previous_[key] & 0x80) != 0; }
  void Pause();
  void Turn();
  void StepVolume(int& step, int change, bool music);
  void Reapply();
  void PlayTick(bool music);
  void SignalMouse();
  std::unique_ptr<SoundBuffer> Speak(const std::string& text);
  void FinishVoice();

  Platform& inner_;
  ComfortSettings settings_;
  int masterStep_;
  int musicStep_;

  std::unique_ptr<InputService> keyService_;
  std::unique_ptr<InputDevice> keyboard_;
  uint8_t keys_[256] = {};
  uint8_t previous_[256] = {};
  uint8_t padKeys_[256] = {};  // laid over the keyboard, the comforts' and the game's
  double stickRate_ = 0.0;     // degrees a second the pad's stick turns

  std::set<ComfortBuffer*> buffers_;
  SoundDevice* device_ = nullptr;  // the inner device of the game's newest sound device
  std::unique_ptr<SoundBuffer> tick_;

  ComfortMouse* mouse_ = nullptr;
  std::map<int32_t, EventReceiver> receivers_;

  std::unique_ptr<SoundBuffer> voice_;  // a message spoken with no box to wait on
  bool holding_ = false;                // the game waits for a message to be spoken
  bool serviceSpeaks_ = false;          // the latest message went to the speech service

  bool paused_ = false;
  uint32_t frozenMs_ = 0;  // time spent paused, which the game's clock never saw
  bool turning_ = false;
  uint32_t lastTurnTick_ = 0;
  double turnCarry_ = 0.0;  // counts not yet sent
};

}  // namespace platform
