// The default output (OpenAL Soft's wave backend here, as the machine has no
// sound card): latency with our mixing period, HRTF, the file finalised by
// ShutdownOpenAL, a device that disappears, no device at all, and where an
// installed game's alsoft.conf is found.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "openal_test_support.h"
#include "platform/error.h"
#include "platform/openal/openal_device.h"
#include "platform/wav_file.h"

namespace openal_test {
namespace {

constexpr double kLatencyLimitMs = 15.0;

uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + i]);
  return v;
}

// Waits in real time while `buffer` reads exactly "playing once".
bool WaitWhilePlayingOnce(platform::SoundBuffer& buffer, double limitSeconds) {
  const auto start = std::chrono::steady_clock::now();
  while (buffer.GetStatus() == platform::kStatusPlaying) {
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limitSeconds)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// An executable folder with alsoft.conf beside it, in ../share/quillmarsh,
// both or neither, and ALSOFT_CONF set before or not.
TEST(InstalledConfig, TheShareFileIsNamedOnlyWhenNothingElseIs) {
  namespace fs = std::filesystem;
  const std::string root = TempPath("installed");
  const std::string bin = root + "/bin", share = root + "/share/quillmarsh/alsoft.conf";
  const struct { bool beside, installed; const char* before; std::string after; } cases[] = {
      {false, true, nullptr, share},      {true, true, nullptr, ""},
      {false, false, nullptr, ""},        {false, true, "/mine.conf", "/mine.conf"},
  };
  for (const auto& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root + "/share/quillmarsh");
    fs::create_directories(bin);
    if (c.beside) std::ofstream(bin + "/alsoft.conf") << "[general]\n";
    if (c.installed) std::ofstream(share) << "[general]\n";
    if (c.before) setenv("ALSOFT_CONF", c.before, 1); else unsetenv("ALSOFT_CONF");
    UseInstalledOpenALConfig(bin);
    const char* now = std::getenv("ALSOFT_CONF");
    EXPECT_EQ(now ? now : "", c.after) << c.beside << c.installed;
  }
  unsetenv("ALSOFT_CONF");
  fs::remove_all(root);
}

TEST(DefaultDevice, ShortLatencyHrtfAndAFinishedWaveFile) {
  UseTestConfig();
  auto device = OpenDefaultOpenALDevice();
  const OpenALOutputReport report = ReportOpenALOutput(*device);
  std::printf("default device \"%s\": %d Hz, period %d frames, reported latency %.2f ms, HRTF %s%s%s\n",
              report.deviceName.c_str(), report.frequency, report.periodFrames, report.latencyMs,
              report.hrtfStatusText.c_str(), report.hrtfName.empty() ? "" : " ", report.hrtfName.c_str());
  EXPECT_GT(report.latencyMs, 0.0);
  EXPECT_LE(report.latencyMs, kLatencyLimitMs);
  EXPECT_TRUE(report.hrtfEnabled) << report.hrtfStatusText;
  EXPECT_GE(device->GetCaps().hardware3DBuffers, 39u) << "room for every sound the game loads";

  auto primary = device->CreatePrimaryBuffer({platform::kBufPrimary | platform::kBufCtrl3D, 0, ""});
  primary->GetListener().SetOrientation(0, -1, 0, 0, 0, 1);
  auto cue = device->CreateSoundBufferFromFile(WriteTone("cue.wav", 1000, 0.3), Desc2D());
  const auto start = std::chrono::steady_clock::now();
  cue->Play(platform::kPlayOnce);
  ASSERT_TRUE(WaitWhilePlayingOnce(*cue, 3.0)) << "a 0.3 s cue never finished";
  const double heardFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("a 0.3 s cue read as playing for %.3f s\n", heardFor);
  EXPECT_EQ(cue->GetStatus(), 0);

  ShutdownOpenAL();
  // What outlives the device is quiet and says so, without crashing.
  cue->Stop();
  cue->SetVolume(-100);
  try {
    cue->GetStatus();
    ADD_FAILURE() << "status of a closed device";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.code(), platform::kErrDeviceLost);
  }
  cue.reset();
  device.reset();

  std::ifstream in(WaveOutputPath(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8) << "RIFF size written at close";
  const size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(U32At(bytes, data + 4), bytes.size() - data - 8) << "data size written at close";
  float peak = 0;
  for (size_t i = data + 8; i + 4 <= bytes.size(); i += 4) {
    float v;
    std::memcpy(&v, bytes.data() + i, 4);
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_GT(peak, 0.1f) << "the cue is in the file";
}

// These open OpenAL with a config of their own, so each runs in a fresh
// child process (OpenAL reads its config once per process).
void UseConfig(const std::string& name, const std::string& text) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::trunc) << text;
  ::setenv("ALSOFT_CONF", path.c_str(), 1);
}

