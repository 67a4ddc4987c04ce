// The journal platform's objects: each call takes the next journal entry,
// checks that it is the same call on the same object, and answers with what
// was recorded (a value, or the recorded failure thrown again).
#include "platform/journal/replay_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/error.h"

namespace journal {

namespace {
using Clock = std::chrono::steady_clock;
}

// fread gives a short count both at the end of the file and on an error, so the loop ends the same
// way for both and ferror tells them apart afterwards.
std::vector<uint8_t> ReadJournalFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenJournal(path), std::fclose);
  std::vector<uint8_t> bytes;
  uint8_t chunk[64 << 10];
  while (const size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) bytes.insert(bytes.end(), chunk, chunk + n);
  if (std::ferror(file.get())) throw BadJournal("cannot read the journal " + path + ": " + std::strerror(errno));
  return bytes;
}

// The state shared by the platform and the objects it hands out. They hold it through a
// shared_ptr, so a buffer the game keeps longer than the platform still finds it valid.
struct ReplayCore {
  ReplaySettings settings;
  std::vector<uint8_t> bytes;  // the journal, when given whole
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};  // or read as a stream
  JournalSummary summary;
  std::unique_ptr<Decoder> decoder;
  // The pass being answered, null once the decoder has no more. `next` is the index in it of the
  // first entry no call has taken yet.
  const Pass* pass = nullptr;
  size_t next = 0;
  // 0 for what the game does before its first yield; DoEvents adds one per pass it loads.
  uint64_t passNo = 0;
  uint32_t tick = 0;      // the last tick the game read
  uint32_t passTime = 0;  // the platform's tick at the last yield: the transcript's time
  // A keyboard entry holds changes and not a whole snapshot, so the state built up so far has to
  // stay here between reads.
  uint8_t keys[256] = {};
  uint32_t mouseSequence = 0;
  // Running sum of the offsets read by SecondsSinceMidnight, whose entries hold differences.
  int64_t lastClockOffset = 0;
  Transcript transcript;
  // Object id to a readable name, for divergence messages. Id 0 stands for calls on the platform
  // itself and has no name.
  std::map<uint32_t, std::string> names;
  uint32_t lastObject = 0;
  // Numbers sound buffers for the transcript, apart from the object ids: after a device (id 1) and
  // a primary buffer (id 2), the first sound buffer has id 3 but number 1. Calls that belong to no
  // sound buffer are written with number 0.
  int lastBuffer = 0;
  // Keyed by the recorded event handle, which is also the `obj` of the Event entries.
  std::map<int32_t, platform::EventReceiver> receivers;
  // Cleared by the platform's destructor. With `ended` it tells a buffer's destructor that its
  // release is no longer to be matched.
  bool alive = true;
  bool ended = false;
  // `pending` is what the journal had where a buffer was released out of turn. It waits there for
  // the next Expect, which turns it into a divergence.
  std::string divergence, pending;
  bool paced = false;
  Clock::time_point wallStart;
  uint32_t tickStart = 0;

  // Ids run from 1 in order of creation and are compared with the journal's, so calling this at
  // another moment or in another order makes later calls diverge.
  uint32_t NewObject(std::string name) {
    names[++lastObject] = std::move(name);
    return lastObject;
  }

  std::string Describe(uint8_t op, uint32_t obj, const std::string& detail) const {
    std::string s = OpName(op);
    if (auto it = names.find(obj); obj != 0 && it != names.end()) s += " of " + it->second;
    if (!detail.empty()) s += " " + detail;
    return s;
  }

  // Reads the value with a reader of its own, so describing an entry takes nothing from it. A
  // failed entry keeps its kFailed bit, matches no case and gets no detail: its value holds an
  // error, not the text read here.
  std::string DetailOf(const Entry& e) const {
    const std::string_view v = pass->ValueOf(e);
    ByteReader r(reinterpret_cast<const uint8_t*>(v.data()), v.size());
    switch (Op(e.op)) {
      case Op::CreateBuffer: return "from " + r.Text("a file");
      case Op::CreateDevice: return "\"" + r.Text("a name") + "\"";
      case Op::Say: return "\"" + r.Text("a line") + "\"";
      case Op::Event: return std::to_string(e.obj);
      case Op::EndProgram: case Op::EndInYield: return "with status " + std::to_string(r.Signed("a status"));
      default: return "";
    }
  }

  std::string Where() const {
    return "pass " + std::to_string(passNo) + " (tick " + std::to_string(passTime) + ")";
  }

  // `ended` is set before the exit call, so that if a supplied exit leaves by throwing, the
  // buffers destroyed on the way take no more entries.
  [[noreturn]] void Stop(int status) {
    ended = true;
    settings.exit(status);
    std::abort();  // exit must not return
  }

  // Describes the mismatch, notes it in the transcript and stops. A caller that has already taken
  // the entry steps `next` back first if it wants JournalSide to describe that entry.
  [[noreturn]] void Diverge(const std::string& journalHas, const std::string& gameDid) {
    divergence = "the replay left the journal at " + Where() + ": the journal has " + journalHas +
                 ", the game made " + gameDid;
    transcript.Note(passTime, "diverged: " + divergence);
    Stop(kDivergedStatus);
  }

  // Null at the end of the pass as well as after the last pass, so callers that care about the
  // difference test `pass` themselves.
  const Entry* Peek() const { return pass && next < pass->entries.size() ? &pass->entries[next] : nullptr; }

  std::string JournalSide() const {
    const Entry* e = Peek();
    if (!e) return "the end of the pass (a yield)";
    return "a " + Describe(e->op, e->obj, DetailOf(*e));
  }

  // The next entry, which must be `op` on `obj`; `detail` names the call's
  // argument for the message.
  const Entry& Expect(Op op, uint32_t obj, const std::string& detail = "") {
    // A release out of turn came before this call, so it is told first, whatever call this one is.
    if (!pending.empty()) {
      const std::string p = pending;
      pending.clear();
      divergence.clear();
      Diverge(p, "a buffer release");
    }
    const Entry* e = Peek();
    // The kFailed bit is masked out: a call that failed in the recording is still the same call.
    // Callers that may meet a failure must run ThrowIfFailed before reading the value as an
    // answer.
    if (!e || (e->op & uint8_t(~kFailed)) != uint8_t(op) || e->obj != obj)
      Diverge(JournalSide(), "a " + Describe(uint8_t(op), obj, detail));
    // The entry counts as taken from here on, although its value has not been compared; callers
    // that find a wrong value undo this with --next.
    ++next;
    return *e;
  }

  // Starts at the beginning of the value on each call, so a value of several parts must be read
  // through one reader.
  ByteReader ValueReader(const Entry& e) const {
    const std::string_view v = pass->ValueOf(e);
    return ByteReader(reinterpret_cast<const uint8_t*>(v.data()), v.size());
  }

  // Throws the recorded failure of a failed entry.
  void ThrowIfFailed(const Entry& e) const {
    if (!(e.op & kFailed)) return;
    ByteReader r = ValueReader(e);
    // The three parts are read in separate statements because they must come off the reader in
    // this order, and C++ does not fix the order in which function arguments are evaluated.
    const int32_t code = int32_t(r.Signed("an error"));
    std::string source = r.Text("an error");
    std::string description = r.Text("an error");
    throw platform::Error(code, std::move(source), std::move(description));
  }

  // Reads the first signed number of the value. For a failed entry that would be the error code,
  // hence ThrowIfFailed first where a call can fail.
  int64_t Int(const Entry& e) const { return ValueReader(e).Signed("a value"); }

  // A call with nothing to answer: checked, and its failure thrown again.
  void Plain(Op op, uint32_t obj) { ThrowIfFailed(Expect(op, obj)); }

  // A pass's time, if it has one; in real time, waits for it.
  void TakeTime() {
    const Entry* e = Peek();
    if (!e || e->op != uint8_t(Op::Time)) return;
    ++next;
    // The entry holds the step since the last time, not the time itself. The unsigned sum wraps as
    // a 32-bit tick does: 4294967290 plus 16 gives 10.
    passTime += uint32_t(Int(*e));
    if (!settings.realTime) return;
    // The first timed pass sets the reference for both clocks and has nothing to wait for.
    if (!paced) {
      paced = true;
      wallStart = Clock::now();
      tickStart = passTime;
      return;
    }
    // Counted from the start and not from the last pass, so small oversleeps do not add up. With
    // tickStart 1000 and passTime 1250 the pass is due 250 ms after wallStart; if that has gone
    // by, the replay runs on without sleeping until it has caught up.
    const auto due = wallStart + std::chrono::milliseconds(int32_t(passTime - tickStart));
    if (due > Clock::now()) std::this_thread::sleep_until(due);
  }

  // The player's volume steps where the run changed them; they answer no
  // call of the game, so they are taken wherever they stand in a yield.
  bool TakeVolumes() {
    // Returns whether an entry was taken, so the loop in DoEvents knows to look at the next one.
    const Entry* e = Peek();
    if (!e || e->op != uint8_t(Op::VolumeSteps)) return false;
    ++next;
    ByteReader r = ValueReader(*e);
    VolumeSteps steps;
    // Clamped while still 64 bits wide, so that a huge number in the journal cannot turn negative
    // when made an int.
    steps.master = int(std::min<uint64_t>(r.Varint("volume steps"), kMostVolumeSteps));
    steps.music = int(std::min<uint64_t>(r.Varint("volume steps"), kMostVolumeSteps));
    transcript.Note(passTime, "volumesteps " + std::to_string(steps.master) + " " + std::to_string(steps.music));
    // The transcript gets the steps in both modes, but the player's volumes are touched in real
    // time alone.
    if (settings.realTime && settings.setVolumes) settings.setVolumes(steps);
    return true;
  }

  // The journal names sound files relative to the pack, so it can be replayed from another folder.
  // The slash check keeps a longer folder name from matching: with folder "/p", "/p/a.wav" becomes
  // "a.wav" while "/pack/a.wav" stays whole.
  std::string Relative(const std::string& path) const {
    const std::string& f = settings.folder;
    if (!f.empty() && path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/')
      return path.substr(f.size() + 1);
    return path;
  }

  // Message texts with the pack's folder and line breaks made readable.
  std::string Readable(std::string text) const {
    // The test for an empty folder is needed because find reports an empty string at position 0
    // each time, and the loop would not end.
    for (size_t at; !settings.folder.empty() && (at = text.find(settings.folder)) != std::string::npos;)
      text.replace(at, settings.folder.size(), "<pack>");
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        out += " | ";
        // A CR LF pair counts as one break: "a\r\nb" becomes "a | b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  }
};

namespace {

using Core = std::shared_ptr<ReplayCore>;

// A real-time replay also sends each sound call to the real device; its
// failures are not the recording's, so they are only told once.
template <typename F>
void Forward(F&& f) {
  // One flag per instantiation, and each lambda has its own type, so each place that calls Forward
  // tells its own first failure.
  static bool told = false;
  try {
    f();
  } catch (const platform::Error& e) {
    if (!told) std::fprintf(stderr, "quillmarsh: the sound device failed during the replay: %s\n", e.what());
    told = true;
  }
}

// Widening a float to double is exact, so the transcript gets the very values the game passed.
std::vector<double> Floats(std::initializer_list<float> v) { return std::vector<double>(v.begin(), v.end()); }

// Has no object id of its own: its calls are matched under the id of the buffer it belongs to.
class Replay3D : public platform::Sound3DControl {
 public:
  Replay3D(Core core, uint32_t id, int number, std::string file, platform::Sound3DControl* real)
      : core_(std::move(core)), id_(id), number_(number), file_(std::move(file)), real_(real) {}
  void SetPosition(float x, float y, float z) override {
    // The order used throughout the sound objects: match the journal, write the transcript, then
    // drive the real device. A recorded failure is thrown at the first step, so a call that failed
    // then reaches neither of the others.
    core_->Plain(Op::Position, id_);
    core_->transcript.Call(core_->passTime, number_, file_, "position", Floats({x, y, z}));
    if (real_) Forward([&] { real_->SetPosition(x, y, z); });
  }
  void SetMinDistance(float d) override {
    core_->Plain(Op::MinDistance, id_);
    core_->transcript.Call(core_->passTime, number_, file_, "mindistance", Floats({d}));
    if (real_) Forward([&] { real_->SetMinDistance(d); });
  }

 private:
  Core core_;
  uint32_t id_;
  int number_;
  std::string file_;
  // Borrowed from the real buffer, which ReplayBuffer owns; null when there is no real sound or
  // getting the control failed.
  platform::Sound3DControl* real_;
};

class ReplayBuffer : public platform::SoundBuffer {
 public:
  ReplayBuffer(Core core, uint32_t id, int number, std::string file,
               std::unique_ptr<platform::SoundBuffer> real)
      : core_(std::move(core)), id_(id), number_(number), file_(std::move(file)), real_(std::move(real)) {}
  ~ReplayBuffer() override {
    // The control goes first because it points into the real buffer. Both go before the early
    // return, so the real sound is released even when the journal no longer matters.
    control_.reset();
    real_.reset();
    ReplayCore& c = *core_;
    if (!c.alive || c.ended) return;
    // A destructor cannot stop the replay; a release the journal does not
    // have is told at the game's next call.
    const Entry* e = c.Peek();
    // The entry is left untaken on a mismatch, and only the first mismatch is kept, as later ones
    // may just follow from it.
    if (!e || e->op != uint8_t(Op::Release) || e->obj != id_) {
      if (c.pending.empty()) c.pending = c.JournalSide() + " (before a release of " + c.names[id_] + ")";
      return;
    }
    ++c.next;
    c.transcript.Call(c.passTime, number_, file_, "release");
  }
  void Play(int32_t flags) override {
    core_->Plain(Op::Play, id_);
    // Plain compares the call and the object, not the arguments. Different flags do not stop the
    // replay; they show up in the transcript.
    core_->transcript.Call(core_->passTime, number_, file_, "play", {double(flags)});
    if (real_) Forward([&] { real_->Play(flags); });
  }
  void Stop() override {
    core_->Plain(Op::Stop, id_);
    core_->transcript.Call(core_->passTime, number_, file_, "stop");
    if (real_) Forward([&] { real_->Stop(); });
  }
  void SetCurrentPosition(int32_t position) override {
    core_->Plain(Op::Rewind, id_);
    core_->transcript.Call(core_->passTime, number_, file_, "rewind", {double(position)});
    if (real_) Forward([&] { real_->SetCurrentPosition(position); });
  }
  void SetVolume(int32_t v) override {
    core_->Plain(Op::SetVolume, id_);
    core_->transcript.Call(core_->passTime, number_, file_, "volume", {double(v)});
    if (real_) Forward([&] { real_->SetVolume(v); });
  }
  // Answered from the journal even when a real buffer is playing, since the game must see the
  // value it saw in the recording.
  int32_t GetVolume() override {
    const Entry& e = core_->Expect(Op::GetVolume, id_);
    core_->ThrowIfFailed(e);
    const int32_t v = int32_t(core_->Int(e));
    core_->transcript.Call(core_->passTime, number_, file_, "getvolume", {double(v)});
    return v;
  }
  // The real buffer may finish a little sooner or later than the recorded one did. Asking it could
  // send the game down another branch, so the recorded status is the answer.
  int32_t GetStatus() override {
    const Entry& e = core_->Expect(Op::GetStatus, id_);
    core_->ThrowIfFailed(e);
    const int32_t s = int32_t(core_->Int(e));
    core_->transcript.Call(core_->passTime, number_, file_, "status", {double(s)});
    return s;
  }
  platform::Sound3DControl& Get3DControl() override {
    // Each call takes an entry, though the control is made once and then handed out again.
    core_->Plain(Op::Get3D, id_);
    if (!control_) {
      platform::Sound3DControl* real = nullptr;
      if (real_) Forward([&] { real = &real_->Get3DControl(); });
      control_ = std::make_unique<Replay3D>(core_, id_, number_, file_, real);
    }
    return *control_;
  }

 private:
  Core core_;
  uint32_t id_;
  int number_;
  std::string file_;
  std::unique_ptr<platform::SoundBuffer> real_;
  std::unique_ptr<Replay3D> control_;
};

// Matched under the primary buffer's id, as the 3D control is under its buffer's.
class ReplayListener : public platform::Listener {
 public:
  ReplayListener(Core core, uint32_t id, platform::Listener* real)
      : core_(std::move(core)), id_(id), real_(real) {}
  void SetPosition(float x, float y, float z) override {
    core_->Plain(Op::ListenerPosition, id_);
    core_->transcript.Call(core_->passTime, 0, "", "listener.position", Floats({x, y, z}));
    if (real_) Forward([&] { real_->SetPosition(x, y, z); });
  }
  void SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override {
    core_->Plain(Op::ListenerOrientation, id_);
    core_->transcript.Call(core_->passTime, 0, "", "listener.orientation", Floats({fx, fy, fz, tx, ty, tz}));
    if (real_) Forward([&] { real_->SetOrientation(fx, fy, fz, tx, ty, tz); });
  }
  void SetVelocity(float x, float y, float z) override {
    core_->Plain(Op::ListenerVelocity, id_);
    core_->transcript.Call(core_->passTime, 0, "", "listener.velocity", Floats({x, y, z}));
    if (real_) Forward([&] { real_->SetVelocity(x, y, z); });
  }

 private:
  Core core_;
  uint32_t id_;
  platform::Listener* real_;
};

class ReplayPrimary : public platform::PrimaryBuffer {
 public:
  ReplayPrimary(Core core, uint32_t id, std::unique_ptr<platform::PrimaryBuffer> real)
      : core_(std::move(core)), id_(id), real_(std::move(real)) {}
  platform::Listener& GetListener() override {
    core_->Plain(Op::GetListener, id_);
    if (!listener_) {
      platform::Listener* real = nullptr;
      if (real_) Forward([&] { real = &real_->GetListener(); });
      listener_ = std::make_unique<ReplayListener>(core_, id_, real);
    }
    return *listener_;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::PrimaryBuffer> real_;
  // Declared after real_ and so destroyed before it; the listener points into the real primary
  // buffer.
  std::unique_ptr<ReplayListener> listener_;
};

class ReplaySoundDevice : public platform::SoundDevice {
 public:
  ReplaySoundDevice(Core core, uint32_t id, std::unique_ptr<platform::SoundDevice> real)
      : core_(std::move(core)), id_(id), real_(std::move(real)) {}
  void SetCooperativeLevel(platform::WindowHandle w, int32_t level) override {
    core_->Plain(Op::SoundCoop, id_);
    core_->transcript.Call(core_->passTime, 0, "", "coop", {double(w), double(level)});
    if (real_) Forward([&] { real_->SetCooperativeLevel(w, level); });
  }
  void SetSpeakerConfig(int32_t config) override {
    core_->Plain(Op::Speaker, id_);
    core_->transcript.Call(core_->passTime, 0, "", "speaker", {double(config)});
    if (real_) Forward([&] { real_->SetSpeakerConfig(config); });
  }
  std::unique_ptr<platform::PrimaryBuffer> CreatePrimaryBuffer(
      const platform::BufferDescription& desc) override {
    core_->Plain(Op::CreatePrimary, id_);
    core_->transcript.Call(core_->passTime, 0, "", "primary", {double(desc.flags), double(desc.bufferBytes)});
    std::unique_ptr<platform::PrimaryBuffer> real;
    if (real_) Forward([&] { real = real_->CreatePrimaryBuffer(desc); });
    // The id is given out after the entry has been matched, so a creation that failed in the
    // recording throws earlier and uses up no id.
    return std::make_unique<ReplayPrimary>(core_, core_->NewObject("the primary buffer"), std::move(real));
  }
  std::unique_ptr<platform::SoundBuffer> CreateSoundBufferFromFile(
      const std::string& path, const platform::BufferDescription& desc) override {
    ReplayCore& c = *core_;
    const std::string file = c.Relative(path);
    const Entry& e = c.Expect(Op::CreateBuffer, id_, "from " + file);
    c.ThrowIfFailed(e);
    // Expect checked the call and the device; which file was loaded is in the value. Stepping back
    // lets JournalSide describe this entry instead of the one after it.
    if (c.ValueReader(e).Text("a file") != file) {
      --c.next;
      c.Diverge(c.JournalSide(), "a buffer creation from " + file);
    }
    const int number = ++c.lastBuffer;
    c.transcript.Call(c.passTime, number, file, "create", {double(desc.flags), double(desc.bufferBytes)});
    std::unique_ptr<platform::SoundBuffer> real;
    // The real device needs the full path, while the journal, the transcript and the messages use
    // the relative one.
    if (real_) Forward([&] { real = real_->CreateSoundBufferFromFile(path, desc); });
    const uint32_t id = c.NewObject("buffer " + std::to_string(number) + " (" + file + ")");
    return std::make_unique<ReplayBuffer>(core_, id, number, file, std::move(real));
  }
  platform::DeviceCaps GetCaps() override {
    const Entry& e = core_->Expect(Op::Caps, id_);
    core_->ThrowIfFailed(e);
    const platform::DeviceCaps caps{uint32_t(core_->Int(e))};
    core_->transcript.Call(core_->passTime, 0, "", "caps", {double(caps.hardware3DBuffers)});
    return caps;
  }

 private:
  Core core_;
  uint32_t id_;
  std::unique_ptr<platform::SoundDevice> real_;
};

// The setup calls take their entries and repeat recorded failures, but their arguments are neither
// compared nor written to the transcript.
class ReplayInputDevice : public platform::InputDevice {
 public:
  ReplayInputDevice(Core core, uint32_t id) : core_(std::move(core)), id_(id) {}
  void SetCommonDataFormat(int32_t) override { core_->Plain(Op::SetFormat, id_); }
  void SetCooperativeLevel(platform::WindowHandle, int32_t) override { core_->Plain(Op::InputCoop, id_); }
  void SetBufferSize(int32_t) override { core_->Plain(Op::BufferSize, id_); }
  void SetEventNotification(int32_t) override { core_->Plain(Op::Notify, id_); }
  void Acquire() override { core_->Plain(Op::Acquire, id_); }
  void GetDeviceStateKeyboard(platform::KeyboardState& state) override {
    ReplayCore& c = *core_;
    const Entry& e = c.Expect(Op::Keyboard, id_);
    c.ThrowIfFailed(e);
    ByteReader r = c.ValueReader(e);
    // A count, then pairs of key and new state. The value 2, 30, 128, 31, 0 sets key 30 to 128 and
    // key 31 to 0 and leaves the rest as the last read left them. A key is one byte, so it cannot
    // index past the 256 entries.
    for (uint64_t n = r.Varint("keys"); n > 0; --n) {
      const uint8_t key = r.Byte("keys");
      c.keys[key] = r.Byte("keys");
    }
    std::memcpy(state, c.keys, sizeof c.keys);
  }
  int32_t GetDeviceData(platform::MouseItem* items, int32_t capacity) override {
    ReplayCore& c = *core_;
    const Entry& e = c.Expect(Op::Mouse, id_);
    c.ThrowIfFailed(e);
    ByteReader r = c.ValueReader(e);
    const uint64_t n = r.Varint("mouse items");
    // The game's array has room for `capacity` items, so a larger recorded read must stop the
    // replay before anything is written. A negative capacity counts as 0.
    if (n > uint64_t(capacity < 0 ? 0 : capacity)) {
      --c.next;
      c.Diverge("a mouse read of " + std::to_string(n) + " items",
                "a mouse read of at most " + std::to_string(capacity));
    }
    for (uint64_t i = 0; i < n; ++i) {
      platform::MouseItem item;
      item.offset = uint32_t(r.Varint("a mouse item"));
      item.data = uint32_t(r.Varint("a mouse item"));
      // Time and sequence are not in the entry but made up here: the time is the last tick the
      // game read, and the sequence runs on across reads.
      item.timeStamp = c.tick;
      item.sequence = ++c.mouseSequence;
      items[i] = item;
    }
    return int32_t(n);
  }

 private:
  Core core_;
  uint32_t id_;
};

class ReplayInputService : public platform::InputService {
 public:
  ReplayInputService(Core core, uint32_t id) : core_(std::move(core)), id_(id) {}
  std::unique_ptr<platform::InputDevice> CreateDevice(const std::string& name) override {
    ReplayCore& c = *core_;
    const Entry& e = c.Expect(Op::CreateDevice, id_, "\"" + name + "\"");
    c.ThrowIfFailed(e);
    if (c.ValueReader(e).Text("a name") != name) {
      --c.next;
      c.Diverge(c.JournalSide(), "an input device creation \"" + name + "\"");
    }
    // These names serve the messages alone; an unknown device name is accepted as long as the
    // journal has the same one.
    const char* what = name == "GUID_SysKeyboard" ? "the keyboard" : name == "guid_SysMouse" ? "the mouse" : "an input device";
    // lastObject + 1 is worked out before NewObject runs, so the number in the name is the id the
    // device is about to get.
    return std::make_unique<ReplayInputDevice>(core_, c.NewObject(what + std::string(" (") +
                                                                  std::to_string(c.lastObject + 1) + ")"));
  }

 private:
  Core core_;
  uint32_t id_;
};

// The recorded screen reader: the same lines in the same order, and the
// moments it reported each one said.
class ReplayScreenReader : public platform::ScreenReader {
 public:
  explicit ReplayScreenReader(Core core) : core_(std::move(core)) {}
  void Say(const std::string& text) override {
    ReplayCore& c = *core_;
    const Entry& e = c.Expect(Op::Say, 0, "\"" + text + "\"");
    // The words are part of the match: a line that differs by one character is a divergence, not
    // just a difference in the transcript.
    if (c.ValueReader(e).Text("a line") != text) {
      --c.next;
      c.Diverge(c.JournalSide(), "a line for the screen reader \"" + text + "\"");
    }
    c.transcript.Note(c.passTime, "say " + c.Readable(text));
  }
  // No speech is running here; the recorded answer lets the game wait exactly as many checks as it
  // did then.
  bool Speaking() override {
    const Entry& e = core_->Expect(Op::Speaking, 0);
    return core_->Int(e) != 0;
  }
  void Stop() override {
    core_->Plain(Op::StopSpeaking, 0);
    core_->transcript.Note(core_->passTime, "say stop");
  }

 private:
  Core core_;
};

// The handle is the one thing the game gets back from the window, so Handle alone takes an entry.
// The drawing and layout calls do nothing and may change without breaking a replay.
class ReplayWindow : public platform::Window {
 public:
  explicit ReplayWindow(Core core) : core_(std::move(core)) {}
  platform::WindowHandle Handle() override {
    const Entry& e = core_->Expect(Op::WindowHandle, 0);
    return platform::WindowHandle(core_->Int(e));
  }
  void Show() override {}
  void SetOuterSize(int, int) override {}
  void SetText(platform::ControlId, std::string_view) override {}
  void SetLeft(platform::ControlId, int) override {}
  void SetTop(platform::ControlId, int) override {}
  void BringToFront(platform::ControlId) override {}
  void SetVisible(platform::ControlId, bool) override {}

 private:
  Core core_;
};

}  // namespace

ReplayPlatform::ReplayPlatform(std::vector<uint8_t> journal, ReplaySettings settings)
    : core_(std::make_shared<ReplayCore>()) {
  // Must be in place before Start, whose decoder reads from this buffer by pointer; the buffer
  // must not change afterwards.
  core_->bytes = std::move(journal);
  Start(std::move(settings));
}

ReplayPlatform::ReplayPlatform(const std::string& path, ReplaySettings settings)
    : core_(std::make_shared<ReplayCore>()) {
  // Kept open for the whole replay and decoded as it goes, so the journal need not fit in memory.
  core_->file.reset(OpenJournal(path));
  Start(std::move(settings));
}

// Checks the whole journal first, then starts again from its beginning.
void ReplayPlatform::Start(ReplaySettings settings) {
  ReplayCore& c = *core_;
  c.settings = std::move(settings);
  if (!c.settings.exit)
    c.settings.exit = [](int status) {
      // _exit skips the flushing of stdio buffers that a normal exit does, so it is done here, or
      // the last output would be lost.
      std::fflush(nullptr);
      _exit(status);
    };
  // Makes a decoder at the start of the journal. It is used twice, and a stream has been read to
  // some later point by then, hence the rewind.
  auto decoder = [&c] {
    if (!c.file) return std::make_unique<Decoder>(c.bytes.data(), c.bytes.size());
    std::rewind(c.file.get());
    return std::make_unique<Decoder>(c.file.get());
  };
  c.decoder = decoder();
  c.summary = ReadSummary(*c.decoder);
  const PackIdentity pack = IdentifyPack(c.settings.folder);
  // Other sound files could change what the game does, so a pack with another hash is refused
  // before the first call is answered.
  if (pack.hash != c.summary.header.packHash)
    throw BadJournal("the journal was recorded with another sound pack (" +
                     std::to_string(c.summary.header.packFiles) + " files) than the one in " +
                     c.settings.folder + " (" + std::to_string(pack.files) +
                     " files); replay it with the pack it was made with");
  c.decoder = decoder();
  // The first pass is what the game did before it first yielded, so no Yield entry is expected
  // here and passNo stays 0.
  c.pass = c.decoder->Next();
  c.TakeTime();
  c.TakeVolumes();
}

// The game may still hold buffers; their destructors then see that the platform is gone and leave
// the journal alone.
ReplayPlatform::~ReplayPlatform() { core_->alive = false; }

std::unique_ptr<platform::SoundDevice> ReplayPlatform::CreateSoundDevice() {
  core_->Plain(Op::CreateSoundDevice, 0);
  std::unique_ptr<platform::SoundDevice> real;
  // Without real sound `real` stays null, and the objects made from this device answer from the
  // journal in silence.
  if (core_->settings.realTime && core_->settings.openSound) real = core_->settings.openSound();
  return std::make_unique<ReplaySoundDevice>(core_, core_->NewObject("the sound device"), std::move(real));
}

std::unique_ptr<platform::InputService> ReplayPlatform::CreateInputService() {
  core_->Plain(Op::CreateInputService, 0);
  return std::make_unique<ReplayInputService>(core_, core_->NewObject("the input service"));
}

int32_t ReplayPlatform::CreateEvent(platform::EventReceiver receiver) {
  const Entry& e = core_->Expect(Op::CreateEvent, 0);
  core_->ThrowIfFailed(e);
  // The recorded handle is given back instead of a new one, so the Event entries find their
  // receiver by it.
  const int32_t handle = int32_t(core_->Int(e));
  core_->receivers[handle] = std::move(receiver);
  return handle;
}

platform::Window& ReplayPlatform::CreateMainWindow(const platform::WindowLayout&) {
  core_->Plain(Op::CreateMainWindow, 0);
  if (!window_) window_ = std::make_unique<ReplayWindow>(core_);
  return *window_;
}

// Moves on to the next pass, but only once the game has made all the calls of this one. Then it
// plays back what happened during the yield: time, volume changes, input notifications or the end
// of the program.
void ReplayPlatform::DoEvents() {
  ReplayCore& c = *core_;
  // With a release pending, Expect diverges before it looks at the entry, so this does not return.
  if (!c.pending.empty()) c.Expect(Op::Yield, 0);  // tells the release
  // Entries left over mean the game yielded before making a call it made in the recording.
  if (c.Peek()) c.Diverge(c.JournalSide(), "a yield");
  // Stops before the last counted pass would be left. With 3 passes, the yield in pass 1 gives 2
  // and goes on; the one in pass 2 gives 3 and stops.
  if (c.summary.cutShort && c.passNo + 1 >= c.summary.passes) {
    c.transcript.Note(c.passTime, "end of a journal cut short");
    c.Stop(kCutShortStatus);
  }
  try {
    c.pass = c.decoder->Next();
  } catch (const BadJournal& e) {  // checked whole before, so the file changed since
    c.divergence = std::string("the journal changed during the replay: ") + e.what();
    c.Stop(kBadJournalStatus);
  }
  // Reset before the Expect below, which would otherwise look for the Yield at the old pass's
  // index.
  c.next = 0;
  ++c.passNo;
  if (!c.pass) c.Diverge("the end of the recording", "a yield");
  c.Expect(Op::Yield, 0);
  c.TakeTime();
  while (const Entry* e = c.Peek()) {
    if (e->op == uint8_t(Op::EndInYield)) {
      ++c.next;
      c.transcript.Note(c.passTime, "end in a yield " + std::to_string(c.Int(*e)));
      // The status of the recorded run goes to the transcript; the replay itself ends with 0
      // because it followed the journal to its end.
      c.Stop(0);
    }
    if (c.TakeVolumes()) continue;
    // The first entry of another kind belongs to a call the game makes after the yield, so it is
    // left for that call.
    if (e->op != uint8_t(Op::Event)) break;
    ++c.next;
    auto it = c.receivers.find(int32_t(e->obj));
    if (it == c.receivers.end()) c.Diverge("an input notification of event " + std::to_string(e->obj), "no such event");
    platform::EventReceiver receiver = it->second;  // a copy: the handler may register anew
    // The handler may call the platform and take entries itself, which is why the loop peeks
    // afresh instead of walking the entries.
    receiver(int32_t(e->obj));
  }
}

void ReplayPlatform::MessageBox(const std::string& caption, const std::string& text) {
  // No box is shown and nobody has to answer, so an unattended replay does not hang here.
  core_->Plain(Op::MessageBox, 0);
  core_->transcript.Note(core_->passTime, "msgbox " + core_->Readable(caption) + ": " + core_->Readable(text));
}

void ReplayPlatform::EndProgram(int status) {
  ReplayCore& c = *core_;
  const Entry& e = c.Expect(Op::EndProgram, 0, "with status " + std::to_string(status));
  // The same call with another status is still a divergence; the entry is put back so the message
  // can show the recorded status.
  if (c.Int(e) != status) {
    --c.next;
    c.Diverge(c.JournalSide(), "an end of the program with status " + std::to_string(status));
  }
  c.transcript.Note(c.passTime, "end " + std::to_string(status));
  c.Stop(0);
}

uint32_t ReplayPlatform::TickCount() {
  ReplayCore& c = *core_;
  const Entry& e = c.Expect(Op::Tick, 0);
  // Recorded as the distance from the pass's time: with passTime 5000, an entry of 3 gives 5003.
  // Kept because mouse items are stamped with it.
  c.tick = c.passTime + uint32_t(c.Int(e));
  return c.tick;
}

double ReplayPlatform::SecondsSinceMidnight() {
  ReplayCore& c = *core_;
  const Entry& e = c.Expect(Op::Clock, 0);
  ByteReader r = c.ValueReader(e);
  ClockParts parts;
  // The offset between time of day and ticks is stored as its change since the last read, so the
  // first entry carries it whole. With the sum at 50000000, a change of 2 and passTime 1000, ms
  // becomes 50001002. The ulps follow in the same value, so the order of the two reads matters.
  c.lastClockOffset += r.Signed("the time of day");
  parts.ms = int64_t(c.passTime) + c.lastClockOffset;
  parts.ulps = r.Signed("the time of day");
  return JoinClock(parts);
}

platform::ScreenReader* ReplayPlatform::ScreenReaderVoice() {
  // The recording journals the reader only when one spoke.
  const Entry* next = core_->Peek();
  // Having no such entry is an answer and not a divergence, so this peeks instead of calling
  // Expect; the game then gets no reader.
  if (!next || next->op != uint8_t(Op::ScreenReader)) return nullptr;
  core_->Expect(Op::ScreenReader, 0);
  if (!screenReader_) screenReader_ = std::make_unique<ReplayScreenReader>(core_);
  return screenReader_.get();
}

std::string ReplayPlatform::ExecutableFolder() {
  core_->Expect(Op::Folder, 0);
  // The folder of this replay, not the recorded one. The game builds its file paths from it, and
  // Relative cuts it off again before they are compared.
  return core_->settings.folder;
}

std::string ReplayPlatform::ReadRecord() {
  ReplayCore& c = *core_;
  const Entry& e = c.Expect(Op::ReadRecord, 0);
  // Comes from the journal, so the player's own best game has no effect on the replay.
  return c.ValueReader(e).Text("the best game");
}

void ReplayPlatform::WriteRecord(const std::string& text) {
  ReplayCore& c = *core_;
  const Entry& e = c.Expect(Op::WriteRecord, 0);
  // Only compared: a replay writes no record, so the player's best game stays as it is.
  if (c.ValueReader(e).Text("the best game") != text) {
    --c.next;
    c.Diverge(c.JournalSide(), "a different best game kept");
  }
}

const JournalSummary& ReplayPlatform::summary() const { return core_->summary; }
const Transcript& ReplayPlatform::transcript() const { return core_->transcript; }
// Also true when the journal could not be read on during the replay, since DoEvents stores its
// message in the same string.
bool ReplayPlatform::diverged() const { return !core_->divergence.empty(); }
const std::string& ReplayPlatform::divergence() const { return core_->divergence; }
uint64_t ReplayPlatform::passes() const { return core_->passNo; }

}  // namespace journal
