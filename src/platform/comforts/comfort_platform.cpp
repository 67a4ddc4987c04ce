// The comforts' platform itself: it wraps the game's sound device and input
// service, passes the rest on, and in its yield reads the keys the comforts
// answer (turning, Space, pause, the volume keys) before the game does.
#include "platform/comfort_platform.h"

#include <algorithm>
#include <cctype>

#include "platform/comforts/comfort_devices.h"
#include "platform/error.h"
#include "platform/wake_plan.h"

namespace platform {
namespace {

// The music is whatever the pack keeps in its music folder.
bool IsMusic(const std::string& path) {
  // Only the folder directly above the file counts, in any letter case. For "sounds/Music/a.wav"
  // the last slash is at 12, the five characters from 7 give "music", and index 6 is a slash, so
  // it is music. "mymusic/a.wav" fails because a 'y' stands before the match.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash < 5) return false;
  std::string folder = path.substr(slash - 5, 5);
  for (char& c : folder) c = char(std::tolower(static_cast<unsigned char>(c)));
  return folder == "music" && (slash == 5 || path[slash - 6] == '/');
}

// Hands the game wrapped buffers but gives the platform the bare inner device, so the tick and
// spoken messages made on it stay out of the set of buffers that a pause holds.
class ComfortSoundDevice : public SoundDevice {
 public:
  ComfortSoundDevice(ComfortPlatform& owner, std::unique_ptr<SoundDevice> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {
    owner_.SetSoundDevice(inner_.get());
  }
  ~ComfortSoundDevice() override {
    // Runs before inner_ is destroyed, so the platform can release its tick while the device that
    // made it still exists.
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
  // A share of the flag itself: owner_ may dangle once the platform is gone, so the flag cannot be
  // read through it.
  std::shared_ptr<bool> alive_;
  std::unique_ptr<SoundDevice> inner_;
};

class ComfortInputService : public InputService {
 public:
  ComfortInputService(ComfortPlatform& owner, std::unique_ptr<InputService> inner)
      : owner_(owner), alive_(owner.alive), inner_(std::move(inner)) {}
  std::unique_ptr<InputDevice> CreateDevice(const std::string& name) override {
    std::unique_ptr<InputDevice> device = inner_->CreateDevice(name);
    if (name == "guid_SysMouse" && *alive_) return std::make_unique<ComfortMouse>(owner_, std::move(device));
    // The platform's own keyboard comes from the inner service and skips this wrapper; ReadKeys
    // lays the pad keys over it itself.
    if (name == "GUID_SysKeyboard" && *alive_) return WithPadKeys(owner_, std::move(device));
    return device;
  }

 private:
  ComfortPlatform& owner_;
  std::shared_ptr<bool> alive_;
  std::unique_ptr<InputService> inner_;
};

}  // namespace

// The steps are read from settings_, not from the moved-from parameter, which relies on settings_
// being declared before them.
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
  // A newer device may already have taken the place; the end of an older one must not clear it.
  if (device_ != device) return;
  tick_.reset();
  device_ = nullptr;
}

std::unique_ptr<InputService> ComfortPlatform::CreateInputService() {
  return std::make_unique<ComfortInputService>(*this, inner_.CreateInputService());
}

int32_t ComfortPlatform::CreateEvent(EventReceiver receiver) {
  // The handle is known only after CreateEvent returns, so the callback reads it from a shared box
  // filled in afterwards.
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

// After a 5000 ms pause, an inner count of 20000 reads as 15000, so the game sees no jump.
uint32_t ComfortPlatform::TickCount() { return inner_.TickCount() - frozenMs_; }

std::string ComfortPlatform::ExecutableFolder() {
  return settings_.packFolder.empty() ? inner_.ExecutableFolder() : settings_.packFolder;
}

bool ComfortPlatform::ReadKeys() {
  // Pressed and Released compare these two snapshots, so each further call moves the edge on: a
  // key still held at the next read no longer counts as pressed.
  std::copy(std::begin(keys_), std::end(keys_), std::begin(previous_));
  ReadPad();
  try {
    if (!keyboard_) {
      keyService_ = inner_.CreateInputService();
      keyboard_ = keyService_->CreateDevice("GUID_SysKeyboard");
      keyboard_->SetCommonDataFormat(kFormatKeyboard);
      keyboard_->SetCooperativeLevel(0, kCoopNonExclusive | kCoopBackground);
      keyboard_->Acquire();
    }
    keyboard_->GetDeviceStateKeyboard(keys_);
    for (int key = 0; key < 256; ++key) keys_[key] |= padKeys_[key];
    return true;
  } catch (const Error&) {
    keyboard_.reset();  // made again at the next yield
    // With every key up, a key held until now counts as released, so a held Space still sends its
    // button-up item.
    std::fill(std::begin(keys_), std::end(keys_), 0);
    return false;
  }
}

void ComfortPlatform::DoEvents() {
  // A held arrow turns a little on every yield: no long sleeps meanwhile.
  if (turning_) TakeSleepAllowance();
  inner_.DoEvents();
  ReadKeys();
  // Comes before the items are made, because the end of a pause empties the mouse queue.
  if (Pressed(kKeyP)) Pause();
  if (mouse_) {
    Turn();
    if (Pressed(kKeySpace)) mouse_->Inject({kMouseOffsetButton0, kMouseButtonDown});
    if (Released(kKeySpace)) mouse_->Inject({kMouseOffsetButton0, 0});
  }
  // Steps count downwards from full volume, so minus adds one: step 2 lowers each buffer by 600
  // hundredths, or 6 dB.
  if (Pressed(kKeyMinus)) StepVolume(masterStep_, +1, false);
  if (Pressed(kKeyEquals)) StepVolume(masterStep_, -1, false);
  if (Pressed(kKeyPageDown)) StepVolume(musicStep_, +1, true);
  if (Pressed(kKeyPageUp)) StepVolume(musicStep_, -1, true);
  // Last, so one signal covers both the turn and Space; items the game leaves queued are signalled
  // again at the next yield.
  SignalMouse();
}

void ComfortPlatform::SignalMouse() {
  if (!mouse_ || !mouse_->HasInjected()) return;
  auto it = receivers_.find(mouse_->event());
  if (it == receivers_.end()) return;
  EventReceiver copy = it->second;
  copy(mouse_->event());
}

ScreenReader* ComfortPlatform::ScreenReaderVoice() {
  return settings_.screenReader ? settings_.screenReader.get() : inner_.ScreenReaderVoice();
}

}  // namespace platform