void LoseTheDeviceWhilePlaying() {
  // The wave backend writes into a pipe that this process reads; when the
  // reading end closes, every write fails and OpenAL reports the device lost.
  const std::string pipe = TempPath("output.fifo");
  ::unlink(pipe.c_str());
  if (::mkfifo(pipe.c_str(), 0600) != 0) std::exit(10);
  ::signal(SIGPIPE, SIG_IGN);
  std::atomic<bool> unplug = false;
  std::thread reader([&] {
    const int fd = ::open(pipe.c_str(), O_RDONLY);
    char chunk[4096];
    while (!unplug && ::read(fd, chunk, sizeof chunk) > 0) {
    }
    ::close(fd);
  });
  reader.detach();
  UseConfig("pipe.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + pipe + "\n");
  auto device = OpenDefaultOpenALDevice();
  auto music = device->CreateSoundBufferFromFile(WriteTone("loop.wav", 1000, 0.5), Desc2D());
  music->Play(platform::kPlayLooping);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (music->GetStatus() != (platform::kStatusPlaying | platform::kStatusLooping)) std::exit(11);
  unplug = true;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    try {
      music->GetStatus();
    } catch (const platform::Error& e) {
      if (e.code() != platform::kErrDeviceLost || e.source() != "OpenAL" ||
          e.description() != "The sound device was disconnected")
        std::exit(2);
      try {
        music->Play(platform::kPlayOnce);
      } catch (const platform::Error& again) {
        if (again.code() != platform::kErrDeviceLost) std::exit(3);
        // The loops ask for the caps on every pass: that is where a game
        // with nothing to play or wait for notices.
        try {
          device->GetCaps();
        } catch (const platform::Error& caps) {
          std::exit(caps.code() == platform::kErrDeviceLost ? 0 : 5);
        }
        std::exit(6);
      }
      std::exit(4);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::exit(1);  // never noticed
}

TEST(DefaultDevice, ALostDeviceIsAnErrorNotAnEndlessCue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoseTheDeviceWhilePlaying(), testing::ExitedWithCode(0), "");
}

void OpenWithoutAnyOutput() {
  UseConfig("none.conf", "[general]\ndrivers = no-such-output\n");
  try {
    OpenDefaultOpenALDevice();
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.source().c_str(), e.description().c_str());
    std::exit(e.code() == platform::kErrNoDriver ? 0 : 2);
  }
  std::exit(1);
}

TEST(DefaultDevice, NoOutputIsTheNoDriverError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OpenWithoutAnyOutput(), testing::ExitedWithCode(0), "OpenAL: No sound output device was found");
}

TEST(LoopbackDevice, ShutdownSilencesBuffersThatOutliveIt) {
  Scene scene(false);
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("tone.wav", 1000, 1.0), Desc3D());
  buffer->Play(platform::kPlayLooping);
  ShutdownOpenAL();
  EXPECT_THROW(buffer->Play(platform::kPlayOnce), platform::Error);
  EXPECT_THROW(scene.device->CreateSoundBufferFromFile(TempPath("tone.wav"), Desc3D()), platform::Error);
  buffer->Get3DControl().SetPosition(1, 2, 3);
  buffer->SetCurrentPosition(0);
  scene.listener->SetPosition(1, 2, 3);
  EXPECT_EQ(scene.device->GetCaps().hardware3DBuffers, 0u);
}

}  // namespace
}  // namespace openal_test
