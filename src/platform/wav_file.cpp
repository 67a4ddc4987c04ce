// WAV decoding with every size checked against the bytes really present.
#include "platform/wav_file.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>

#include "platform/error.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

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
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = U32(chunk + 4);
    const size_t body = pos + 8;
    if (chunkSize > size - body) Bad("chunk larger than the file (truncated?)");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) Bad("format chunk too short");
      const uint8_t* f = data + body;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        if (chunkSize < 40) Bad("extensible format chunk too short");
        format = U16(f + 24);  // first two bytes of the sub-format GUID
      }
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

WavFile ReadWavFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    throw Error(kErrFileNotFound, "WaveFile", "File not found: " + path);
  if (!S_ISREG(st.st_mode))
    throw Error(kErrFileNotFound, "WaveFile", "Not a regular file: " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(kErrFileNotFound, "WaveFile", "Cannot open file: " + path);
  // One read of the size stat gave, into memory that is not zeroed first, so
  // loading the whole pack at start-up costs no more than reading its bytes.
  const size_t size = size_t(st.st_size);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
  in.read(reinterpret_cast<char*>(bytes.get()), std::streamsize(size));
  if (in.bad()) throw Error(kErrFileNotFound, "WaveFile", "Cannot read file: " + path);
  const WavView view = ParseWav(bytes.get(), size_t(in.gcount()));  // gcount: a file that shrank since stat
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
