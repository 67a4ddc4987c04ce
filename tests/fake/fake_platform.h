// The fake platform: a virtual clock that the yield advances, a script of key
// and mouse events at virtual times, every sound call recorded, buffers that
// play for their file's real duration in virtual time, message boxes recorded
// and the end of the program turned into an exception a test can catch.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/platform.h"

namespace fake {

// Thrown by the fake platform's EndProgram so a test can see the program end.
// Deliberately not a std::exception: no game trap may swallow it.
struct ProgramEnded {
  int status;
};

// Thrown by DoEvents when the clock passes the test's deadline. Not a
// std::exception, so it passes every game trap and the dispatcher.
struct TimeUp {};

// One recorded sound-service call. `buffer` is the buffer's id (0 for the
// device and the listener), `file` its path relative to the pack folder.
struct SoundCall {
  uint32_t tick = 0;
  int buffer = 0;
  std::string file;
  std::string op;  // create, play, stop, rewind, volume, position, mindistance, release,
                   // listener.position, listener.orientation, listener.velocity,
                   // coop, speaker, primary, caps
  std::vector<double> values;
};

class FakePlatform;

class FakeBuffer : public platform::SoundBuffer, public platform::Sound3DControl {
 public:
  FakeBuffer(FakePlatform& owner, int id, std::string file, platform::BufferDescription desc,
             uint32_t durationMs, int channels);
  ~FakeBuffer() override;

  void Play(int32_t flags) override;
  void Stop() override;
  void SetCurrentPosition(int32_t position) override;
  void SetVolume(int32_t hundredthsDb) override;
  int32_t GetVolume() override;
  int32_t GetStatus() override;
  platform::Sound3DControl& Get3DControl() override;
  void SetPosition(float x, float y, float z) override;
  void SetMinDistance(float distance) override;

  int id;
  std::string file;
  platform::BufferDescription desc;
  uint32_t durationMs;
  int channels;
  bool playing = false;
  bool looping = false;
  uint32_t startedAt = 0;
  int32_t volume = 0;
  float x = 0, y = 0, z = 0;
  float minDistance = 0;
  bool lost = false;  // a test can make the buffer report status 0
  int32_t statusError = 0;  // non-zero: status reads throw it (a disconnected device)

 private:
  FakePlatform& owner_;
  std::shared_ptr<bool> ownerAlive_;  // buffers kept in the game's globals outlive the platform
};

struct FakeControl {
  std::string text;
  int left = 0, top = 0;
  bool visible = true;
  int zOrder = 0;  // larger is further in front
};

class FakeWindow : public platform::Window {
 public:
  explicit FakeWindow(const platform::WindowLayout& layout);
  platform::WindowHandle Handle() override { return 0x51; }
  void Show() override { shown = true; }
  void SetOuterSize(int w, int h) override { outerWidth = w, outerHeight = h; }
  void SetText(platform::ControlId id, std::string_view text) override;
  void SetLeft(platform::ControlId id, int twips) override { controls.at(id).left = twips; }
  void SetTop(platform::ControlId id, int twips) override { controls.at(id).top = twips; }
  void BringToFront(platform::ControlId id) override { controls.at(id).zOrder = ++zCounter; }
  void SetVisible(platform::ControlId id, bool v) override { controls.at(id).visible = v; }

  platform::WindowLayout layout;
  std::vector<FakeControl> controls;
  bool shown = false;
  int outerWidth = 0, outerHeight = 0;
  int zCounter = 0;
  uint64_t textWrites = 0;
};

// The player's screen reader, on the virtual clock: a line takes msPerChar
// for each of its characters, and every line and stop is kept with its tick.
class FakeScreenReader : public platform::ScreenReader {
 public:
  explicit FakeScreenReader(FakePlatform& owner) : owner_(owner) {}
  void Say(const std::string& text) override;
  bool Speaking() override;
  void Stop() override;

  struct Line {
    uint32_t tick;
    std::string text;  // "<stop>" for a stop
  };
  std::vector<Line> lines;
  uint32_t msPerChar = 50;

 private:
  FakePlatform& owner_;
  uint32_t endsAt_ = 0;
};

class FakePlatform : public platform::Platform {
 public:
  explicit FakePlatform(std::string packFolder);
  ~FakePlatform() override;

