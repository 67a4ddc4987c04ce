// Coding and decoding of journal passes, and the pack's identity.
#include "platform/journal/journal_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

// Turns recorded passes into a compact byte stream and back. A pass of a new shape is written
// whole, a known shape as its differences from a template, and exact repeats as a count. Encoder
// and Decoder each keep a most-recently-used list of templates and must update it by the same
// rules, because the stream names a template only by position. Values carry no overall length, so
// ValueKindOf tells ByteReader where one ends. Encoding runs Start, Add per pass, then Finish;
// Decoder reads the header when constructed, and Next yields passes until null, which is how
// ReadSummary checks a journal.
ValueKind ValueKindOf(uint8_t opByte) {
  // The failed bit decides before the operation does: a failed call stores a signed number and two
  // texts, whatever it would have returned on success.
  if (opByte & kFailed) return ValueKind::Error;
  switch (Op(opByte)) {
    case Op::Yield: case Op::Event: case Op::Folder: case Op::CreateSoundDevice:
    case Op::CreateInputService: case Op::CreateMainWindow: case Op::MessageBox:
    case Op::SoundCoop: case Op::Speaker: case Op::CreatePrimary: case Op::Play: case Op::Stop:
    case Op::Rewind: case Op::SetVolume: case Op::Get3D: case Op::Position: case Op::MinDistance:
    case Op::Release: case Op::GetListener: case Op::ListenerPosition:
    case Op::ListenerOrientation: case Op::ListenerVelocity: case Op::SetFormat:
    case Op::InputCoop: case Op::BufferSize: case Op::Notify: case Op::Acquire:
    case Op::StopSpeaking:
      return ValueKind::None;
    case Op::EndInYield: case Op::EndProgram: case Op::Tick: case Op::CreateEvent:
    case Op::WindowHandle: case Op::Time: case Op::Caps: case Op::GetVolume: case Op::GetStatus:
    case Op::ScreenReader: case Op::Speaking:
      return ValueKind::Int;
    case Op::Clock:
      return ValueKind::Clock;
    case Op::VolumeSteps:
      return ValueKind::Pair;
    case Op::CreateBuffer: case Op::CreateDevice: case Op::Say: case Op::ReadRecord: case Op::WriteRecord:
      return ValueKind::Text;
    case Op::Keyboard:
      return ValueKind::Keys;
    case Op::Mouse:
      return ValueKind::Mouse;
  }
  // An operation missing from the switch lands here too. KnownOp relies on that, so a new
  // operation has to be added above before the decoder accepts it.
  return ValueKind::Error;
}

// The failed bit is cleared first, so here an Error kind can only mean that the operation is not
// in the table. Zero is refused as well.
bool KnownOp(uint8_t opByte) {
  const uint8_t op = opByte & uint8_t(~kFailed);
  return op != 0 && (ValueKindOf(op) != ValueKind::Error);
}

