// The session journal's file format (docs/journal.md): a header, then the
// game's platform reads grouped by pass (a pass runs from one yield to the
// next), each pass coded as a difference from a recent pass of the same shape
// and runs of passes that repeat one exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

inline constexpr char kMagic[4] = {'Q', 'M', 'J', '\x1a'};
// The exit status that says a journal is incomplete: a replay that reached
// the end of a journal cut short, a recording whose file could not be written.
inline constexpr int kIncompleteJournalStatus = 4;
// Version 2 added the player's volume steps; a version 1 journal reads as
// one that never changed them.
inline constexpr uint32_t kFormatVersion = 2;
inline constexpr uint32_t kOldestFormatVersion = 1;

// What a journal entry is: one call the game made on its platform. The value
// an op carries is fixed by its kind (see ValueKindOf).
enum class Op : uint8_t {
  Yield = 1,         // DoEvents: a new pass
  Event = 2,         // a notification receiver ran (obj = event handle)
  EndInYield = 3,    // the platform ended the program during a yield (value: status)
  EndProgram = 4,    // the game ended the program (value: status)
  Tick = 5,          // value: the tick read less the pass's time
  Clock = 6,         // time of day: its offset in ms from the pass's time, less the previous
                     // read's offset; and the ulps of the exact value off the whole ms
  Folder = 7,
  CreateSoundDevice = 8,
  CreateInputService = 9,
  CreateEvent = 10,  // value: the handle
  CreateMainWindow = 11,
  MessageBox = 12,
  WindowHandle = 13,  // value: the handle
  Time = 14,          // the platform's tick at a yield (not read by the game): difference from the last
  VolumeSteps = 15,   // the player's master and music volume steps changed (not read by the game)
  ReadRecord = 16,    // value: the kept record of the best game as read
  WriteRecord = 17,   // value: what the game asked to keep
  SoundCoop = 20,
  Speaker = 21,
  CreatePrimary = 22,
  CreateBuffer = 23,  // value: the file, relative to the pack
  Caps = 24,          // value: hardware 3D buffers
  Play = 30,
  Stop = 31,
  Rewind = 32,
  SetVolume = 33,
  GetVolume = 34,  // value: the volume
  GetStatus = 35,  // value: the status
  Get3D = 36,
  Position = 37,
  MinDistance = 38,
  Release = 39,
  GetListener = 40,
  ListenerPosition = 41,
  ListenerOrientation = 42,
  ListenerVelocity = 43,
  CreateDevice = 50,  // value: the device name
  SetFormat = 51,
  InputCoop = 52,
  BufferSize = 53,
  Notify = 54,
  Acquire = 55,
  Keyboard = 56,  // value: the keys that changed since the previous snapshot
  Mouse = 57,     // value: the items read (offset, data)
  ScreenReader = 60,  // the game found the player's screen reader speaking its lines (value: 1)
  Say = 61,           // value: the line given to the screen reader
  Speaking = 62,      // value: 1 while the screen reader is still saying the line
  StopSpeaking = 63,
};
inline constexpr uint8_t kFailed = 0x80;  // on an op byte: the call threw; the value is the error

enum class ValueKind : uint8_t { None, Int, Clock, Pair, Text, Keys, Mouse, Error };

// Kind of the value of an op byte (with or without kFailed); Error for an
// unknown op.
ValueKind ValueKindOf(uint8_t op);
bool KnownOp(uint8_t op);
// "status read", "keyboard read", ... for messages.
std::string OpName(uint8_t op);

// The time of day as whole milliseconds and the distance in ulps of the
// exact value from them; both ways bit for bit (the game's random draws mix
// in every bit).
struct ClockParts {
  int64_t ms = 0;
  int64_t ulps = 0;
};
ClockParts SplitClock(double seconds);
double JoinClock(ClockParts parts);

// The player's volume, in the comforts' 3 dB steps below full (0 is full).
struct VolumeSteps {
  int master = 0;
  int music = 0;
  bool operator==(const VolumeSteps&) const = default;
};
inline constexpr int kMostVolumeSteps = 16;

// A malformed, truncated or foreign journal: the message says which.
class BadJournal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The bytes ran out in the middle of something: a journal cut short (a run
// killed outright, a disk that filled), or a value read past its end.
class CutShort : public BadJournal {
 public:
  using BadJournal::BadJournal;
};

// ---- byte coding ----
void PutVarint(std::vector<uint8_t>& out, uint64_t v);
void PutSigned(std::vector<uint8_t>& out, int64_t v);  // zigzag
void PutText(std::vector<uint8_t>& out, std::string_view s);

// Reads from a byte range, or from a file a chunk at a time (so a journal
// of any length costs the same memory); a read past the end throws CutShort,
// a value out of range BadJournal, each naming `what`.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(std::FILE* file) : file_(file) {}  // not owned
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  bool AtEnd();
  uint64_t Offset() const { return consumed_ + uint64_t(p_ - chunkStart_); }
  uint8_t Byte(const char* what) {
    if (p_ == end_ && !Refill()) EndReached(what);
    const uint8_t b = *p_++;
    if (capture_) capture_->push_back(b);
    return b;
  }
  uint64_t Varint(const char* what);
  int64_t Signed(const char* what);
  std::string Text(const char* what);
  void Raw(void* out, size_t n, const char* what);
  // Reads one value of `kind`, appending its bytes to `out`.
  void ValueInto(ValueKind kind, const char* what, std::vector<uint8_t>& out);
  // The same for a reader of a byte range: the value's bytes in place.
  std::string_view Value(ValueKind kind, const char* what);

 private:
  bool Refill();
  [[noreturn]] void EndReached(const char* what) const;
  void Skip(ValueKind kind, const char* what);
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  const uint8_t* chunkStart_ = p_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> chunk_;
  uint64_t consumed_ = 0;  // bytes of the file before the chunk
  std::vector<uint8_t>* capture_ = nullptr;
};

