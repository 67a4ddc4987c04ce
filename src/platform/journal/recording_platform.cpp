// The recording decorators: each call goes to the platform below first, then
// its outcome becomes one journal entry. Objects the game keeps past the
// platform (buffers in its globals) stop recording once the journal closes.
#include "platform/journal/recording_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/error.h"

namespace journal {

// How often, at least, what is written goes to the file: a run killed
// outright keeps all but its last half second.
constexpr uint32_t kFlushEveryMs = 500;

struct RecorderCore {
  int fd = -1;
  std::string path;
  std::string folder;  // the pack's, for file names relative to it
  Encoder encoder;
  Pass pass;
  uint32_t lastObject = 0;
  uint32_t lastTime = 0;
  int64_t lastClockOffset = 0;
  bool timed = false;  // this pass has its time
  uint8_t keys[256] = {};
  std::function<VolumeSteps()> volumes;
  VolumeSteps steps;  // as last written
  bool open = false;
  bool failed = false;  // a write failed: the rest of the run goes unrecorded
  uint64_t written = 0;
  uint32_t flushedAt = 0;  // the pass time of the last flush

  uint32_t NewObject() { return ++lastObject; }

  void Begin(Op op, uint32_t obj) { Begin(uint8_t(op), obj); }
  void Begin(uint8_t op, uint32_t obj) {
    Entry e;
    e.op = op;
    e.obj = obj;
    e.valueAt = uint32_t(pass.values.size());
    pass.entries.push_back(e);
  }
  void EndValue() { pass.entries.back().valueSize = uint32_t(pass.values.size() - pass.entries.back().valueAt); }

  void Add(Op op, uint32_t obj) {
    if (open) Begin(op, obj);
  }
  void AddInt(Op op, uint32_t obj, int64_t v) {
    if (!open) return;
    Begin(op, obj);
    PutSigned(pass.values, v);
    EndValue();
  }
  void AddText(Op op, uint32_t obj, std::string_view text) {
    if (!open) return;
    Begin(op, obj);
    PutText(pass.values, text);
    EndValue();
  }
  void AddFailed(Op op, uint32_t obj, const platform::Error& e) {
    if (!open) return;
    Begin(uint8_t(uint8_t(op) | kFailed), obj);
    PutSigned(pass.values, e.code());
    PutText(pass.values, e.source());
    PutText(pass.values, e.description());
    EndValue();
  }

  // Runs one platform call; a failure becomes the entry and is passed on.
  template <typename F>
  auto Call(Op op, uint32_t obj, F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const platform::Error& e) {
      AddFailed(op, obj, e);
      throw;
    }
  }

  // A call whose entry carries no value: it only says that the call was made.
  template <typename F>
  decltype(auto) Run(Op op, uint32_t obj, F&& f) {
    if constexpr (std::is_void_v<decltype(f())>) {
      Call(op, obj, f);
      Add(op, obj);
    } else {
      auto result = Call(op, obj, f);
      Add(op, obj);
      return result;
    }
  }

  void ClosePass() {
    if (!open) return;
    encoder.Add(pass);
    pass.Clear();
    if (encoder.Bytes().size() >= (64u << 10) || lastTime - flushedAt >= kFlushEveryMs) Flush();
  }

