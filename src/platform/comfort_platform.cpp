// The comforts' platform: wrapped sound buffers that take the player's volume
// on top of the game's and can be held at a pause, a wrapped mouse whose queue
// also carries the items the arrow keys and Space make, and the yield that
// reads those keys and holds the game while paused.
#include "platform/comfort_platform.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/error.h"
#include "platform/wake_plan.h"

namespace platform {

// ---- sound ----

class ComfortBuffer : public SoundBuffer {
 public:
  ComfortBuffer(ComfortPlatform& owner, std::unique_ptr<SoundBuffer> inner, bool music)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)), music_(music) {
    owner_.Register(this);
    if (owner_.Scaled(0, music_) != 0) inner_->SetVolume(owner_.Scaled(0, music_));
  }
  ~ComfortBuffer() override {
    if (*alive_) owner_.Unregister(this);
  }

  void Play(int32_t flags) override { inner_->Play(flags); }
  void Stop() override { inner_->Stop(); }
  void SetCurrentPosition(int32_t position) override { inner_->SetCurrentPosition(position); }
  void SetVolume(int32_t hundredthsDb) override {
    inner_->SetVolume(*alive_ ? owner_.Scaled(hundredthsDb, music_) : hundredthsDb);
    volume_ = hundredthsDb;
  }
  int32_t GetVolume() override { return volume_; }
  int32_t GetStatus() override { return inner_->GetStatus(); }
  Sound3DControl& Get3DControl() override { return inner_->Get3DControl(); }

  void Reapply() { inner_->SetVolume(owner_.Scaled(volume_, music_)); }
  SoundBuffer& inner() { return *inner_; }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<SoundBuffer> inner_;
  bool music_;
  int32_t volume_ = 0;  // as the game set it
};

namespace {

// The music is whatever the pack keeps in its music folder.
bool IsMusic(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash < 5) return false;
  std::string folder = path.substr(slash - 5, 5);
  for (char& c : folder) c = char(std::tolower(static_cast<unsigned char>(c)));
  return folder == "music" && (slash == 5 || path[slash - 6] == '/');
}

class ComfortSoundDevice : public SoundDevice {
 public:
  ComfortSoundDevice(ComfortPlatform& owner, std::unique_ptr<SoundDevice> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {
    owner_.SetSoundDevice(inner_.get());
  }
  ~ComfortSoundDevice() override {
    if (*alive_) owner_.ForgetSoundDevice(inner_.get());
  }

  void SetCooperativeLevel(WindowHandle window, int32_t level) override {
    inner_->SetCooperativeLevel(window, level);
  }
  void SetSpeakerConfig(int32_t config) override { inner_->SetSpeakerConfig(config); }
  std::unique_ptr<PrimaryBuffer> CreatePrimaryBuffer(const BufferDescription& desc) override {
    return inner_->CreatePrimaryBuffer(desc);
  }
  std::unique_ptr<SoundBuffer> CreateSoundBufferFromFile(const std::string& path,
                                                         const BufferDescription& desc) override {
    if (!*alive_) return inner_->CreateSoundBufferFromFile(path, desc);
    return std::make_unique<ComfortBuffer>(owner_, inner_->CreateSoundBufferFromFile(path, desc),
                                           IsMusic(path));
  }
  DeviceCaps GetCaps() override { return inner_->GetCaps(); }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<SoundDevice> inner_;
};

}  // namespace

// ---- input ----

