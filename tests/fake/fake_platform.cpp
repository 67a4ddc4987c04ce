// The fake platform's devices, clock and script.
#include "fake/fake_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/error.h"
#include "platform/wake_plan.h"
#include "platform/wav_file.h"

namespace fake {
namespace {

// Each setter does two things: it overwrites the platform's current listener values and records
// the call under buffer id 0. A test can therefore check where the listener ended up or the order
// in which it moved.
class FakeListener : public platform::Listener {
 public:
  explicit FakeListener(FakePlatform& p) : p_(p) {}
  void SetPosition(float x, float y, float z) override {
    p_.listenerPos[0] = x, p_.listenerPos[1] = y, p_.listenerPos[2] = z;
    p_.Record(0, "", "listener.position", {x, y, z});
  }
  void SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override {
    p_.listenerFront[0] = fx, p_.listenerFront[1] = fy, p_.listenerFront[2] = fz;
    p_.listenerTop[0] = tx, p_.listenerTop[1] = ty, p_.listenerTop[2] = tz;
    p_.Record(0, "", "listener.orientation", {fx, fy, fz, tx, ty, tz});
  }
  void SetVelocity(float x, float y, float z) override {
    p_.listenerVelocity[0] = x, p_.listenerVelocity[1] = y, p_.listenerVelocity[2] = z;
    p_.Record(0, "", "listener.velocity", {x, y, z});
  }

 private:
  FakePlatform& p_;
};

// The listener is a member, so the reference GetListener hands out is valid only as long as this
// primary buffer lives.
class FakePrimary : public platform::PrimaryBuffer {
 public:
  explicit FakePrimary(FakePlatform& p) : listener_(p) {}
  platform::Listener& GetListener() override { return listener_; }

 private:
  FakeListener listener_;
};

class FakeSoundDevice : public platform::SoundDevice {
 public:
  explicit FakeSoundDevice(FakePlatform& p) : p_(p) {}
  void SetCooperativeLevel(platform::WindowHandle w, int32_t level) override {
    p_.Record(0, "", "coop", {double(w), double(level)});
  }
  void SetSpeakerConfig(int32_t config) override { p_.Record(0, "", "speaker", {double(config)}); }
  std::unique_ptr<platform::PrimaryBuffer> CreatePrimaryBuffer(
      const platform::BufferDescription& desc) override {
    p_.Record(0, "", "primary", {double(desc.flags), double(desc.bufferBytes)});
    return std::make_unique<FakePrimary>(p_);
  }
  std::unique_ptr<platform::SoundBuffer> CreateSoundBufferFromFile(
      const std::string& path, const platform::BufferDescription& desc) override {
    // The file is loaded before an id is taken or anything is recorded, so a file that fails to
    // load uses up no id and leaves no "create" call.
    const platform::PcmSound pcm = platform::LoadWavFile(path);  // throws like the real one
    // Rounded up to whole milliseconds, so a sound never ends early on the virtual clock: 0.0305
    // seconds become 31 ms.
    const auto ms = uint32_t(std::ceil(pcm.seconds() * 1000.0));
    const int id = p_.NextBufferId();
    auto buffer =
        std::make_unique<FakeBuffer>(p_, id, p_.RelativeName(path), desc, ms, pcm.channels);
    p_.Record(id, buffer->file, "create",
              {double(desc.flags), double(desc.bufferBytes), double(ms)});
    return buffer;
  }
  platform::DeviceCaps GetCaps() override {
    return platform::DeviceCaps{p_.hardware3DBuffers};
  }