// Names an entry for messages; a failed one gets a prefix, as in "failed play", and an unlisted
// one is shown by its number without the failed bit.
std::string OpName(uint8_t opByte) {
  std::string name;
  switch (Op(opByte & uint8_t(~kFailed))) {
    case Op::Yield: name = "yield"; break;
    case Op::Event: name = "input notification"; break;
    case Op::EndInYield: name = "end of the program during a yield"; break;
    case Op::EndProgram: name = "end of the program"; break;
    case Op::Tick: name = "tick read"; break;
    case Op::Clock: name = "time-of-day read"; break;
    case Op::Folder: name = "executable folder read"; break;
    case Op::CreateSoundDevice: name = "sound device creation"; break;
    case Op::CreateInputService: name = "input service creation"; break;
    case Op::CreateEvent: name = "event creation"; break;
    case Op::CreateMainWindow: name = "window creation"; break;
    case Op::MessageBox: name = "message box"; break;
    case Op::WindowHandle: name = "window handle read"; break;
    case Op::Time: name = "pass time"; break;
    case Op::VolumeSteps: name = "change of the player's volume"; break;
    case Op::ReadRecord: name = "best game read"; break;
    case Op::WriteRecord: name = "best game kept"; break;
    case Op::SoundCoop: name = "sound cooperative level"; break;
    case Op::Speaker: name = "speaker configuration"; break;
    case Op::CreatePrimary: name = "primary buffer creation"; break;
    case Op::CreateBuffer: name = "buffer creation"; break;
    case Op::Caps: name = "capabilities read"; break;
    case Op::Play: name = "play"; break;
    case Op::Stop: name = "stop"; break;
    case Op::Rewind: name = "rewind"; break;
    case Op::SetVolume: name = "volume change"; break;
    case Op::GetVolume: name = "volume read"; break;
    case Op::GetStatus: name = "status read"; break;
    case Op::Get3D: name = "3D control read"; break;
    case Op::Position: name = "sound placement"; break;
    case Op::MinDistance: name = "minimum distance change"; break;
    case Op::Release: name = "buffer release"; break;
    case Op::GetListener: name = "listener read"; break;
    case Op::ListenerPosition: name = "listener placement"; break;
    case Op::ListenerOrientation: name = "listener orientation"; break;
    case Op::ListenerVelocity: name = "listener velocity"; break;
    case Op::CreateDevice: name = "input device creation"; break;
    case Op::ScreenReader: name = "screen reader read"; break;
    case Op::Say: name = "line for the screen reader"; break;
    case Op::Speaking: name = "screen reader status read"; break;
    case Op::StopSpeaking: name = "screen reader stop"; break;
    case Op::SetFormat: name = "input data format"; break;
    case Op::InputCoop: name = "input cooperative level"; break;
    case Op::BufferSize: name = "input buffer size"; break;
    case Op::Notify: name = "input notification set-up"; break;
    case Op::Acquire: name = "input acquisition"; break;
    case Op::Keyboard: name = "keyboard read"; break;
    case Op::Mouse: name = "mouse read"; break;
    default: name = "unknown entry " + std::to_string(opByte & uint8_t(~kFailed)); break;
  }
  if (opByte & kFailed) name = "failed " + name;
  return name;
}

// Splits a time into rounded milliseconds and the distance, in steps of the double's bit pattern,
// from that rounded value, so JoinClock restores the exact bits. 0.5 gives 500 and 0.
ClockParts SplitClock(double seconds) {
  ClockParts parts;
  // Negative, huge or NaN times skip the rounding, as llround could not represent them all; the
  // bit difference then carries the whole value.
  if (seconds >= 0 && seconds < 1e12) parts.ms = std::llround(seconds * 1000.0);
  const double whole = double(parts.ms) / 1000.0;
  uint64_t a, b;
  std::memcpy(&a, &seconds, sizeof a);
  std::memcpy(&b, &whole, sizeof b);
  parts.ulps = int64_t(a - b);
  return parts;
}

// Must compute the rounded value with the same expression as SplitClock, or the bit difference
// would be added to another base. The unsigned addition wraps, which undoes the subtraction there
// for negative differences too.
double JoinClock(ClockParts parts) {
  const double whole = double(parts.ms) / 1000.0;
  uint64_t b;
  std::memcpy(&b, &whole, sizeof b);
  b += uint64_t(parts.ulps);
  double seconds;
  std::memcpy(&seconds, &b, sizeof seconds);
  return seconds;
}

// ---------------- bytes ----------------

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300 becomes
  // 0xAC 0x02.
  while (v >= 0x80) {
    out.push_back(uint8_t(v) | 0x80);
    v >>= 7;
  }
  out.push_back(uint8_t(v));
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
void PutSigned(std::vector<uint8_t>& out, int64_t v) {
  PutVarint(out, (uint64_t(v) << 1) ^ uint64_t(v >> 63));
}

void PutText(std::vector<uint8_t>& out, std::string_view s) {
  // Cut to the limit that ByteReader::Text enforces, so a long text is shortened here instead of
  // making the journal unreadable. The cut counts bytes, not characters.
  if (s.size() > kMaxText) s = s.substr(0, kMaxText);
  PutVarint(out, s.size());
  out.insert(out.end(), s.begin(), s.end());
}

