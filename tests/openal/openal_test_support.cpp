// Helpers for the OpenAL backend tests; see openal_test_support.h.
#include "openal_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/wav_file.h"

namespace openal_test {

// The process id keeps test processes running side by side, and re-executed death-test children,
// from overwriting each other's files; within one process a name maps to one path.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "quillmarsh-openal-" + std::to_string(::getpid()) + "-" + name;
}

std::string WaveOutputPath() { return TempPath("output.wav"); }

// Must run before the process first opens OpenAL, which reads its config once. The flag makes
// later calls do nothing, so a config a test has set since then stays in force.
void UseTestConfig() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::string path = TempPath("alsoft.conf");
  std::ofstream conf(path, std::ios::trunc);
  // Crossfeed, limiter and dither are off because each would alter the channel levels that the
  // tests measure.
  conf << "[general]\n"
          "drivers = wave\n"
          "cf_level = 0\n"
          "output-limiter = false\n"
          "dither = false\n"
          "[wave]\n"
          "file = " << WaveOutputPath() << "\n";
  conf.close();
  ::setenv("ALSOFT_CONF", path.c_str(), 1);
}

namespace {

std::string Save(const std::string& name, platform::PcmSound pcm) {
  const std::string path = TempPath(name);
  platform::SaveWavFile(path, pcm);
  return path;
}

}  // namespace

std::string WriteTone(const std::string& name, double hz, double seconds, int channels,
                      int channelMask, double amplitude) {
  platform::PcmSound pcm;
  pcm.channels = channels;
  pcm.sampleRate = kRate;
  const int frames = int(seconds * kRate);
  for (int i = 0; i < frames; ++i) {
    const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / kRate);
    // Samples are interleaved, and bit c of the mask lets the tone into channel c: two channels
    // with mask 1 give tone on the left and zeros on the right.
    for (int c = 0; c < channels; ++c)
      pcm.samples.push_back(int16_t((channelMask >> c) & 1 ? std::lround(v) : 0));
  }
  return Save(name, pcm);
}

std::string WriteNoise(const std::string& name, double seconds, double amplitude) {
  platform::PcmSound pcm;
  pcm.channels = 1;
  pcm.sampleRate = kRate;
  // A fixed seed gives identical noise on every run; the unsigned arithmetic wraps by definition.
  uint32_t state = 12345;
  for (int i = 0; i < int(seconds * kRate); ++i) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits map to [-1, 1): 0 gives -1 and 2^23 gives 0.
    const double u = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    pcm.samples.push_back(int16_t(std::lround(amplitude * 32767.0 * u)));
  }
  return Save(name, pcm);
}

double Levels::Total() const { return std::sqrt((left * left + right * right) / 2.0); }

Levels Measure(const std::vector<float>& s) {
  double l = 0.0, r = 0.0;
  const size_t frames = s.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    l += double(s[2 * i]) * s[2 * i];
    r += double(s[2 * i + 1]) * s[2 * i + 1];
  }
  // Without a full stereo frame the levels are zero, not a division by zero.
  if (frames == 0) return {};
  return {std::sqrt(l / frames), std::sqrt(r / frames)};
}

Levels Listen(platform::openal::OpenALLoopbackDevice& device, int frames) {
  // This pass is thrown away so that changes just made can settle; it still advances playback, so
  // a short one-shot may end before the measurement.
  device.Render(4096);
  return Measure(device.Render(frames));
}

platform::BufferDescription Desc3D() { return {platform::kBufCtrl3D | platform::kBufCtrlVolume | platform::kBufMute3DAtMaxDistance, 44100, "DS3DALG_HRTF_FULL"}; }
platform::BufferDescription Desc2D() { return {platform::kBufCtrlVolume | platform::kBufCtrlPan | platform::kBufCtrlFrequency, 44100, "DS3DALG_DEFAULT"}; }

Scene::Scene(bool hrtf) {
  UseTestConfig();
  device = platform::openal::OpenALLoopbackDevice::Open(hrtf);
  primary = device->CreatePrimaryBuffer({platform::kBufPrimary | platform::kBufCtrl3D, 0, ""});
  // Points into the primary buffer, so it is valid only while `primary` lives.
  listener = &primary->GetListener();
  FaceNorthAt(0.0f, 0.0f);
}

// Facing -y with +z up puts +x on the right.
void Scene::FaceNorthAt(float x, float y) {
  listener->SetPosition(x, y, 0.0f);
  listener->SetOrientation(0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// For amplitude ratios, not power: 2 gives about 6.02 dB, and 0 gives minus infinity.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace openal_test
