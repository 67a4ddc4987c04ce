// WAV decoding with every size checked against the bytes really present.
#include "platform/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/echoed_text.h"
#include "platform/error.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// Real files carry a handful of chunks (fmt, fact, LIST, bext, data) and a
// format chunk of 16, 18 or 40 bytes; beyond these a file is not one we play.
constexpr int kMaxChunksBeforeData = 64;
constexpr uint32_t kMaxFormatChunkBytes = 1024;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;

[[noreturn]] void Bad(const std::string& what) {
  throw Error(kErrBadFormat, "WaveFile", "Invalid or unsupported wave file: " + what);
}

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// The limits on chunks, kept by the reader of a whole file in memory and by
// the walk over a file on disk alike.
void CheckChunkCount(int chunksBefore) {
  if (chunksBefore == kMaxChunksBeforeData)
    Bad("more than " + std::to_string(kMaxChunksBeforeData) + " chunks before the sound data");
}

void CheckFormatSize(uint32_t bytes) {
  if (bytes > kMaxFormatChunkBytes) Bad("format chunk of " + std::to_string(bytes) + " bytes");
}

// Every format chunk is checked as it is met, the ones a later chunk
// replaces too.
void CheckFormatChunk(const uint8_t* body, uint32_t bytes) {
  CheckFormatSize(bytes);
  if (bytes < 16) Bad("format chunk too short");
  if (U16(body) == kFormatExtensible && bytes < 40) Bad("extensible format chunk too short");
}

void CheckDataSize(uint64_t bytes) {
  if (bytes > kMaxSoundDataBytes)
    Bad(std::to_string(bytes) + " bytes of sound data, more than the " +
        std::to_string(kMaxSoundDataBytes >> 20) + " MiB any sound of the game needs");
}

[[noreturn]] void CannotRead(const std::string& path, int error) {
  if (error == ENOENT) throw Error(kErrFileNotFound, "WaveFile", "File not found: " + Escaped(path));
  throw Error(kErrFileNotFound, "WaveFile", "Cannot read " + Escaped(path) + ": " + std::strerror(error));
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

void CheckKind(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode))
    throw Error(kErrFileNotFound, "WaveFile",
                std::string("Not a regular file (") + KindOf(st.st_mode) + "): " + Escaped(path));
}

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // False when the file ends first (it shrank since it was measured).
  bool ReadAt(void* into, size_t count, uint64_t offset, const std::string& path) const {
    auto* out = static_cast<uint8_t*>(into);
    while (count > 0) {
      const ssize_t got = ::pread(fd_, out, count, off_t(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) CannotRead(path, errno);
      if (got == 0) return false;
      out += got, offset += uint64_t(got), count -= size_t(got);
    }
    return true;
  }

 private:
  int fd_;
};

}  // namespace

PcmSound PcmSound::MixedToMono() const {
  if (channels != 2) return *this;
  PcmSound mono;
  mono.channels = 1;
  mono.sampleRate = sampleRate;
  mono.samples.resize(frames());
  for (size_t i = 0; i < mono.samples.size(); ++i)
    mono.samples[i] = int16_t((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
  return mono;
}

WavView ParseWav(const uint8_t* data, size_t size) {
  if (size < 12) Bad("file too short for a RIFF header");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    Bad("not a RIFF WAVE file");

  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  for (int chunks = 0; pos + 8 <= size; ++chunks) {
    CheckChunkCount(chunks);
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = U32(chunk + 4);
    const size_t body = pos + 8;
    if (chunkSize > size - body) Bad("chunk larger than the file (truncated?)");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      const uint8_t* f = data + body;
      CheckFormatChunk(f, chunkSize);
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) format = U16(f + 24);  // first two bytes of the sub-format GUID
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) Bad("data before format");
      if (format != kFormatPcm) Bad("encoding " + std::to_string(format) + " is not PCM");
      if (channels != 1 && channels != 2) Bad(std::to_string(channels) + " channels");
      if (bits != 8 && bits != 16) Bad(std::to_string(bits) + " bits per sample");
      if (rate < kMinRate || rate > kMaxRate) Bad("sample rate " + std::to_string(rate));
      const size_t frameBytes = size_t(channels) * (bits / 8);
      if (blockAlign != frameBytes) Bad("block alignment does not match the format");
      if (chunkSize % frameBytes != 0) Bad("data ends inside a sample frame");
      if (chunkSize == 0) Bad("no sound data");
      CheckDataSize(chunkSize);

      return WavView{channels, int(rate), bits, data + body, chunkSize};
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  Bad(haveFormat ? "no data chunk" : "no format chunk");
}

PcmSound DecodeWav(const uint8_t* data, size_t size) { return DecodeWav(ParseWav(data, size)); }

PcmSound DecodeWav(const WavView& view) {
  PcmSound pcm;
  pcm.channels = view.channels;
  pcm.sampleRate = view.sampleRate;
  const size_t count = view.bytes / size_t(view.bits / 8);
  pcm.samples.resize(count);
  const uint8_t* s = view.data;
  if (view.bits == 16) {
    for (size_t i = 0; i < count; ++i) pcm.samples[i] = int16_t(U16(s + 2 * i));
  } else {
    for (size_t i = 0; i < count; ++i) pcm.samples[i] = int16_t((int(s[i]) - 128) << 8);
  }
  return pcm;
}

void CheckSoundFileKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    CannotRead(path, errno);
  }
  CheckKind(path, st);
}