// Loads the next chunk of a file once the current one is used up; a reader over a byte range has
// no file and simply reports the end. The old chunk is overwritten, so no pointer into it may be
// kept across a read.
bool ByteReader::Refill() {
  if (!file_) return false;
  // Counts the finished chunk before its pointers are replaced, as chunkStart_ and p_ are both
  // reset below.
  consumed_ += uint64_t(p_ - chunkStart_);
  constexpr size_t kChunk = 64 << 10;
  chunk_.resize(kChunk);
  const size_t n = std::fread(chunk_.data(), 1, kChunk, file_);
  if (n == 0 && std::ferror(file_))
    throw BadJournal(std::string("the journal cannot be read: ") + std::strerror(errno));
  chunkStart_ = p_ = chunk_.data();
  end_ = p_ + n;
  return n > 0;
}

// Running out of bytes throws CutShort, not BadJournal, so that ReadSummary can keep the whole
// passes of a recording that was interrupted.
void ByteReader::EndReached(const char* what) const {
  throw CutShort(std::string("the journal ends in the middle of ") + what);
}

bool ByteReader::AtEnd() { return p_ == end_ && !Refill(); }

// Takes at most ten bytes, enough for 64 bits; if the tenth still announces another, the number is
// refused.
uint64_t ByteReader::Varint(const char* what) {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const uint8_t b = Byte(what);
    v |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  throw BadJournal(std::string("a number too long in ") + what);
}

// Undoes PutSigned: the lowest bit chooses between a mask of zeros and one of ones, so 3 becomes 1
// ^ -1 = -2.
int64_t ByteReader::Signed(const char* what) {
  const uint64_t z = Varint(what);
  return int64_t(z >> 1) ^ -int64_t(z & 1);
}

std::string ByteReader::Text(const char* what) {
  const uint64_t n = Varint(what);
  // Checked before the string is allocated, so a damaged length cannot ask for a huge amount of
  // memory.
  if (n > kMaxText) throw BadJournal(std::string("a text too long in ") + what);
  std::string s(size_t(n), '\0');
  Raw(s.data(), s.size(), what);
  return s;
}

// Goes byte by byte through Byte, so a read may cross from one file chunk into the next.
void ByteReader::Raw(void* out, size_t n, const char* what) {
  uint8_t* to = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < n; ++i) to[i] = Byte(what);
}

// Moves past one value by decoding just enough to find its end. ValueInto and Value rest on it, so
// its layouts must match what the recorder stores for each kind. Signed and unsigned numbers have
// the same length rule, hence plain Varint for Int.
void ByteReader::Skip(ValueKind kind, const char* what) {
  switch (kind) {
    case ValueKind::None:
      break;
    case ValueKind::Int:
      Varint(what);
      break;
    case ValueKind::Clock:
    case ValueKind::Pair:
      Varint(what);
      Varint(what);
      break;
    case ValueKind::Text:
      Text(what);
      break;
    case ValueKind::Keys: {  // (code, new byte) for each key that changed
      const uint64_t n = Varint(what);
      if (n > 256) throw BadJournal(std::string("more than 256 keys in ") + what);
      for (uint64_t i = 0; i < 2 * n; ++i) Byte(what);
      break;
    }
    case ValueKind::Mouse: {
      const uint64_t n = Varint(what);
      if (n > 256) throw BadJournal(std::string("more than 256 mouse items in ") + what);
      for (uint64_t i = 0; i < n; ++i) {
        Varint(what);
        Varint(what);
      }
      break;
    }
    case ValueKind::Error:
      Signed(what);
      Text(what);
      Text(what);
      break;
  }
}

// Copies a value's encoded bytes to the end of out while Skip walks over them, which also works
// when the value spans two file chunks.
void ByteReader::ValueInto(ValueKind kind, const char* what, std::vector<uint8_t>& out) {
  capture_ = &out;
  try {
    Skip(kind, what);
  } catch (...) {
    // Cleared on failure as well, or later reads would go on writing to a vector that may no
    // longer exist.
    capture_ = nullptr;
    throw;
  }
  capture_ = nullptr;
}