  // Everything coded so far, the run of repeats still counting included, to
  // the file; a failed write is told at once and ends the recording.
  void Flush() {
    if (fd < 0) return;
    encoder.Checkpoint();
    flushedAt = lastTime;
    std::vector<uint8_t>& bytes = encoder.Bytes();
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Fail(n < 0 ? std::strerror(errno) : "nothing was written");
        break;
      }
      done += size_t(n);
      written += uint64_t(n);
    }
    bytes.clear();
  }

  void Fail(const char* why) {
    std::fprintf(stderr, "quillmarsh: cannot write the journal %s: %s; the game plays on, unrecorded\n",
                 path.c_str(), why);
    std::fflush(stderr);
    failed = true;
    open = false;
    Close();
  }

  void Close() {
    if (fd >= 0) close(fd);  // and with it the lock
    fd = -1;
  }

  void Finish(Op how, int status) {
    if (!open) return;
    AddInt(how, 0, status);
    encoder.Add(pass);
    pass.Clear();
    encoder.Finish();
    Flush();
    open = false;
    Close();
  }

  // The status the program ends with: a journal that could not be written
  // whole says so, unless the run already ended with an error of its own.
  int ExitStatus(int status) const { return failed && status == 0 ? kIncompleteJournalStatus : status; }

  // The time of a pass, so the transcript can show when each call came; taken
  // once the yield has moved the clock, before any notification runs.
  void PassTime(platform::Platform& inner) {
    if (timed) return;
    timed = true;
    const uint32_t now = inner.TickCount();
    AddInt(Op::Time, 0, int32_t(now - lastTime));
    lastTime = now;
  }

  // The player's volume steps, when the keys below the game have changed
  // them: a real-time replay sets them again.
  void NoteVolumes() {
    if (!volumes || !open) return;
    const VolumeSteps now = volumes();
    if (now == steps) return;
    steps = now;
    Begin(Op::VolumeSteps, 0);
    PutVarint(pass.values, uint64_t(now.master));
    PutVarint(pass.values, uint64_t(now.music));
    EndValue();
  }

  std::string Relative(const std::string& path) const {
    if (!folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/')
      return path.substr(folder.size() + 1);
    return path;
  }
};

