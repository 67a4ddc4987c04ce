// 16-bit PCM WAV writer, little-endian whatever the machine.
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace soundgen {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first by shifting, so the host's byte order never matters: 44100 (0xAC44) goes out as
  // 44 AC 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

}  // namespace

void WriteWav(const std::string& path, const Sound& sound) {
  const uint16_t channels = uint16_t(sound.channels.size());
  const size_t frames = sound.frames();
  const uint32_t dataBytes = uint32_t(frames * channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own eight-byte tag and length, hence 36 of the 44 header bytes
  // plus the samples.
  Put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, uint32_t(sound.rate));
  Put32(out, uint32_t(sound.rate) * channels * 2);
  Put16(out, uint16_t(channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  // Frames outside, channels inside: WAV interleaves, so each channel needs at least frames()
  // samples.
  for (size_t i = 0; i < frames; ++i)
    for (const Signal& ch : sound.channels) {
      // Clamped before the narrowing cast, so 1.2 flattens to 32767 instead of wrapping negative;
      // -32768 is never written.
      const long v = std::clamp(std::lround(ch[i] * 32767.0), -32767L, 32767L);
      Put16(out, uint16_t(int16_t(v)));
    }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  // A failed open leaves the stream failed and the write does nothing, so that case throws here
  // too.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace soundgen