WavFile ReadWavFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) CannotRead(path, errno);
  CheckKind(path, st);  // before opening: opening a FIFO waits for a writer
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) CannotRead(path, errno);
  const OpenFile file(fd);
  if (::fstat(fd, &st) != 0) CannotRead(path, errno);
  CheckKind(path, st);  // the name may lead elsewhere since
  const uint64_t size = uint64_t(st.st_size);

  // Only the chunk headers are walked in the file; the RIFF header, the
  // format chunk and the data chunk are then laid end to end in memory, a
  // file of their own that ParseWav checks by its every rule.
  uint8_t riff[kRiffHeaderBytes];
  if (size < kRiffHeaderBytes || !file.ReadAt(riff, kRiffHeaderBytes, 0, path))
    Bad("file too short for a RIFF header");
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    Bad("not a RIFF WAVE file");
  std::vector<uint8_t> format;  // the format chunk, header and padding included
  uint8_t dataHeader[kChunkHeaderBytes] = {};
  uint64_t dataAt = 0;
  uint32_t dataBytes = 0;
  bool haveData = false;
  uint64_t pos = kRiffHeaderBytes;
  for (int chunks = 0; !haveData && pos + kChunkHeaderBytes <= size; ++chunks) {
    CheckChunkCount(chunks);
    uint8_t header[kChunkHeaderBytes];
    if (!file.ReadAt(header, kChunkHeaderBytes, pos, path)) Bad("the file ends inside a chunk header");
    const uint32_t chunkSize = U32(header + 4);
    const uint64_t body = pos + kChunkHeaderBytes;
    if (chunkSize > size - body) Bad("chunk larger than the file (truncated?)");
    if (std::memcmp(header, "fmt ", 4) == 0) {
      CheckFormatSize(chunkSize);
      format.assign(header, header + kChunkHeaderBytes);
      format.resize(kChunkHeaderBytes + chunkSize + (chunkSize & 1));
      if (!file.ReadAt(format.data() + kChunkHeaderBytes, chunkSize, body, path))
        Bad("chunk larger than the file (truncated?)");
      CheckFormatChunk(format.data() + kChunkHeaderBytes, chunkSize);
    } else if (std::memcmp(header, "data", 4) == 0) {
      std::memcpy(dataHeader, header, kChunkHeaderBytes);
      dataAt = body;
      dataBytes = chunkSize;
      haveData = true;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (haveData) CheckDataSize(dataBytes);  // before the memory for it is taken

  const size_t total =
      kRiffHeaderBytes + format.size() + (haveData ? kChunkHeaderBytes + dataBytes : 0);
  // Memory that is not zeroed first, so loading the whole pack at start-up
  // costs no more than reading its bytes.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[total]);
  uint8_t* at = bytes.get();
  std::memcpy(at, riff, kRiffHeaderBytes);
  at += kRiffHeaderBytes;
  if (!format.empty()) std::memcpy(at, format.data(), format.size());
  at += format.size();
  if (haveData) {
    std::memcpy(at, dataHeader, kChunkHeaderBytes);
    if (!file.ReadAt(at + kChunkHeaderBytes, dataBytes, dataAt, path))
      Bad("chunk larger than the file (truncated?)");
  }
  const WavView view = ParseWav(bytes.get(), total);
  return WavFile{std::move(bytes), view};
}

PcmSound LoadWavFile(const std::string& path) {
  const WavFile file = ReadWavFile(path);
  return DecodeWav(file.view);
}

std::vector<uint8_t> EncodeWav(const PcmSound& sound) {
  const uint32_t dataBytes = uint32_t(sound.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutU32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, uint16_t(sound.channels));
  PutU32(out, uint32_t(sound.sampleRate));
  PutU32(out, uint32_t(sound.sampleRate * sound.channels * 2));
  PutU16(out, uint16_t(sound.channels * 2));
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, dataBytes);
  for (int16_t s : sound.samples) PutU16(out, uint16_t(s));
  return out;
}

void SaveWavFile(const std::string& path, const PcmSound& sound) {
  const std::vector<uint8_t> bytes = EncodeWav(sound);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw Error(kErrGeneric, "WaveFile", "Cannot write file: " + path);
}

}  // namespace platform