class ComfortMouse : public InputDevice {
 public:
  ComfortMouse(ComfortPlatform& owner, std::unique_ptr<InputDevice> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {
    owner_.SetMouse(this);
  }
  ~ComfortMouse() override {
    if (*alive_) owner_.ForgetMouse(this);
  }

  void SetCommonDataFormat(int32_t format) override { inner_->SetCommonDataFormat(format); }
  void SetCooperativeLevel(WindowHandle window, int32_t flags) override {
    inner_->SetCooperativeLevel(window, flags);
  }
  void SetBufferSize(int32_t items) override {
    inner_->SetBufferSize(items);
    capacity_ = size_t(std::max(items, 1));
  }
  void SetEventNotification(int32_t eventHandle) override {
    inner_->SetEventNotification(eventHandle);
    event_ = eventHandle;
  }
  void Acquire() override { inner_->Acquire(); }
  void GetDeviceStateKeyboard(KeyboardState& state) override { inner_->GetDeviceStateKeyboard(state); }

  // The device's own items first, then the keys' items, oldest first.
  int32_t GetDeviceData(MouseItem* items, int32_t capacity) override {
    int32_t n = inner_->GetDeviceData(items, capacity);
    while (n < capacity && !injected_.empty()) {
      items[n++] = injected_.front();
      injected_.pop_front();
    }
    return n;
  }

  // Queues an item as the device would; a full queue adds a movement to its
  // newest movement, so no count is lost.
  void Inject(const MouseItem& item) {
    if (injected_.size() >= capacity_ && item.offset == kMouseOffsetX) {
      for (auto it = injected_.rbegin(); it != injected_.rend(); ++it)
        if (it->offset == kMouseOffsetX) {
          it->data = uint32_t(int32_t(it->data) + int32_t(item.data));
          return;
        }
    }
    injected_.push_back(item);
  }
  bool HasInjected() const { return !injected_.empty(); }
  int32_t event() const { return event_; }

  // While paused the game reads nothing: what arrives is thrown away.
  void Discard() {
    injected_.clear();
    MouseItem scratch[16];
    try {
      while (inner_->GetDeviceData(scratch, 16) > 0) {
      }
    } catch (const Error&) {
    }
  }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<InputDevice> inner_;
  std::deque<MouseItem> injected_;
  size_t capacity_ = 10;
  int32_t event_ = 0;
};

namespace {

class ComfortInputService : public InputService {
 public:
  ComfortInputService(ComfortPlatform& owner, std::unique_ptr<InputService> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {}
  std::unique_ptr<InputDevice> CreateDevice(const std::string& name) override {
    std::unique_ptr<InputDevice> device = inner_->CreateDevice(name);
    if (name == "guid_SysMouse" && *alive_) return std::make_unique<ComfortMouse>(owner_, std::move(device));
    return device;
  }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<InputService> inner_;
};

}  // namespace

// ---- the platform ----

ComfortPlatform::ComfortPlatform(Platform& inner, ComfortSettings settings)
    : inner_(inner), settings_(std::move(settings)), masterStep_(settings_.masterStep),
      musicStep_(settings_.musicStep) {}

ComfortPlatform::~ComfortPlatform() {
  *alive = false;
  tick_.reset();
  voice_.reset();
}

std::unique_ptr<SoundDevice> ComfortPlatform::CreateSoundDevice() {
  std::unique_ptr<SoundDevice> inner =
      settings_.openSoundDevice ? settings_.openSoundDevice() : inner_.CreateSoundDevice();
  return std::make_unique<ComfortSoundDevice>(*this, std::move(inner));
}

void ComfortPlatform::ForgetSoundDevice(SoundDevice* device) {
  if (device_ != device) return;
  tick_.reset();
  device_ = nullptr;
}

std::unique_ptr<InputService> ComfortPlatform::CreateInputService() {
  return std::make_unique<ComfortInputService>(*this, inner_.CreateInputService());
}

int32_t ComfortPlatform::CreateEvent(EventReceiver receiver) {
  auto held = std::make_shared<int32_t>(0);
  const int32_t handle = inner_.CreateEvent([this, held](int32_t id) {
    if (paused_ || holding_) {
      if (mouse_) mouse_->Discard();
      return;
    }
    auto it = receivers_.find(*held);
    if (it != receivers_.end()) {
      EventReceiver copy = it->second;  // the handler may register anew
      copy(id);
    }
  });
  *held = handle;
  receivers_[handle] = std::move(receiver);
  return handle;
}

uint32_t ComfortPlatform::TickCount() { return inner_.TickCount() - frozenMs_; }

std::string ComfortPlatform::ExecutableFolder() {
  return settings_.packFolder.empty() ? inner_.ExecutableFolder() : settings_.packFolder;
}

int32_t ComfortPlatform::Scaled(int32_t gameVolume, bool music) const {
  if (masterStep_ >= kSilentVolumeStep || (music && musicStep_ >= kSilentVolumeStep))
    return kSilentHundredths;
  int32_t v = gameVolume - masterStep_ * kVolumeStepHundredths;
  if (music) v -= musicStep_ * kVolumeStepHundredths;
  return std::max(v, kSilentHundredths);
}

bool ComfortPlatform::ReadKeys() {
  std::copy(std::begin(keys_), std::end(keys_), std::begin(previous_));
  try {
    if (!keyboard_) {
      keyService_ = inner_.CreateInputService();
      keyboard_ = keyService_->CreateDevice("GUID_SysKeyboard");
      keyboard_->SetCommonDataFormat(kFormatKeyboard);
      keyboard_->SetCooperativeLevel(0, kCoopNonExclusive | kCoopBackground);
      keyboard_->Acquire();
    }
    keyboard_->GetDeviceStateKeyboard(keys_);
    return true;
  } catch (const Error&) {
    keyboard_.reset();  // made again at the next yield
    std::fill(std::begin(keys_), std::end(keys_), 0);
    return false;
  }
}

void ComfortPlatform::DoEvents() {
  // A held arrow turns a little on every yield: no long sleeps meanwhile.
  if (turning_) TakeSleepAllowance();
  inner_.DoEvents();
  ReadKeys();
  if (Pressed(kKeyP)) Pause();
  if (mouse_) {
    Turn();
    if (Pressed(kKeySpace)) mouse_->Inject({kMouseOffsetButton0, kMouseButtonDown});
    if (Released(kKeySpace)) mouse_->Inject({kMouseOffsetButton0, 0});
  }
  if (Pressed(kKeyMinus)) StepVolume(masterStep_, +1, false);
  if (Pressed(kKeyEquals)) StepVolume(masterStep_, -1, false);
  if (Pressed(kKeyPageDown)) StepVolume(musicStep_, +1, true);
  if (Pressed(kKeyPageUp)) StepVolume(musicStep_, -1, true);
  SignalMouse();
}

// Held arrows become movement items at the rate they stand for; the part of
// a count not yet sent is carried to the next yield.
void ComfortPlatform::Turn() {
  const int direction = (Down(kKeyRight) ? 1 : 0) - (Down(kKeyLeft) ? 1 : 0);
  const uint32_t now = inner_.TickCount();
  if (direction == 0) {
    turning_ = false;
    turnCarry_ = 0.0;
    return;
  }
  if (!turning_) {  // the turn starts now; the next yield sends its first counts
    turning_ = true;
    lastTurnTick_ = now;
    return;
  }
  const uint32_t elapsed = std::min<uint32_t>(now - lastTurnTick_, 250);
  lastTurnTick_ = now;
  const bool fine = Down(kKeyLeftShift) || Down(kKeyRightShift);
  const double rate = fine ? kFineTurnDegreesPerSecond : kArrowTurnDegreesPerSecond;
  turnCarry_ += direction * rate * elapsed / 1000.0 / kDegreesPerCount;
  const double whole = std::trunc(turnCarry_);
  if (whole == 0.0) return;
  turnCarry_ -= whole;
  mouse_->Inject({kMouseOffsetX, uint32_t(int32_t(whole))});
}

void ComfortPlatform::SignalMouse() {
  if (!mouse_ || !mouse_->HasInjected()) return;
  auto it = receivers_.find(mouse_->event());
  if (it == receivers_.end()) return;
  EventReceiver copy = it->second;
  copy(mouse_->event());
}

// Holds the game inside this yield: its clock stops, what played is paused
// where it was, and only P, Escape or closing the window (which the inner
// yield handles) end the pause.
void ComfortPlatform::Pause() {
  const uint32_t pausedAt = inner_.TickCount();
  std::vector<std::pair<ComfortBuffer*, int32_t>> held;
  for (ComfortBuffer* buffer : buffers_) {
    try {
      const int32_t status = buffer->inner().GetStatus();
      if (!(status & kStatusPlaying)) continue;
      buffer->inner().Stop();
      held.emplace_back(buffer, (status & kStatusLooping) ? kPlayLooping : kPlayOnce);
    } catch (const Error&) {
      // a lost device: the game's own next status read tells the player
    }
  }
  paused_ = true;
  struct Resume {
    ComfortPlatform& p;
    uint32_t pausedAt;
    ~Resume() {
      p.paused_ = false;
      p.frozenMs_ += p.inner_.TickCount() - pausedAt;
      p.turning_ = false;
      if (p.mouse_) p.mouse_->Discard();
    }
  } resume{*this, pausedAt};
  for (;;) {
    inner_.DoEvents();
    if (!ReadKeys()) continue;
    if (Pressed(kKeyP) || Down(kKeyEscape)) break;
  }
  for (auto& [buffer, flags] : held) {
    if (!buffers_.count(buffer)) continue;
    try {
      buffer->inner().Play(flags);
    } catch (const Error&) {
    }
  }
}

void ComfortPlatform::StepVolume(int& step, int change, bool music) {
  step = std::clamp(step + change, 0, kSilentVolumeStep);
  Reapply();
  PlayTick(music);
}

void ComfortPlatform::SetVolumeSteps(int master, int music) {
  if (master != masterStep_) StepVolume(masterStep_, master - masterStep_, false);
  if (music != musicStep_) StepVolume(musicStep_, music - musicStep_, true);
}

void ComfortPlatform::Reapply() {
  for (ComfortBuffer* buffer : buffers_) {
    try {
      buffer->Reapply();
    } catch (const Error&) {
    }
  }
}

// The box as before, with its text spoken. OK ends the voice with the box;
// a box that could not be shown (it came back at once) leaves the voice to
// finish before the next message or the end of the program.
void ComfortPlatform::MessageBox(const std::string& caption, const std::string& text) {
  FinishVoice();
  voice_ = Speak(text);
  const auto shown = std::chrono::steady_clock::now();
  inner_.MessageBox(caption, text);
  if (std::chrono::steady_clock::now() - shown >= std::chrono::milliseconds(kBoxReadMs)) voice_.reset();
}

ScreenReader* ComfortPlatform::ScreenReaderVoice() {
  return settings_.screenReader ? settings_.screenReader.get() : inner_.ScreenReaderVoice();
}

void ComfortPlatform::EndProgram(int status) {
  FinishVoice();
  inner_.EndProgram(status);
  std::abort();  // not reached: the inner platform's EndProgram does not return
}

// Waits, yielding to the window (closing it still ends the program), until
// the voice has spoken; Return, Escape or Space cut it short as OK would.
void ComfortPlatform::FinishVoice() {
  if (!voice_) return;
  holding_ = true;
  struct Release {
    ComfortPlatform& p;
    ~Release() {
      p.holding_ = false;
      p.voice_.reset();
    }
  } release{*this};
  const uint32_t start = inner_.TickCount();
  try {
    while ((voice_->GetStatus() & kStatusPlaying) && inner_.TickCount() - start < kLongestMessageMs) {
      inner_.DoEvents();
      ReadKeys();
      if (Pressed(kKeyReturn) || Pressed(kKeyEscape) || Pressed(kKeySpace)) break;
    }
  } catch (const Error&) {
    // a lost device ends the voice
  }
}

// The text as a voice reads it: line breaks become pauses.
std::unique_ptr<SoundBuffer> ComfortPlatform::Speak(const std::string& text) {
  std::string words;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!words.empty() && words.back() != ' ') words += ". ";
    } else {
      words += c;
    }
  }
  if (settings_.speakThroughService && settings_.speakThroughService(words)) return nullptr;
  if (!device_ || !settings_.writeSpeechFile) return nullptr;
  std::string path;
  try {
    path = settings_.writeSpeechFile(words);
    std::unique_ptr<SoundBuffer> voice =
        device_->CreateSoundBufferFromFile(path, {kBufCtrlVolume | kBufStatic, 0, ""});
    std::remove(path.c_str());
    voice->SetVolume(Scaled(0, false));
    voice->Play(kPlayOnce);
    return voice;
  } catch (const Error& e) {
    if (!path.empty()) std::remove(path.c_str());
    // The box and the line on stderr still carry the message.
    std::fprintf(stderr, "quillmarsh: the message cannot be spoken: %s\n", e.description().c_str());
    return nullptr;
  }
}

// A short tick at the level just chosen, so the player hears the step.
void ComfortPlatform::PlayTick(bool music) {
  if (!device_ || !settings_.tickFile) return;
  try {
    if (!tick_) tick_ = device_->CreateSoundBufferFromFile(settings_.tickFile(), {kBufCtrlVolume, 0, ""});
    tick_->Stop();
    tick_->SetCurrentPosition(0);
    tick_->SetVolume(Scaled(0, music));
    tick_->Play(kPlayOnce);
  } catch (const Error& e) {
    std::fprintf(stderr, "quillmarsh: the volume tick cannot play: %s\n", e.description().c_str());
    settings_.tickFile = nullptr;  // said once
  }
}

}  // namespace platform