namespace {

using Core = std::shared_ptr<RecorderCore>;

// Opens the file to record into and locks it, so that a second game cannot
// write it too; only then is it emptied, and only if it is a journal already
// (or `overwrite` says so) or not a regular file at all (a device such as
// /dev/null). Non-blocking, so a FIFO put there since cannot hold it up.
int OpenForRecording(const std::string& path, bool overwrite) {
  // A FIFO would hold the game up whenever its reader fell behind; checked
  // before opening, which could wait for a reader.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
    throw BadJournal("cannot write the journal " + path + ": it is a FIFO or a socket, not a file");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) throw BadJournal("cannot write the journal " + path + ": " + std::strerror(errno));
  auto refuse = [&](const std::string& why) {
    close(fd);
    throw BadJournal(why);
  };
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    refuse("the journal " + path + " is in use: another game is recording it");
  if (fstat(fd, &st) != 0) refuse("cannot write the journal " + path + ": " + std::strerror(errno));
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) refuse("cannot write the journal " + path + ": it is a FIFO");
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    char magic[sizeof kMagic] = {};
    const ssize_t n = pread(fd, magic, sizeof magic, 0);
    if (!overwrite && (n != ssize_t(sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0))
    {
      close(fd);
      throw NotAJournal(path + " is not a journal: it is left as it is (--force overwrites it)");
    }
    if (ftruncate(fd, 0) != 0) refuse("cannot write the journal " + path + ": " + std::strerror(errno));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

class Recording3D : public platform::Sound3DControl {
 public:
  Recording3D(Core core, uint32_t id, platform::Sound3DControl& inner)
      : core_(std::move(core)), id_(id), inner_(inner) {}
  void SetPosition(float x, float y, float z) override {
    core_->Run(Op::Position, id_, [&] { inner_.SetPosition(x, y, z); });
  }
  void SetMinDistance(float d) override {
    core_->Run(Op::MinDistance, id_, [&] { inner_.SetMinDistance(d); });
  }

 private:
  Core core_;
  uint32_t id_;
  platform::Sound3DControl& inner_;
};

class RecordingBuffer : public platform::SoundBuffer {
 public:
  RecordingBuffer(Core core, uint32_t id, std::unique_ptr<platform::SoundBuffer> inner)
      : core_(std::move(core)), id_(id), inner_(std::move(inner)) {}
  ~RecordingBuffer() override {
    inner_.reset();
    core_->Add(Op::Release, id_);
  }
  void Play(int32_t flags) override {
    core_->Run(Op::Play, id_, [&] { inner_->Play(flags); });
  }
  void Stop() override {
    core_->Run(Op::Stop, id_, [&] { inner_->Stop(); });
  }
  void SetCurrentPosition(int32_t position) override {
    core_->Run(Op::Rewind, id_, [&] { inner_->SetCurrentPosition(position); });
  }
  void SetVolume(int32_t v) override {
    core_->Run(Op::SetVolume, id_, [&] { inner_->SetVolume(v); });
  }
  int32_t GetVolume() override {
    const int32_t v = core_->Call(Op::GetVolume, id_, [&] { return inner_->GetVolume(); });
    core_->AddInt(Op::GetVolume, id_, v);
    return v;
  }
  int32_t GetStatus() override {
    const int32_t s = core_->Call(Op::GetStatus, id_, [&] { return inner_->GetStatus(); });
    core_->AddInt(Op::GetStatus, id_, s);
    return s;
  }
  platform::Sound3DControl& Get3DControl() override {
    platform::Sound3DControl& inner = core_->Call(Op::Get3D, id_, [&]() -> platform::Sound3DControl& {
      return inner_->Get3DControl();
    });
    core_->Add(Op::Get3D, id_);
    if (!control_) control_ = std::make_unique<Recording3D>(core_, id_, inner);
    return *control_;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::SoundBuffer> inner_;
  std::unique_ptr<Recording3D> control_;
};

class RecordingListener : public platform::Listener {
 public:
  RecordingListener(Core core, uint32_t id, platform::Listener& inner)
      : core_(std::move(core)), id_(id), inner_(inner) {}
  void SetPosition(float x, float y, float z) override {
    core_->Run(Op::ListenerPosition, id_, [&] { inner_.SetPosition(x, y, z); });
  }
  void SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override {
    core_->Run(Op::ListenerOrientation, id_, [&] { inner_.SetOrientation(fx, fy, fz, tx, ty, tz); });
  }
  void SetVelocity(float x, float y, float z) override {
    core_->Run(Op::ListenerVelocity, id_, [&] { inner_.SetVelocity(x, y, z); });
  }

 private:
  Core core_;
  uint32_t id_;
  platform::Listener& inner_;
};

class RecordingPrimary : public platform::PrimaryBuffer {
 public:
  RecordingPrimary(Core core, uint32_t id, std::unique_ptr<platform::PrimaryBuffer> inner)
      : core_(std::move(core)), id_(id), inner_(std::move(inner)) {}
  platform::Listener& GetListener() override {
    platform::Listener& inner =
        core_->Call(Op::GetListener, id_, [&]() -> platform::Listener& { return inner_->GetListener(); });
    core_->Add(Op::GetListener, id_);
    if (!listener_) listener_ = std::make_unique<RecordingListener>(core_, id_, inner);
    return *listener_;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::PrimaryBuffer> inner_;
  std::unique_ptr<RecordingListener> listener_;
};

class RecordingSoundDevice : public platform::SoundDevice {
 public:
  RecordingSoundDevice(Core core, uint32_t id, std::unique_ptr<platform::SoundDevice> inner)
      : core_(std::move(core)), id_(id), inner_(std::move(inner)) {}
  void SetCooperativeLevel(platform::WindowHandle w, int32_t level) override {
    core_->Run(Op::SoundCoop, id_, [&] { inner_->SetCooperativeLevel(w, level); });
  }
  void SetSpeakerConfig(int32_t config) override {
    core_->Run(Op::Speaker, id_, [&] { inner_->SetSpeakerConfig(config); });
  }
  std::unique_ptr<platform::PrimaryBuffer> CreatePrimaryBuffer(
      const platform::BufferDescription& desc) override {
    auto inner = core_->Run(Op::CreatePrimary, id_, [&] { return inner_->CreatePrimaryBuffer(desc); });
    return std::make_unique<RecordingPrimary>(core_, core_->NewObject(), std::move(inner));
  }
  std::unique_ptr<platform::SoundBuffer> CreateSoundBufferFromFile(
      const std::string& path, const platform::BufferDescription& desc) override {
    auto inner = core_->Call(Op::CreateBuffer, id_,
                             [&] { return inner_->CreateSoundBufferFromFile(path, desc); });
    core_->AddText(Op::CreateBuffer, id_, core_->Relative(path));
    return std::make_unique<RecordingBuffer>(core_, core_->NewObject(), std::move(inner));
  }
  platform::DeviceCaps GetCaps() override {
    const platform::DeviceCaps caps = core_->Call(Op::Caps, id_, [&] { return inner_->GetCaps(); });
    core_->AddInt(Op::Caps, id_, caps.hardware3DBuffers);
    return caps;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::SoundDevice> inner_;
};

class RecordingInputDevice : public platform::InputDevice {
 public:
  RecordingInputDevice(Core core, uint32_t id, std::unique_ptr<platform::InputDevice> inner)
      : core_(std::move(core)), id_(id), inner_(std::move(inner)) {}
  void SetCommonDataFormat(int32_t format) override {
    core_->Run(Op::SetFormat, id_, [&] { inner_->SetCommonDataFormat(format); });
  }
  void SetCooperativeLevel(platform::WindowHandle w, int32_t flags) override {
    core_->Run(Op::InputCoop, id_, [&] { inner_->SetCooperativeLevel(w, flags); });
  }
  void SetBufferSize(int32_t items) override {
    core_->Run(Op::BufferSize, id_, [&] { inner_->SetBufferSize(items); });
  }
  void SetEventNotification(int32_t handle) override {
    core_->Run(Op::Notify, id_, [&] { inner_->SetEventNotification(handle); });
  }
  void Acquire() override {
    core_->Run(Op::Acquire, id_, [&] { inner_->Acquire(); });
  }
  void GetDeviceStateKeyboard(platform::KeyboardState& state) override {
    core_->Call(Op::Keyboard, id_, [&] { inner_->GetDeviceStateKeyboard(state); });
    RecorderCore& c = *core_;
    if (!c.open) return;
    c.Begin(Op::Keyboard, id_);
    const size_t countAt = c.pass.values.size();
    c.pass.values.push_back(0);  // the count, below 128 in practice (fixed up after)
    unsigned changed = 0;
    if (std::memcmp(state, c.keys, sizeof c.keys) != 0) {
      for (int k = 0; k < 256; ++k) {
        if (state[k] == c.keys[k]) continue;
        c.pass.values.push_back(uint8_t(k));
        c.pass.values.push_back(state[k]);
        c.keys[k] = state[k];
        ++changed;
      }
    }
    if (changed < 0x80) {
      c.pass.values[countAt] = uint8_t(changed);
    } else {  // two-byte varint
      c.pass.values[countAt] = uint8_t(changed) | 0x80;
      c.pass.values.insert(c.pass.values.begin() + long(countAt) + 1, uint8_t(changed >> 7));
    }
    c.EndValue();
  }
  int32_t GetDeviceData(platform::MouseItem* items, int32_t capacity) override {
    const int32_t n = core_->Call(Op::Mouse, id_, [&] { return inner_->GetDeviceData(items, capacity); });
    RecorderCore& c = *core_;
    if (!c.open) return n;
    c.Begin(Op::Mouse, id_);
    const int32_t kept = n < 0 ? 0 : (n > 256 ? 256 : n);
    PutVarint(c.pass.values, uint64_t(kept));
    for (int32_t i = 0; i < kept; ++i) {
      PutVarint(c.pass.values, items[i].offset);
      PutVarint(c.pass.values, items[i].data);
    }
    c.EndValue();
    return n;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::InputDevice> inner_;
};

class RecordingScreenReader : public platform::ScreenReader {
 public:
  RecordingScreenReader(Core core, platform::ScreenReader& inner) : core_(std::move(core)), inner_(inner) {}
  void Say(const std::string& text) override {
    inner_.Say(text);
    core_->AddText(Op::Say, 0, text);
  }
  bool Speaking() override {
    const bool speaking = inner_.Speaking();
    core_->AddInt(Op::Speaking, 0, speaking ? 1 : 0);
    return speaking;
  }
  void Stop() override {
    inner_.Stop();
    core_->Add(Op::StopSpeaking, 0);
  }

 private:
  Core core_;
  platform::ScreenReader& inner_;
};

class RecordingInputService : public platform::InputService {
 public:
  RecordingInputService(Core core, uint32_t id, std::unique_ptr<platform::InputService> inner)
      : core_(std::move(core)), id_(id), inner_(std::move(inner)) {}
  std::unique_ptr<platform::InputDevice> CreateDevice(const std::string& name) override {
    auto inner = core_->Call(Op::CreateDevice, id_, [&] { return inner_->CreateDevice(name); });
    core_->AddText(Op::CreateDevice, id_, name);
    return std::make_unique<RecordingInputDevice>(core_, core_->NewObject(), std::move(inner));
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::InputService> inner_;
};

class RecordingWindow : public platform::Window {
 public:
  RecordingWindow(Core core, platform::Window& inner) : core_(std::move(core)), inner_(inner) {}
  platform::WindowHandle Handle() override {
    const platform::WindowHandle h = inner_.Handle();
    core_->AddInt(Op::WindowHandle, 0, int64_t(h));
    return h;
  }
  void Show() override { inner_.Show(); }
  void SetOuterSize(int w, int h) override { inner_.SetOuterSize(w, h); }
  void SetText(platform::ControlId id, std::string_view text) override { inner_.SetText(id, text); }
  void SetLeft(platform::ControlId id, int twips) override { inner_.SetLeft(id, twips); }
  void SetTop(platform::ControlId id, int twips) override { inner_.SetTop(id, twips); }
  void BringToFront(platform::ControlId id) override { inner_.BringToFront(id); }
  void SetVisible(platform::ControlId id, bool v) override { inner_.SetVisible(id, v); }

 private:
  Core core_;
  platform::Window& inner_;
};

}  // namespace

RecordingPlatform::RecordingPlatform(platform::Platform& inner, const std::string& path,
                                     const std::string& gameVersion, std::function<VolumeSteps()> volumes,
                                     bool overwrite)
    : inner_(inner), core_(std::make_shared<RecorderCore>()) {
  core_->volumes = std::move(volumes);
  core_->path = path;
  core_->fd = OpenForRecording(path, overwrite);
  core_->folder = inner_.ExecutableFolder();
  const PackIdentity pack = IdentifyPack(core_->folder);
  Header h;
  h.gameVersion = gameVersion;
  h.packHash = pack.hash;
  h.packFiles = pack.files;
  core_->encoder.Start(h);
  core_->open = true;
  core_->PassTime(inner_);
  core_->NoteVolumes();  // the steps the run starts with
  core_->Flush();  // the header at once: even a run cut short leaves a journal that says what it is
  platform::SetEndHook([core = core_](int status) {
    core->Finish(Op::EndInYield, status);
    return core->ExitStatus(status);
  });
  // A new place is where a run that ends badly would most be looked into.
  platform::SetPlaceHook([core = core_] {
    if (core->open) core->Flush();
  });
}

RecordingPlatform::~RecordingPlatform() {
  platform::SetEndHook(nullptr);
  platform::SetPlaceHook(nullptr);
  core_->Finish(Op::EndInYield, 0);
}

std::unique_ptr<platform::SoundDevice> RecordingPlatform::CreateSoundDevice() {
  auto inner = core_->Run(Op::CreateSoundDevice, 0, [&] { return inner_.CreateSoundDevice(); });
  return std::make_unique<RecordingSoundDevice>(core_, core_->NewObject(), std::move(inner));
}

std::unique_ptr<platform::InputService> RecordingPlatform::CreateInputService() {
  auto inner = core_->Run(Op::CreateInputService, 0, [&] { return inner_.CreateInputService(); });
  return std::make_unique<RecordingInputService>(core_, core_->NewObject(), std::move(inner));
}

int32_t RecordingPlatform::CreateEvent(platform::EventReceiver receiver) {
  // The receiver runs inside the yield below; its entry marks where.
  auto wrapped = [core = core_, &inner = inner_, receiver = std::move(receiver)](int32_t id) {
    core->PassTime(inner);
    core->Add(Op::Event, uint32_t(id));
    receiver(id);
  };
  const int32_t handle = core_->Call(Op::CreateEvent, 0, [&] { return inner_.CreateEvent(wrapped); });
  core_->AddInt(Op::CreateEvent, 0, handle);
  return handle;
}

platform::Window& RecordingPlatform::CreateMainWindow(const platform::WindowLayout& layout) {
  platform::Window& inner = core_->Call(Op::CreateMainWindow, 0, [&]() -> platform::Window& {
    return inner_.CreateMainWindow(layout);
  });
  core_->Add(Op::CreateMainWindow, 0);
  if (!window_) window_ = std::make_unique<RecordingWindow>(core_, inner);
  return *window_;
}

void RecordingPlatform::DoEvents() {
  core_->ClosePass();
  core_->Add(Op::Yield, 0);
  core_->timed = false;
  inner_.DoEvents();
  core_->PassTime(inner_);
  core_->NoteVolumes();
}

void RecordingPlatform::MessageBox(const std::string& caption, const std::string& text) {
  inner_.MessageBox(caption, text);
  core_->Add(Op::MessageBox, 0);
}

void RecordingPlatform::EndProgram(int status) {
  core_->Finish(Op::EndProgram, status);
  inner_.EndProgram(core_->ExitStatus(status));
  std::abort();  // not reached: the platform below ends the process (or throws, in tests)
}

uint32_t RecordingPlatform::TickCount() {
  const uint32_t now = inner_.TickCount();
  RecorderCore& c = *core_;
  c.AddInt(Op::Tick, 0, int32_t(now - c.lastTime));
  return now;
}

double RecordingPlatform::SecondsSinceMidnight() {
  const double s = inner_.SecondsSinceMidnight();
  RecorderCore& c = *core_;
  if (c.open) {
    const ClockParts parts = SplitClock(s);
    c.Begin(Op::Clock, 0);
    const int64_t offset = parts.ms - int64_t(c.lastTime);
    PutSigned(c.pass.values, offset - c.lastClockOffset);
    PutSigned(c.pass.values, parts.ulps);
    c.EndValue();
    c.lastClockOffset = offset;
  }
  return s;
}

platform::ScreenReader* RecordingPlatform::ScreenReaderVoice() {
  // Only a reader in use leaves an entry, so a run spoken by the recordings
  // journals as it always has.
  platform::ScreenReader* inner = inner_.ScreenReaderVoice();
  if (!inner) return nullptr;
  core_->AddInt(Op::ScreenReader, 0, 1);
  if (!screenReader_) screenReader_ = std::make_unique<RecordingScreenReader>(core_, *inner);
  return screenReader_.get();
}

std::string RecordingPlatform::ExecutableFolder() {
  std::string folder = inner_.ExecutableFolder();
  core_->Add(Op::Folder, 0);
  return folder;
}

// The record read is an input like a key: the replay gets it from here.
std::string RecordingPlatform::ReadRecord() {
  std::string text = inner_.ReadRecord();
  core_->AddText(Op::ReadRecord, 0, text);
  return text;
}

void RecordingPlatform::WriteRecord(const std::string& text) {
  inner_.WriteRecord(text);
  core_->AddText(Op::WriteRecord, 0, text);
}

void RecordingPlatform::EndDuringYield(int status) { core_->Finish(Op::EndInYield, status); }

uint64_t RecordingPlatform::BytesWritten() const {
  return core_->written + core_->encoder.Bytes().size();
}

uint64_t RecordingPlatform::Passes() const { return core_->encoder.passes(); }

bool RecordingPlatform::Failed() const { return core_->failed; }

int RecordingPlatform::ExitStatus(int status) const { return core_->ExitStatus(status); }

}  // namespace journal