std::string_view ByteReader::Value(ValueKind kind, const char* what) {
  const uint8_t* start = p_;
  // The returned view points into the bytes being read. With a file, a refill during Skip would
  // replace those bytes under it, so that use is refused.
  if (file_) throw std::logic_error("ByteReader::Value reads a byte range only");
  Skip(kind, what);
  return {reinterpret_cast<const char*>(start), size_t(p_ - start)};
}

// Compares operations and objects but not values. The operation byte includes the failed bit, so a
// call that fails gives the pass another shape than one that succeeds.
bool Pass::SameShape(const Pass& other) const {
  if (entries.size() != other.entries.size()) return false;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].op != other.entries[i].op || entries[i].obj != other.entries[i].obj) return false;
  return true;
}

// ---------------- the pack ----------------

PackIdentity IdentifyPack(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, uint64_t>> files;
  for (const char* top : {"sounds", "music", "menu"}) {
    std::error_code ec;
    const fs::path root = fs::path(folder) / top;
    // A missing folder is passed over, so a pack without any of the three still gets an identity,
    // with a file count of zero.
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      std::error_code sizeError;
      if (!it->is_regular_file(sizeError)) continue;
      const uint64_t size = it->file_size(sizeError);
      files.emplace_back(fs::relative(it->path(), folder, sizeError).generic_string(), size);
    }
  }
  // Directory order is unspecified, so the list is sorted to give the same files the same hash on
  // each run.
  std::sort(files.begin(), files.end());
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  auto mix = [&](const void* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<const uint8_t*>(data)[i];
      h *= 0x100000001b3ull;
    }
  };
  // Only relative names and sizes are hashed, not contents: a file replaced by another of equal
  // size leaves the identity unchanged.
  for (const auto& [name, size] : files) {
    mix(name.data(), name.size() + 1);  // with its terminator, so names cannot run together
    mix(&size, sizeof size);
  }
  return {h, uint32_t(files.size())};
}

// ---------------- encoding ----------------

namespace {

void PutHeader(std::vector<uint8_t>& out, const Header& h) {
  out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
  PutVarint(out, h.formatVersion);
  PutText(out, h.gameVersion);
  // The hash is written lowest byte first at a fixed width; ReadHeader rebuilds it from the last
  // byte down.
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(h.packHash >> (8 * i)));
  PutVarint(out, h.packFiles);
}

// The value is copied as it stands, without a length, so it must already be in the layout
// ValueKindOf gives for its operation.
void PutEntry(std::vector<uint8_t>& out, const Pass& pass, const Entry& e) {
  out.push_back(e.op);
  PutVarint(out, e.obj);
  const std::string_view v = pass.ValueOf(e);
  out.insert(out.end(), v.begin(), v.end());
}

// Covers the tick read and the pass time, but not Op::Clock: a changed time of day counts as a
// lasting change to the template.
bool IsClock(uint8_t op) { return op == uint8_t(Op::Tick) || op == uint8_t(Op::Time); }

// Both passes must have the same shape, since entries are compared by index.
bool OnlyTicks(const Pass& pass, const Pass& tmpl) {
  for (size_t i = 0; i < pass.entries.size(); ++i)
    if (pass.ValueOf(pass.entries[i]) != tmpl.ValueOf(tmpl.entries[i]) && !IsClock(pass.entries[i].op))
      return false;
  return true;
}

}  // namespace

void Encoder::Start(const Header& header) { PutHeader(out_, header); }

// Writes the pending repeats. It has to run before any other record, or the repeats would land
// after a later pass. Runs of 1 to 128 fit in the tag itself, 128 as kTagShortRun + 127; a run of
// 300 takes kTagRun and two bytes.
void Encoder::FlushRun() {
  while (run_ > 0) {
    if (run_ <= 128) {
      out_.push_back(uint8_t(kTagShortRun + run_ - 1));
      run_ = 0;
    } else {
      out_.push_back(kTagRun);
      PutVarint(out_, run_);
      run_ = 0;
    }
  }
}