 private:
  FakePlatform& p_;
};

// Keyboard and mouse share this class, and isMouse_ decides which one it is. Scripted keys live in
// the platform's keysDown, while mouse items queue in this device's own mouse_, which the platform
// reaches through its mouse pointer.
class FakeInputDevice : public platform::InputDevice {
 public:
  FakeInputDevice(FakePlatform& p, bool isMouse) : p_(p), alive_(p.alive), isMouse_(isMouse) {
    if (isMouse_) p_.mouse = &mouse_;
  }
  ~FakeInputDevice() override {
    // The alive flag must be tested first, because p_ dangles once the platform is gone. The
    // pointer comparison keeps an old mouse, destroyed after a newer one was made, from unhooking
    // the newer one.
    if (*alive_ && p_.mouse == &mouse_) p_.mouse = nullptr;
  }
  void SetCommonDataFormat(int32_t format) override { Log("format " + std::to_string(format)); }
  void SetCooperativeLevel(platform::WindowHandle, int32_t flags) override {
    Log("coop " + std::to_string(flags));
  }
  void SetBufferSize(int32_t items) override {
    // The capacity starts at 0, so until this is called DoEvents drops each scripted mouse item,
    // even on an acquired mouse.
    mouse_.capacity = size_t(items);
    Log("buffersize " + std::to_string(items));
  }
  void SetEventNotification(int32_t eventHandle) override {
    mouse_.event = eventHandle;
    Log("notify " + std::to_string(eventHandle));
  }
  void Acquire() override {
    // Logged before the failure check, so inputLog also shows the attempts that threw.
    Log("acquire");
    if (isMouse_ && p_.mouseAcquireFails) throw platform::Error(platform::kErrNotAcquired, "Mouse", "Not acquired");
    if (isMouse_) mouse_.acquired = true;
  }
  void GetDeviceStateKeyboard(platform::KeyboardState& state) override {
    if (!p_.keyboardErrors.empty()) {
      const int32_t code = p_.keyboardErrors.front();
      // Removed before the throw, so one queued error fails exactly one read and the next read
      // goes on to the next error or to the keys.
      p_.keyboardErrors.pop_front();
      throw platform::Error(code, "Keyboard", "Keyboard read failed");
    }
    std::fill(std::begin(state), std::end(state), uint8_t(0));
    // The mask keeps the index within 0 to 255 whatever code a test scripted. The high bit, 0x80,
    // marks a key as down.
    for (int k : p_.keysDown) state[k & 0xFF] = 0x80;
  }
  int32_t GetDeviceData(platform::MouseItem* items, int32_t capacity) override {
    if (!p_.mouseErrors.empty()) {
      const int32_t code = p_.mouseErrors.front();
      p_.mouseErrors.pop_front();
      // These two codes also take the mouse away: later reads throw kErrNotAcquired until Acquire
      // succeeds. Other codes fail a single read and leave the mouse acquired. Items already
      // queued stay in the queue either way.
      if (code == platform::kErrInputLost || code == platform::kErrNotAcquired) mouse_.acquired = false;
      throw platform::Error(code, "Mouse", "Mouse read failed");
    }
    if (!mouse_.acquired) throw platform::Error(platform::kErrNotAcquired, "Mouse", "Not acquired");
    int32_t n = 0;
    // Oldest items go first, and what does not fit waits for the next read. With five queued and
    // room for three, successive reads return 3, 2 and 0.
    while (n < capacity && !mouse_.queue.empty()) {
      items[n++] = mouse_.queue.front();
      mouse_.queue.pop_front();
    }
    return n;
  }

 private:
  void Log(const std::string& what) {
    p_.inputLog.push_back(std::string(isMouse_ ? "mouse " : "keyboard ") + what);
  }
  FakePlatform& p_;
  std::shared_ptr<bool> alive_;
  bool isMouse_;
  FakePlatform::MouseDeviceState mouse_;
};

class FakeInputService : public platform::InputService {
 public:
  explicit FakeInputService(FakePlatform& p) : p_(p) {}
  std::unique_ptr<platform::InputDevice> CreateDevice(const std::string& name) override {
    p_.inputLog.push_back("create " + name);
    // The names are compared exactly, including their differing upper and lower case. Any other
    // name throws, after the request has been logged.
    if (name == "GUID_SysKeyboard") return std::make_unique<FakeInputDevice>(p_, false);
    if (name == "guid_SysMouse") return std::make_unique<FakeInputDevice>(p_, true);
    throw platform::Error(platform::kErrInvalidParam, "Input", "Unknown device " + name);
  }