  // False once the platform is gone: buffers still held by the game's
  // globals (released at exit or by the next test) then touch nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // ---- platform::Platform ----
  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override;
  std::unique_ptr<platform::InputService> CreateInputService() override;
  int32_t CreateEvent(platform::EventReceiver receiver) override;
  platform::Window& CreateMainWindow(const platform::WindowLayout& layout) override;
  void DoEvents() override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  [[noreturn]] void EndProgram(int status) override;
  uint32_t TickCount() override { return now; }
  double SecondsSinceMidnight() override { return 36000.0 + now / 1000.0; }
  std::string ExecutableFolder() override { return executableFolder.empty() ? folder : executableFolder; }
  // Where the executable "lies" when not beside the pack (an installed game).
  std::string executableFolder;
  platform::ScreenReader* ScreenReaderVoice() override { return useScreenReader ? &screenReader : nullptr; }
  // The player chose the screen reader (off: the recordings speak).
  bool useScreenReader = false;
  FakeScreenReader screenReader{*this};
  // The best game's record as a real platform keeps it between runs.
  std::string ReadRecord() override {
    ++recordReads;
    return record;
  }
  void WriteRecord(const std::string& text) override {
    ++recordWrites;
    record = text;
  }
  std::string record;
  int recordReads = 0, recordWrites = 0;
  // The pads plugged in (a test sets it, at a yield say), and the rumbles asked for.
  bool ReadGamepad(platform::GamepadState& state) override {
    state = pad;
    return pad.connected;
  }
  void Rumble(uint16_t strength, uint32_t ms) override { rumbles.push_back({now, strength, ms}); }
  platform::GamepadState pad;
  struct RumbleCall {
    uint32_t tick;
    uint16_t strength;
    uint32_t ms;
  };
  std::vector<RumbleCall> rumbles;

  // ---- the virtual clock ----
  uint32_t now = 1000;          // starts away from 0 so "tick 0" timers are visible
  uint32_t msPerYield = 1;      // how far each yield moves the clock
  // A yield handed a wake plan moves the clock as far as the plan lets a
  // real yield sleep (stopping at the next scripted input), never less than
  // msPerYield, unless onYield is set. Off unless QUILLMARSH_FAKE_SLEEPS_BY_PLAN
  // is set, so the gameplay suites run once on each rhythm.
  bool sleepsByPlan = false;
  int32_t lastAllowance = -1;  // the last yield's sleep allowance, -1 for none
  uint64_t plannedYields = 0;  // yields handed an allowance
  std::optional<uint32_t> deadline;  // DoEvents throws TimeUp once now passes it
  uint64_t yields = 0;
  std::function<void(FakePlatform&)> onYield;  // runs at every yield, after the clock moves

  // ---- scripted input, delivered by the first yield at or after `at` ----
  void KeyDownAt(uint32_t at, int code);
  void KeyUpAt(uint32_t at, int code);
  void KeyPressAt(uint32_t at, int code, uint32_t holdMs = 50);
  void MouseItemAt(uint32_t at, uint32_t offset, uint32_t data);
  void MouseMoveAt(uint32_t at, int32_t counts) { MouseItemAt(at, 0, uint32_t(counts)); }
  void ClickAt(uint32_t at);  // press and, 20 ms later, release
  std::set<int> keysDown;

  // ---- failure injection ----
  bool noSoundDevice = false;
  bool soundDeviceLost = false;  // every buffer's Play and status read then throw, like a lost device
  std::deque<int32_t> keyboardErrors;  // thrown by the next keyboard reads, in order
  std::deque<int32_t> mouseErrors;     // thrown by the next mouse reads, in order
  bool mouseAcquireFails = false;
  uint32_t hardware3DBuffers = 0;

  // ---- what the game did ----
  std::vector<SoundCall> calls;
  std::vector<std::pair<std::string, std::string>> messageBoxes;  // caption, text
  std::optional<int> endStatus;
  std::unique_ptr<FakeWindow> window;
  float listenerPos[3] = {0, 0, 0};
  float listenerFront[3] = {0, 0, 0}, listenerTop[3] = {0, 0, 0};
  float listenerVelocity[3] = {0, 0, 0};
  std::map<int, FakeBuffer*> liveBuffers;  // id -> buffer still alive
  std::vector<std::string> inputLog;       // device calls: "create GUID_SysKeyboard", "acquire mouse", ...
  uint64_t mouseItemsDropped = 0;

  // ---- queries ----
  // Files started with Play, in order (one-shots and table sounds alike).
  std::vector<std::string> PlayedFiles() const;
  // Calls with this op, optionally only those on buffers of this file.
  std::vector<SoundCall> CallsOf(const std::string& op, const std::string& file = "") const;
  // The newest live buffer made from this file, or nullptr.
  FakeBuffer* BufferOf(const std::string& file) const;
  const FakeControl& Control(platform::ControlId id) const { return window->controls.at(id); }

  // Called by the fake devices.
  void Record(int buffer, const std::string& file, const std::string& op,
              std::vector<double> values = {});
  int NextBufferId() { return ++lastBufferId_; }
  std::string RelativeName(const std::string& path) const;

  // Input plumbing for the fake devices.
  struct MouseDeviceState {
    bool acquired = false;
    int32_t event = 0;
    size_t capacity = 0;
    std::deque<platform::MouseItem> queue;
  };
  MouseDeviceState* mouse = nullptr;  // the newest mouse device
  std::map<int32_t, platform::EventReceiver> receivers;

 private:
  struct Scripted {
    uint32_t at;
    enum Kind { KeyDown, KeyUp, Mouse } kind;
    int code;
    platform::MouseItem item;
  };
  std::multimap<uint32_t, Scripted> script_;
  std::string folder;
  int lastBufferId_ = 0;
  int32_t lastEvent_ = 0;
  uint32_t mouseSequence_ = 0;
};

}  // namespace fake