void Encoder::Add(const Pass& pass) {
  ++passes_;
  size_t t = 0;
  while (t < templates_.size() && !templates_[t].SameShape(pass)) ++t;
  if (t == templates_.size()) {  // a new shape: the whole pass
    FlushRun();
    out_.push_back(kTagLiteral);
    PutVarint(out_, pass.entries.size());
    for (const Entry& e : pass.entries) PutEntry(out_, pass, e);
    // The list is ordered by last use, so the shape dropped from the back is the one unused for
    // longest. Decoder::Literal drops the same one.
    if (templates_.size() == kTemplates) templates_.pop_back();
    templates_.insert(templates_.begin(), pass);
    lastDiff_.clear();
    return;
  }
  // Brings the matched template to the front and keeps the others in order: A B C with t = 2
  // becomes C A B. The stream still gets the old position t, from which the decoder makes the same
  // move.
  if (t != 0) std::rotate(templates_.begin(), templates_.begin() + t, templates_.begin() + t + 1);
  Pass& tmpl = templates_.front();
  diff_.clear();
  size_t count = 0, last = 0;
  for (size_t i = 0; i < pass.entries.size(); ++i) {
    const std::string_view v = pass.ValueOf(pass.entries[i]);
    if (v == tmpl.ValueOf(tmpl.entries[i])) continue;
    // Stores how many unchanged entries lie before this one: changes at 1 and 4 are written as 1
    // and 2.
    PutVarint(diff_, count == 0 ? i : i - last - 1);
    diff_.insert(diff_.end(), v.begin(), v.end());
    last = i;
    ++count;
  }
  // Only a match with the front template can join a run, because a run record names no template.
  // An unchanged pass of another shape is written as a kTagDiff with a count of zero.
  if (count == 0 && t == 0) {
    ++run_;
    // A repeat breaks the sequence of equal differences, so the same tick change before and after
    // it does not count as twice running.
    lastDiff_.clear();
    return;
  }
  FlushRun();
  // A gap of 1 and a one-byte value below 16 fit in a single tag, which covers signed time changes
  // from -8 to 7: 3 is stored as 6 and becomes kTagTimeOnly + 6. The operation is checked because
  // another kind of entry could have the same two bytes.
  if (count == 1 && t == 0 && diff_.size() == 2 && diff_[0] == 1 && diff_[1] < 16 &&
      pass.entries.size() > 1 && pass.entries[1].op == uint8_t(Op::Time)) {
    out_.push_back(uint8_t(kTagTimeOnly + diff_[1]));  // the common pass: only the clock moved differently
  } else {
    if (count == 1 && t == 0) {
      out_.push_back(kTagDiff1);
    } else {
      out_.push_back(kTagDiff);
      PutVarint(out_, t);
      PutVarint(out_, count);
    }
    out_.insert(out_.end(), diff_.begin(), diff_.end());
  }
  // The template follows lasting changes: any value but a tick, or the same
  // tick difference twice running (the pace of the passes has changed).
  if (count > 0 && (!OnlyTicks(pass, tmpl) || diff_ == lastDiff_)) tmpl = pass;
  // With pass times 16, 17, 16 the template stays at 16 and the last pass is a repeat. With 16,
  // 17, 17, 17 the second 17 repeats the difference and becomes the template, so the third joins a
  // run.
  lastDiff_ = diff_;
}

// Comes after the last Add: pending repeats go out first, and the decoder refuses any byte after
// the end mark.
void Encoder::Finish() {
  FlushRun();
  out_.push_back(kTagEnd);
}

// ---------------- decoding ----------------

Decoder::Decoder(const uint8_t* data, size_t size) : in_(data, size) { ReadHeader(); }

Decoder::Decoder(std::FILE* file) : in_(file) { ReadHeader(); }