 private:
  FakePlatform& p_;
};

}  // namespace

// ---------------- FakeBuffer ----------------

FakeBuffer::FakeBuffer(FakePlatform& owner, int id_, std::string file_,
                       platform::BufferDescription desc_, uint32_t durationMs_, int channels_)
    : id(id_), file(std::move(file_)), desc(std::move(desc_)), durationMs(durationMs_),
      channels(channels_), owner_(owner), ownerAlive_(owner.alive) {
  // The map holds a plain pointer to this object, which the destructor must take out again while
  // the platform still exists.
  owner_.liveBuffers[id] = this;
}

FakeBuffer::~FakeBuffer() {
  if (!*ownerAlive_) return;
  owner_.liveBuffers.erase(id);
  owner_.Record(id, file, "release");
}

void FakeBuffer::Play(int32_t flags) {
  // Thrown before the call is recorded, so PlayedFiles lists no sound that a lost device refused.
  if (owner_.soundDeviceLost)
    throw platform::Error(platform::kErrDeviceLost, "Sound", "The sound device was disconnected");
  owner_.Record(id, file, "play", {double(flags)});
  const bool loop = (flags & platform::kPlayLooping) != 0;
  // The playing flag alone is not enough, since a one-shot that has run out keeps it until someone
  // reads the status. A 300 ms sound started at tick 1000 carries on if played again at 1200, but
  // starts afresh at 1300. The unsigned subtraction also holds when the tick count wraps.
  if (playing && (looping || owner_.now - startedAt < durationMs)) {
    looping = loop;  // a buffer that is already playing carries on
    return;
  }
  playing = true;
  looping = loop;
  startedAt = owner_.now;
}

void FakeBuffer::Stop() {
  owner_.Record(id, file, "stop");
  playing = false;
}

void FakeBuffer::SetCurrentPosition(int32_t position) {
  owner_.Record(id, file, "rewind", {double(position)});
  // The position itself is only recorded. A playing buffer counts its whole duration again from
  // now, and a stopped one needs nothing because Play sets the start time.
  if (playing) startedAt = owner_.now;
}

void FakeBuffer::SetVolume(int32_t v) {
  owner_.Record(id, file, "volume", {double(v)});
  volume = v;
}

int32_t FakeBuffer::GetVolume() { return volume; }

// The injected failures come first, then the clock decides. Nothing else watches for the end of a
// one-shot, so this read is what clears the playing flag.
int32_t FakeBuffer::GetStatus() {
  if (owner_.soundDeviceLost)
    throw platform::Error(platform::kErrDeviceLost, "Sound", "The sound device was disconnected");
  if (statusError != 0)
    throw platform::Error(statusError, "Sound", "The sound device was disconnected");
  if (lost) return 0;
  if (!playing) return 0;
  if (looping) return platform::kStatusPlaying | platform::kStatusLooping;
  // The end tick itself counts as finished: 300 ms started at tick 1000 still plays at 1299 and is
  // over at 1300.
  if (owner_.now - startedAt >= durationMs) {
    playing = false;
    return 0;
  }
  return platform::kStatusPlaying;
}

platform::Sound3DControl& FakeBuffer::Get3DControl() {
  // The buffer is its own 3D control, so this flag check is what makes a buffer created without
  // kBufCtrl3D refuse one.
  if (!(desc.flags & platform::kBufCtrl3D))
    throw platform::Error(platform::kErrInvalidParam, "Sound", "Buffer has no 3D control");
  return *this;
}

void FakeBuffer::SetPosition(float px, float py, float pz) {
  owner_.Record(id, file, "position", {px, py, pz});
  x = px, y = py, z = pz;
}

void FakeBuffer::SetMinDistance(float d) {
  owner_.Record(id, file, "mindistance", {d});
  minDistance = d;
}

// ---------------- FakeWindow ----------------

FakeWindow::FakeWindow(const platform::WindowLayout& s) : layout(s) {
  // Controls are stored in layout order because the setters use the control id as an index. An id
  // beyond the layout makes at() throw std::out_of_range.
  for (const auto& c : layout.controls) {
    FakeControl fc;
    fc.text = c.text;
    fc.left = c.left;
    fc.top = c.top;
    controls.push_back(fc);
  }
}

void FakeWindow::SetText(platform::ControlId id, std::string_view text) {
  controls.at(id).text = std::string(text);
  // Counts writes, not changes: setting the same text again adds one too.
  ++textWrites;
}

// ---------------- FakePlatform ----------------

FakePlatform::FakePlatform(std::string packFolder)
    : sleepsByPlan(std::getenv("QUILLMARSH_FAKE_SLEEPS_BY_PLAN") != nullptr), folder(std::move(packFolder)) {}
// Buffers and input devices share this flag, so it turns false before the platform's members are
// destroyed, and their destructors then leave the platform alone.
FakePlatform::~FakePlatform() { *alive = false; }

std::unique_ptr<platform::SoundDevice> FakePlatform::CreateSoundDevice() {
  if (noSoundDevice) throw platform::Error(platform::kErrNoDriver, "Sound", "No sound driver");
  return std::make_unique<FakeSoundDevice>(*this);
}

std::unique_ptr<platform::InputService> FakePlatform::CreateInputService() {
  inputLog.push_back("create input service");
  return std::make_unique<FakeInputService>(*this);
}

int32_t FakePlatform::CreateEvent(platform::EventReceiver receiver) {
  // Handles start at 1, which leaves 0 free to mean that a mouse has no event set.
  receivers[++lastEvent_] = std::move(receiver);
  inputLog.push_back("create event " + std::to_string(lastEvent_));
  return lastEvent_;
}

platform::Window& FakePlatform::CreateMainWindow(const platform::WindowLayout& layout) {
  // The first layout wins: a later call gets the existing window and its layout is ignored.
  if (!window) window = std::make_unique<FakeWindow>(layout);
  return *window;
}

// One yield runs in a fixed order: move the clock, check the deadline, deliver the script entries
// now due, run onYield, then notify the mouse's receiver. The hook therefore sees this yield's
// input before the game's mouse handler does.
void FakePlatform::DoEvents() {
  ++yields;
  lastAllowance = platform::TakeSleepAllowance();
  if (lastAllowance >= 0) ++plannedYields;
  uint32_t step = msPerYield;
  // A test that watches every yield (onYield) is given every one.
  if (sleepsByPlan && !onYield && lastAllowance > int32_t(msPerYield)) {
    const int32_t allowance = lastAllowance;
    uint32_t until = now + uint32_t(allowance);
    // Stops at the next scripted entry but moves at least msPerYield, even if that entry is
    // overdue. At now 1000 with an allowance of 50 and msPerYield 1, an entry at 1020 gives a step
    // of 20, and one at 990 gives a step of 1.
    if (!script_.empty()) until = std::min(until, std::max(script_.begin()->first, now + msPerYield));
    step = until - now;
  }
  now += step;
  // Checked before delivery, so input due in the yield that passes the deadline never arrives.
  // Landing exactly on the deadline is still allowed.
  if (deadline && now > *deadline) throw TimeUp{};

  bool mouseArrived = false;
  while (!script_.empty() && script_.begin()->first <= now) {
    // Copied because the erase destroys the entry. Entries with the same tick come out in the
    // order they were added.
    Scripted s = script_.begin()->second;
    script_.erase(script_.begin());
    platform::LookAgainSoon();  // as a real yield that brought input
    switch (s.kind) {
      case Scripted::KeyDown:
        keysDown.insert(s.code);
        break;
      case Scripted::KeyUp:
        keysDown.erase(s.code);
        break;
      case Scripted::Mouse:
        // An item is dropped and counted when there is no mouse, when it is not acquired or when
        // its buffer is full.
        if (mouse && mouse->acquired && mouse->queue.size() < mouse->capacity) {
          // Stamped with the tick of delivery, which can be later than the scripted one when a
          // yield moves the clock by several milliseconds.
          s.item.timeStamp = now;
          s.item.sequence = ++mouseSequence_;
          mouse->queue.push_back(s.item);
          mouseArrived = true;
        } else {
          ++mouseItemsDropped;
        }
        break;
    }
  }
  if (onYield) onYield(*this);
  // At most one notification per yield, however many items arrived, so the receiver has to drain
  // the queue. The mouse is tested again because onYield may have removed it.
  if (mouseArrived && mouse && mouse->event != 0) {
    auto it = receivers.find(mouse->event);
    if (it != receivers.end()) {
      auto receiver = it->second;  // a copy: the handler may re-create devices
      receiver(mouse->event);
    }
  }
}

void FakePlatform::MessageBox(const std::string& caption, const std::string& text) {
  messageBoxes.emplace_back(caption, text);
}

void FakePlatform::EndProgram(int status) {
  // Stored before the throw, so the status can still be read from the platform after the exception
  // is caught.
  endStatus = status;
  throw fake::ProgramEnded{status};
}

void FakePlatform::KeyDownAt(uint32_t at, int code) {
  script_.emplace(at, Scripted{at, Scripted::KeyDown, code, {}});
}
void FakePlatform::KeyUpAt(uint32_t at, int code) {
  script_.emplace(at, Scripted{at, Scripted::KeyUp, code, {}});
}
void FakePlatform::KeyPressAt(uint32_t at, int code, uint32_t holdMs) {
  KeyDownAt(at, code);
  // A yield that steps over both ticks delivers press and release together, and keyboard reads
  // then never see the key down. Keep holdMs longer than the clock's step.
  KeyUpAt(at + holdMs, code);
}
void FakePlatform::MouseItemAt(uint32_t at, uint32_t offset, uint32_t data) {
  platform::MouseItem item;
  item.offset = offset;
  item.data = data;
  script_.emplace(at, Scripted{at, Scripted::Mouse, 0, item});
}
void FakePlatform::ClickAt(uint32_t at) {
  MouseItemAt(at, platform::kMouseOffsetButton0, platform::kMouseButtonDown);
  MouseItemAt(at + 20, platform::kMouseOffsetButton0, 0);
}

void FakePlatform::Record(int buffer, const std::string& file, const std::string& op,
                          std::vector<double> values) {
  calls.push_back(SoundCall{now, buffer, file, op, std::move(values)});
}

std::string FakePlatform::RelativeName(const std::string& path) const {
  // The slash is part of the match, so with the folder "pack" the path "pack/a.wav" becomes
  // "a.wav" while "pack2/a.wav" stays whole.
  if (path.rfind(folder + "/", 0) == 0) return path.substr(folder.size() + 1);
  return path;
}

std::vector<std::string> FakePlatform::PlayedFiles() const {
  std::vector<std::string> files;
  for (const auto& c : calls)
    if (c.op == "play") files.push_back(c.file);
  return files;
}

std::vector<SoundCall> FakePlatform::CallsOf(const std::string& op, const std::string& file) const {
  std::vector<SoundCall> out;
  for (const auto& c : calls)
    if (c.op == op && (file.empty() || c.file == file)) out.push_back(c);
  return out;
}

FakeBuffer* FakePlatform::BufferOf(const std::string& file) const {
  FakeBuffer* found = nullptr;
  for (const auto& [id, b] : liveBuffers)
    if (b->file == file) found = b;  // ids grow, so the last match is the newest
  return found;
}

void FakeScreenReader::Say(const std::string& text) {
  lines.push_back({owner_.now, text});
  // A new line replaces the end time instead of queueing behind the old line. The size is in
  // bytes: 12 bytes at 50 ms each keep Speaking true for 600 ms.
  endsAt_ = owner_.now + msPerChar * uint32_t(text.size());
}

bool FakeScreenReader::Speaking() { return owner_.now < endsAt_; }

void FakeScreenReader::Stop() {
  lines.push_back({owner_.now, "<stop>"});
  // Speaking compares strictly, so it is false from this very tick.
  endsAt_ = owner_.now;
}

}  // namespace fake
