// Sound files through the backend: bad files are readable errors, and a
// file's decoded sound is reused rather than read again.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "openal_test_support.h"
#include "platform/error.h"
#include "platform/wav_file.h"

namespace openal_test {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SoundFiles, BadFilesGiveAnErrorWithCodeAndDescription) {
  struct Case {
    const char* name;
    std::function<std::string()> make;  // returns the path
    int32_t code;
    const char* descriptionStart;
  };
  const Case cases[] = {
      {"missing", [] { return TempPath("nowhere.wav"); }, platform::kErrFileNotFound, "File not found: "},
      {"empty",
       [] {
         WriteBytes(TempPath("empty.wav"), "");
         return TempPath("empty.wav");
       },
       platform::kErrBadFormat, "Invalid or unsupported wave file"},
      {"not a wave file",
       [] {
         WriteBytes(TempPath("text.wav"), "this is not a sound at all, just some words");
         return TempPath("text.wav");
       },
       platform::kErrBadFormat, "Invalid or unsupported wave file"},
      {"truncated",
       [] {
         const std::string path = WriteTone("cut.wav", 1000, 0.5);
         std::ifstream in(path, std::ios::binary);
         std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         WriteBytes(path, bytes.substr(0, bytes.size() / 2));
         return path;
       },
       platform::kErrBadFormat, "Invalid or unsupported wave file"},
  };
  Scene scene(false);
  for (const Case& c : cases) {
    for (const auto& desc : {Desc2D(), Desc3D()}) {
      SCOPED_TRACE(std::string(c.name) + (desc.flags & platform::kBufCtrl3D ? ", 3D" : ", 2D"));
      const std::string path = c.make();
      try {
        scene.device->CreateSoundBufferFromFile(path, desc);
        ADD_FAILURE() << "no error";
      } catch (const platform::Error& e) {
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.source(), "WaveFile");
        EXPECT_EQ(e.description().rfind(c.descriptionStart, 0), 0u) << e.description();
        if (c.code == platform::kErrFileNotFound) {
          EXPECT_NE(e.description().find(path), std::string::npos);
        }
      }
    }
  }
  // The device is unharmed: a good file still plays.
  auto good = scene.device->CreateSoundBufferFromFile(WriteTone("good.wav", 1000, 1.0), Desc2D());
  good->Play(platform::kPlayOnce);
  EXPECT_GT(Listen(*scene.device).Total(), 0.1);
}

TEST(SoundFiles, MisusedBuffersAreErrors) {
  Scene scene(false);
  const std::string file = WriteTone("plain.wav", 1000, 0.5);
  auto plain = scene.device->CreateSoundBufferFromFile(file, Desc2D());
  EXPECT_THROW(plain->Get3DControl(), platform::Error);
  EXPECT_THROW(scene.device->CreateSoundBufferFromFile(file, {platform::kBufPrimary, 0, ""}), platform::Error);
  EXPECT_THROW(scene.device->CreatePrimaryBuffer(Desc3D()), platform::Error);
}

TEST(SoundFiles, LaterBuffersOfAFileDoNotReadItAgain) {
  Scene scene(false);
  const std::string path = WriteTone("cue.wav", 1000, 1.0);
  auto first = scene.device->CreateSoundBufferFromFile(path, Desc3D());
  ASSERT_EQ(std::remove(path.c_str()), 0);
  // A one-shot cue replayed often: each replay makes a new buffer.
  for (int replay = 0; replay < 20; ++replay) {
    auto again = scene.device->CreateSoundBufferFromFile(path, Desc3D());
    if (replay < 19) continue;
    again->Get3DControl().SetPosition(0, -2, 0);
    again->Play(platform::kPlayOnce);
    EXPECT_GT(Listen(*scene.device).Total(), 0.1) << "the cached sound is whole";
  }
  // A different device has its own cache and must read the file.
  Scene other(false);
  EXPECT_THROW(other.device->CreateSoundBufferFromFile(path, Desc3D()), platform::Error);
}

TEST(SoundFiles, StereoAndMonoUsesOfOneFileAreKeptApart) {
  // Loaded plain it stays stereo; loaded positional it is the mixed-down
  // mono. The cache must not hand one out for the other.
  Scene scene(false);
  const std::string path = WriteTone("both.wav", 1000, 2.0, 2, 1);
  auto positional = scene.device->CreateSoundBufferFromFile(path, Desc3D());
  auto plain = scene.device->CreateSoundBufferFromFile(path, Desc2D());
  positional->Get3DControl().SetPosition(5, 0, 0);
  positional->Play(platform::kPlayLooping);
  const Levels placed = Listen(*scene.device);
  positional->Stop();
  plain->Play(platform::kPlayLooping);
  const Levels kept = Listen(*scene.device);
  EXPECT_GT(placed.right, 4.0 * placed.left);
  EXPECT_GT(kept.left, 0.3);
  EXPECT_LT(kept.right, 0.001);
}

// The file's own 16-bit samples reach OpenAL as they are; 8-bit ones are
// widened first. Both must sound alike.
TEST(SoundFiles, EightAndSixteenBitFilesOfOneToneSoundAlike) {
  Scene scene(false);
  const std::string wide = WriteTone("wide.wav", 1000, 1.0);
  const platform::PcmSound pcm = platform::LoadWavFile(wide);
  std::vector<uint8_t> narrow = platform::EncodeWav(pcm);  // a 16-bit file, rewritten as 8-bit
  const size_t header = narrow.size() - pcm.samples.size() * 2;
  narrow.resize(header + pcm.samples.size());
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) narrow[at + i] = uint8_t(v >> (8 * i)); };
  put32(4, uint32_t(narrow.size() - 8));
  put32(28, uint32_t(pcm.sampleRate));  // bytes per second: one byte a frame
  narrow[32] = 1;                       // block alignment
  narrow[34] = 8;                       // bits per sample
  put32(header - 4, uint32_t(pcm.samples.size()));
  for (size_t i = 0; i < pcm.samples.size(); ++i) narrow[header + i] = uint8_t((pcm.samples[i] >> 8) + 128);
  const std::string narrowPath = wide.substr(0, wide.size() - 4) + "-8bit.wav";
  std::ofstream(narrowPath, std::ios::binary).write(reinterpret_cast<const char*>(narrow.data()), std::streamsize(narrow.size()));

  auto a = scene.device->CreateSoundBufferFromFile(wide, Desc2D());
  a->Play(platform::kPlayLooping);
  const Levels sixteen = Listen(*scene.device);
  a->Stop();
  auto b = scene.device->CreateSoundBufferFromFile(narrowPath, Desc2D());
  b->Play(platform::kPlayLooping);
  const Levels eight = Listen(*scene.device);
  EXPECT_GT(sixteen.Total(), 0.1);
  EXPECT_NEAR(eight.Total(), sixteen.Total(), 0.03 * sixteen.Total());
}

}  // namespace
}  // namespace openal_test