void Decoder::ReadHeader() {
  // The magic first, before anything else is read: a file that is no
  // journal costs four bytes.
  char magic[4] = {};
  try {
    in_.Raw(magic, sizeof magic, "the header");
  } catch (const CutShort&) {
    // A file shorter than the magic gets the same message as one with the wrong magic, instead of
    // being reported as a journal cut short.
    throw BadJournal("this is not a Quillmarsh journal (no journal header)");
  }
  if (std::memcmp(magic, kMagic, sizeof magic) != 0)
    throw BadJournal("this is not a Quillmarsh journal (no journal header)");
  const uint64_t version = in_.Varint("the header");
  if (version < kOldestFormatVersion || version > kFormatVersion)
    throw BadJournal("the journal has format version " + std::to_string(version) + "; this game reads versions " +
                     std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion));
  header_.formatVersion = uint32_t(version);
  header_.gameVersion = in_.Text("the header");
  uint8_t hash[8];
  in_.Raw(hash, sizeof hash, "the header");
  for (int i = 7; i >= 0; --i) header_.packHash = (header_.packHash << 8) | hash[i];
  header_.packFiles = uint32_t(in_.Varint("the header"));
}

void Decoder::Literal() {
  const uint64_t n = in_.Varint("a pass");
  if (n > kMaxPassEntries) throw BadJournal("a pass with too many entries");
  current_.Clear();
  for (uint64_t i = 0; i < n; ++i) {
    Entry e;
    e.op = in_.Byte("a pass");
    // The operation must be known before its value is read, because its kind alone tells how many
    // bytes belong to it.
    if (!KnownOp(e.op))
      throw BadJournal("an unknown entry (" + std::to_string(e.op) + ") at byte " +
                       std::to_string(in_.Offset() - 1));
    const uint64_t obj = in_.Varint("a pass");
    if (obj > UINT32_MAX) throw BadJournal("an object number out of range");
    e.obj = uint32_t(obj);
    // Kept as an offset and not a pointer, since the values vector may move as it grows.
    e.valueAt = uint32_t(current_.values.size());
    in_.ValueInto(ValueKindOf(e.op), "a pass", current_.values);
    e.valueSize = uint32_t(current_.values.size() - e.valueAt);
    if (current_.values.size() > kMaxPassBytes) throw BadJournal("a pass larger than any recording makes");
    current_.entries.push_back(e);
  }
  if (templates_.size() == kTemplates) templates_.pop_back();
  templates_.insert(templates_.begin(), current_);
  lastDiff_.clear();
}

// Rebuilds a pass from template t and its changed entries, then updates the templates exactly as
// Encoder::Add does. The reader may be the journal itself or the two bytes Next makes up for a
// time-only tag.
void Decoder::Diff(ByteReader& in, size_t t, size_t count) {
  if (t >= templates_.size()) throw BadJournal("a pass refers to a pass shape the journal never had");
  if (t != 0) std::rotate(templates_.begin(), templates_.begin() + t, templates_.begin() + t + 1);
  Pass& tmpl = templates_.front();
  if (count > tmpl.entries.size()) throw BadJournal("a pass changes more entries than it has");
  current_.Clear();
  size_t next = 0;  // the template entry to copy next
  bool onlyTicks = true;
  std::vector<uint8_t> diff;
  for (size_t k = 0; k < count; ++k) {
    const uint64_t gap = in.Varint("a pass");
    // The difference is rebuilt in the encoder's own form, gap then value, so that comparing it
    // with lastDiff_ gives the same answer on both sides.
    PutVarint(diff, gap);
    // Compared with the entries left, not added to next first, so a huge gap cannot overflow. Once
    // no entries are left, even a gap of 0 is refused.
    if (gap >= tmpl.entries.size() - next) throw BadJournal("a pass changes an entry it does not have");
    const size_t index = next + size_t(gap);
    for (; next < index; ++next) {
      Entry e = tmpl.entries[next];
      const std::string_view v = tmpl.ValueOf(e);
      e.valueAt = uint32_t(current_.values.size());
      current_.values.insert(current_.values.end(), v.begin(), v.end());
      current_.entries.push_back(e);
    }
    Entry e = tmpl.entries[index];
    e.valueAt = uint32_t(current_.values.size());
    in.ValueInto(ValueKindOf(e.op), "a pass", current_.values);
    e.valueSize = uint32_t(current_.values.size() - e.valueAt);
    const std::string_view v = current_.ValueOf(e);
    if (v == tmpl.ValueOf(tmpl.entries[index])) throw BadJournal("a pass changes an entry to the value it had");
    if (current_.values.size() > kMaxPassBytes) throw BadJournal("a pass larger than any recording makes");
    diff.insert(diff.end(), v.begin(), v.end());
    if (!IsClock(e.op)) onlyTicks = false;
    current_.entries.push_back(e);
    next = index + 1;
  }
  for (; next < tmpl.entries.size(); ++next) {
    Entry e = tmpl.entries[next];
    const std::string_view v = tmpl.ValueOf(e);
    e.valueAt = uint32_t(current_.values.size());
    current_.values.insert(current_.values.end(), v.begin(), v.end());
    current_.entries.push_back(e);
  }
  // Has to match the encoder's rule for replacing a template; otherwise later differences and
  // repeats would be applied to the wrong values.
  if (count > 0 && (!onlyTicks || diff == lastDiff_)) tmpl = current_;
  lastDiff_ = std::move(diff);
}