inline constexpr size_t kMaxText = 4096;
inline constexpr size_t kMaxPassEntries = 1 << 16;
// No pass of a real run comes near this (a pass of every key and 256 mouse
// items is under 2 KB); it bounds what 32 remembered passes can hold.
inline constexpr size_t kMaxPassBytes = 1 << 20;

// One call with its outcome. The value bytes live in the owning pass.
struct Entry {
  uint8_t op = 0;
  uint32_t obj = 0;
  uint32_t valueAt = 0, valueSize = 0;
};

struct Pass {
  std::vector<Entry> entries;
  std::vector<uint8_t> values;

  void Clear() {
    entries.clear();
    values.clear();
  }
  std::string_view ValueOf(const Entry& e) const {
    return {reinterpret_cast<const char*>(values.data()) + e.valueAt, e.valueSize};
  }
  bool SameShape(const Pass& other) const;
};

struct Header {
  uint32_t formatVersion = kFormatVersion;
  std::string gameVersion;
  uint64_t packHash = 0;
  uint32_t packFiles = 0;
};

// The pack's identity: a hash of the sorted list of its sound files (relative
// path and size) under sounds/, music/ and menu/ of `folder`.
struct PackIdentity {
  uint64_t hash = 0;
  uint32_t files = 0;
};
PackIdentity IdentifyPack(const std::string& folder);

// Codes passes into a growing byte buffer, written out to a file as it fills.
class Encoder {
 public:
  void Start(const Header& header);
  void Add(const Pass& pass);  // one whole pass, in order
  void Finish();               // the end mark
  void Checkpoint() { FlushRun(); }  // the run of repeats counted so far, coded now
  std::vector<uint8_t>& Bytes() { return out_; }
  uint64_t passes() const { return passes_; }

 private:
  void FlushRun();
  std::vector<uint8_t> out_;
  std::vector<Pass> templates_;  // most recently used first
  uint64_t run_ = 0;
  std::vector<uint8_t> lastDiff_;  // the previous pass's differences, empty after a run or literal
  std::vector<uint8_t> diff_;
  uint64_t passes_ = 0;
};

// Reads passes back, one at a time, from a byte range or a file (read as a
// stream: the file is never held whole).
class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size);
  explicit Decoder(std::FILE* file);
  const Header& header() const { return header_; }
  // The next pass, or nullptr at the end mark. Throws BadJournal, CutShort
  // where the bytes end before the end mark.
  const Pass* Next();
  // Passes the rest of a run of repeats of the pass Next just gave, without
  // handing each one out; returns how many.
  uint64_t SkipRepeats();
  uint64_t passes() const { return passes_; }

 private:
  void ReadHeader();
  void Literal();
  void Diff(ByteReader& in, size_t templateIndex, size_t count);
  ByteReader in_;
  Header header_;
  std::vector<Pass> templates_;
  uint64_t runLeft_ = 0;
  std::vector<uint8_t> lastDiff_;
  Pass current_;
  bool ended_ = false;
  uint64_t passes_ = 0;
};

// What a whole journal holds, read and checked before a replay starts.
struct JournalSummary {
  Header header;
  uint64_t passes = 0;  // whole passes
  uint32_t firstTick = 0, lastTick = 0;  // the platform's ticks at the start and the last yield
  int endStatus = 0;
  // The bytes end before the program's end: the run was cut short (killed,
  // or its disk filled), and `passes` are the whole ones before the cut.
  bool cutShort = false;
};
// Throws BadJournal for anything but a well-formed journal, complete or cut
// short after at least one whole pass.
JournalSummary ReadSummary(const std::vector<uint8_t>& bytes);
JournalSummary ReadSummary(Decoder& decoder);

// Opens a journal for reading: only a regular file, checked before it is
// opened (a FIFO or a device never blocks or streams forever). Throws
// BadJournal; the file is the caller's to close.
std::FILE* OpenJournal(const std::string& path);

// The record tags.
inline constexpr uint8_t kTagRun = 0x01;      // varint n: n more passes equal to the template
inline constexpr uint8_t kTagDiff = 0x02;     // varint template, varint count, differences
inline constexpr uint8_t kTagLiteral = 0x03;  // varint count, entries
inline constexpr uint8_t kTagEnd = 0x04;
inline constexpr uint8_t kTagDiff1 = 0x05;    // the newest template, one difference
inline constexpr uint8_t kTagTimeOnly = 0x10;  // 0x10 + v: the newest template, its second
                                               // entry (a pass time) with the one-byte value v < 16
inline constexpr uint8_t kTagShortRun = 0x80;  // 0x80 + n - 1: a run of n <= 128 passes
inline constexpr size_t kTemplates = 32;

}  // namespace journal
