// The WAV reader: good files decode exactly, bad ones are errors, never crashes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/error.h"
#include "platform/wav_file.h"

namespace {

std::vector<uint8_t> GoodFile(int channels = 1, int frames = 100) {
  platform::PcmSound pcm;
  pcm.channels = channels;
  pcm.sampleRate = 22050;
  for (int i = 0; i < frames * channels; ++i) pcm.samples.push_back(int16_t(i * 37 - 1000));
  return platform::EncodeWav(pcm);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

TEST(WavFile, RoundTripKeepsEverySample) {
  const auto bytes = GoodFile(2, 50);
  const platform::PcmSound pcm = platform::DecodeWav(bytes.data(), bytes.size());
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.sampleRate, 22050);
  ASSERT_EQ(pcm.samples.size(), 100u);
  EXPECT_EQ(pcm.samples[3], int16_t(3 * 37 - 1000));
  EXPECT_EQ(pcm.MixedToMono().samples.size(), 50u);
}

TEST(WavFile, MalformedFilesAreErrors) {
  // Offsets in the canonical 44-byte header: 22 channels, 24 rate, 32 block
  // align, 34 bits, 20 encoding, 40 data size.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }},
      {"truncated header", [](auto& b) { b.resize(20); }},
      {"truncated data", [](auto& b) { b.resize(b.size() - 10); }},
      {"data larger than file", [](auto& b) { Put32(b, 40, 1u << 30); }},
      {"zero channels", [](auto& b) { Put16(b, 22, 0); }},
      {"zero rate", [](auto& b) { Put32(b, 24, 0); }},
      {"absurd rate", [](auto& b) { Put32(b, 24, 4000000000u); }},
      {"float encoding", [](auto& b) { Put16(b, 20, 3); }},
      {"24 bits", [](auto& b) { Put16(b, 34, 24); }},
      {"not RIFF", [](auto& b) { b[0] = 'X'; }},
      {"no data", [](auto& b) { Put32(b, 40, 0); b.resize(44); }},
  };
  for (const auto& c : cases) {
    auto bytes = GoodFile();
    c.damage(bytes);
    try {
      platform::DecodeWav(bytes.data(), bytes.size());
      ADD_FAILURE() << c.name << " decoded";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), platform::kErrBadFormat) << c.name;
      EXPECT_FALSE(e.description().empty()) << c.name;
    }
  }
}

TEST(WavFile, MissingFileIsFileNotFound) {
  try {
    platform::LoadWavFile("/nonexistent/quillmarsh.wav");
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.code(), platform::kErrFileNotFound);
  }
  EXPECT_THROW(platform::LoadWavFile("/tmp"), platform::Error);  // a directory
}

}  // namespace

namespace {

// The process's id in the name: ctest runs each test beside its twin in
// the planned-sleeps suite, and both would write the same file.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              std::streamsize(bytes.size()));
  return path;
}

// A chunk of `size` bytes (padded to even) inserted after the RIFF header.
std::vector<uint8_t> WithChunkFirst(std::vector<uint8_t> file, const char* id, uint32_t size) {
  std::vector<uint8_t> chunk(id, id + 4);
  chunk.resize(8 + size + (size & 1), 0x5A);
  Put32(chunk, 4, size);
  file.insert(file.begin() + 12, chunk.begin(), chunk.end());
  return file;
}

// The file reader walks the chunk headers on disk and reads only the format
// and the samples; whatever the layout, it must agree with the decoder of
// the whole file in memory.
TEST(WavFile, ReadingFromDiskAgreesWithDecodingTheWholeFile) {
  std::vector<uint8_t> padded = GoodFile(2, 40);
  padded.resize(padded.size() + 100000, 0xEE);  // junk after the data chunk
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"canonical", GoodFile(1, 100)},
      {"stereo", GoodFile(2, 33)},
      {"a LIST chunk first", WithChunkFirst(GoodFile(), "LIST", 300)},
      {"an odd-sized chunk first", WithChunkFirst(GoodFile(), "junk", 7)},
      {"junk after the data", padded},
  };
  for (const auto& c : cases) {
    const platform::PcmSound inMemory = platform::DecodeWav(c.bytes.data(), c.bytes.size());
    const platform::PcmSound fromDisk = platform::LoadWavFile(WriteTemp("wav_layout.wav", c.bytes));
    EXPECT_EQ(fromDisk.channels, inMemory.channels) << c.name;
    EXPECT_EQ(fromDisk.sampleRate, inMemory.sampleRate) << c.name;
    EXPECT_EQ(fromDisk.samples, inMemory.samples) << c.name;
  }
}

TEST(WavFile, ReadingFromDiskRefusesWhatTheDecoderRefuses) {
  std::vector<uint8_t> manyChunks = GoodFile();
  for (int i = 0; i < 70; ++i) manyChunks = WithChunkFirst(manyChunks, "pad ", 0);
  std::vector<uint8_t> truncated = GoodFile();
  truncated.resize(truncated.size() - 10);
  std::vector<uint8_t> hugeFormat = GoodFile();
  Put32(hugeFormat, 16, 100000);  // the format chunk's size
  hugeFormat.resize(200000);
  // A short format chunk that a good one follows is still a broken file.
  std::vector<uint8_t> shortFormatFirst = WithChunkFirst(GoodFile(), "fmt ", 4);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "too short"},
      {"a short format chunk before a good one", shortFormatFirst, "format chunk too short"},
      {"truncated data", truncated, "larger than the file"},
      {"70 empty chunks before the format", manyChunks, "more than 64 chunks"},
      {"a format chunk of 100000 bytes", hugeFormat, "format chunk of 100000 bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(platform::DecodeWav(c.bytes.data(), c.bytes.size()), platform::Error) << c.name;
    try {
      platform::LoadWavFile(WriteTemp("wav_bad.wav", c.bytes));
      ADD_FAILURE() << c.name << " was read";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), platform::kErrBadFormat) << c.name;
      EXPECT_NE(e.description().find(c.says), std::string::npos) << c.name << ": " << e.description();
    }
  }
}

}  // namespace