// Called after Next, it takes the rest of the current run at once and counts it as read. After the
// first pass of a run of 5 it returns 4.
uint64_t Decoder::SkipRepeats() {
  const uint64_t n = runLeft_;
  passes_ += n;
  runLeft_ = 0;
  return n;
}

// The returned pass is the decoder's own and is overwritten by a later call, so a caller that
// needs it longer must copy it.
const Pass* Decoder::Next() {
  if (ended_) return nullptr;
  if (runLeft_ > 0) {
    --runLeft_;
    ++passes_;
    return &current_;
  }
  const uint8_t tag = in_.Byte("the journal (it ends before its end mark: cut short)");
  if (tag >= kTagShortRun || tag == kTagRun) {
    if (templates_.empty()) throw BadJournal("the journal repeats a pass before it has one");
    runLeft_ = tag == kTagRun ? in_.Varint("a run of passes") : uint64_t(tag - kTagShortRun + 1);
    if (runLeft_ == 0) throw BadJournal("an empty run of passes");
    // Repeats refer to the front template, which may differ from the pass returned last: a single
    // odd tick changes current_ but not the template.
    current_ = templates_.front();
    lastDiff_.clear();
    // Goes only one level deep, as runLeft_ is now above zero and the branch at the top returns
    // the first repeat.
    return Next();
  }
  if (tag >= kTagTimeOnly && tag < kTagTimeOnly + 16) {
    if (templates_.empty() || templates_.front().entries.size() < 2 ||
        templates_.front().entries[1].op != uint8_t(Op::Time))
      throw BadJournal("a pass time for a pass without one");
    // Expands the tag to the gap and value the encoder folded into it, so Diff handles this pass
    // like any other single change.
    const uint8_t bytes[2] = {1, uint8_t(tag - kTagTimeOnly)};
    ByteReader change(bytes, sizeof bytes);
    Diff(change, 0, 1);
    ++passes_;
    return &current_;
  }
  switch (tag) {
    case kTagLiteral:
      Literal();
      break;
    case kTagDiff1:
      Diff(in_, 0, 1);
      break;
    case kTagDiff: {
      const uint64_t t = in_.Varint("a pass");
      const uint64_t count = in_.Varint("a pass");
      if (t >= kTemplates || count > kMaxPassEntries) throw BadJournal("a malformed pass");
      // The encoder puts such a pass in a run. A count of zero is valid only with another t, where
      // it means a return to an earlier shape.
      if (t == 0 && count == 0) throw BadJournal("a pass that changes nothing");
      Diff(in_, size_t(t), size_t(count));
      break;
    }
    case kTagEnd:
      ended_ = true;
      if (!in_.AtEnd()) throw BadJournal("bytes after the journal's end mark");
      return nullptr;
    default:
      throw BadJournal("an unknown record (" + std::to_string(tag) + ") at byte " +
                       std::to_string(in_.Offset() - 1));
  }
  ++passes_;
  return &current_;
}

// ---------------- a whole journal ----------------

JournalSummary ReadSummary(const std::vector<uint8_t>& bytes) {
  Decoder d(bytes.data(), bytes.size());
  return ReadSummary(d);
}

JournalSummary ReadSummary(Decoder& d) {
  // More than this many yields would take a replay hours: no recording has them.
  constexpr uint64_t kMostPasses = uint64_t(1) << 32;
  JournalSummary s;
  s.header = d.header();
  bool ended = false, anyTime = false;
  uint32_t tick = 0;
  try {
    while (const Pass* pass = d.Next()) {
      if (ended) throw BadJournal("the journal goes on after the program's end");
      const uint64_t number = d.passes() - 1;
      // Pass 0 is exempt, as it holds what the program did before its first yield.
      if (number > 0 && (pass->entries.empty() || pass->entries.front().op != uint8_t(Op::Yield)))
        throw BadJournal("pass " + std::to_string(number) + " does not begin with a yield");
      uint32_t passDelta = 0;
      for (size_t i = 0; i < pass->entries.size(); ++i) {
        const Entry& e = pass->entries[i];
        if (ended) throw BadJournal("the journal goes on after the program's end");
        if (i > 0 && e.op == uint8_t(Op::Yield))
          throw BadJournal("a yield in the middle of pass " + std::to_string(number));
        const std::string_view v = pass->ValueOf(e);
        ByteReader r(reinterpret_cast<const uint8_t*>(v.data()), v.size());
        if (e.op == uint8_t(Op::Time)) {
          // Time changes are signed but summed in 32 unsigned bits, so a negative one works by
          // wrapping around, as the tick itself does.
          passDelta += uint32_t(r.Signed("a pass time"));
          if (!anyTime) s.firstTick = tick + passDelta;
          anyTime = true;
        } else if (e.op == uint8_t(Op::EndProgram) || e.op == uint8_t(Op::EndInYield)) {
          s.endStatus = int(r.Signed("the end"));
          ended = true;
        }
      }
      tick += passDelta;
      // A run of repeats: the same pass again and again, its time included.
      if (const uint64_t repeats = d.SkipRepeats(); repeats > 0) {
        if (ended) throw BadJournal("the journal goes on after the program's end");
        // Adds the time of all repeats at once: a run of 5 passes of 16 ms adds 16 above and 4 *
        // 16 = 64 here. Cutting the product to 32 bits gives the same tick as adding one by one.
        tick += uint32_t(repeats * passDelta);
      }
      // Updated only after a whole pass has been checked, so a journal cut in mid-pass reports the
      // totals up to the pass before.
      s.passes = d.passes();
      s.lastTick = tick;
      if (d.passes() > kMostPasses) throw BadJournal("the journal has more passes than any recording could");
    }
  } catch (const CutShort& e) {
    if (ended) return s;  // only the end mark is missing: the run's end is there
    if (s.passes == 0) throw BadJournal(std::string(e.what()) + ", before its first whole pass");
    s.cutShort = true;
    return s;
  }
  if (!ended) throw BadJournal("the journal has an end mark but no end of the program");
  return s;
}

// Opens a regular file for reading or throws BadJournal with the reason; the caller closes the
// returned file. The type is checked before opening, so a device or FIFO found at the path is
// refused unopened.
std::FILE* OpenJournal(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    throw BadJournal("cannot read the journal " + path + ": " + std::strerror(errno));
  auto refuse = [&](const struct stat& s) {
    if (S_ISDIR(s.st_mode)) throw BadJournal(path + " is a folder, not a journal");
    if (!S_ISREG(s.st_mode))
      throw BadJournal(path + " is not a regular file (a device, a FIFO or a socket), so not a journal");
  };
  refuse(st);
  // Non-blocking, in case a FIFO took the file's place since.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw BadJournal("cannot read the journal " + path + ": " + std::strerror(errno));
  // Checks the open descriptor itself, since the path may have come to name something else after
  // the first check.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Closed before refuse, which may throw and would otherwise leave the descriptor open.
    close(fd);
    refuse(st);
    throw BadJournal("cannot read the journal " + path);
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    close(fd);
    throw BadJournal("cannot read the journal " + path + ": " + std::strerror(errno));
  }
  return file;
}

}  // namespace journal
