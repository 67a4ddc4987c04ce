// Shared helpers for the OpenAL backend tests: a config file of the tests'
// own, sound files written on the spot, and listening to the loopback mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/openal_loopback.h"
#include "platform/sound.h"

namespace openal_test {

inline constexpr int kRate = 44100;

// Points ALSOFT_CONF at a file these tests write (default device = the wave
// backend writing to WaveOutputPath()); must run before the first ALC call.
void UseTestConfig();
std::string WaveOutputPath();

// A fresh file path in the test's temporary folder.
std::string TempPath(const std::string& name);

// Writes a 16-bit WAV: a sine of `hz` at `amplitude` (0..1) on the channels
// flagged in `channelMask` (bit 0 left, bit 1 right; mono files use bit 0).
std::string WriteTone(const std::string& name, double hz, double seconds, int channels = 1,
                      int channelMask = 1, double amplitude = 0.5);
// Deterministic white noise, for measurements where spectrum matters (HRTF).
std::string WriteNoise(const std::string& name, double seconds, double amplitude = 0.3);

struct Levels {
  double left = 0.0;   // RMS of the left channel
  double right = 0.0;
  double Total() const;  // RMS over both channels
};

// Renders and throws away one pass (panning and HRTF settle), then measures
// `frames` frames.
Levels Listen(platform::openal::OpenALLoopbackDevice& device, int frames = 8192);
Levels Measure(const std::vector<float>& interleaved);

// Description flags the game uses for its positional and plain sounds.
platform::BufferDescription Desc3D();
platform::BufferDescription Desc2D();

// Listener at the origin (or `x, y, 0`) facing (0, -1, 0) with top (0, 0, 1).
struct Scene {
  explicit Scene(bool hrtf);
  std::unique_ptr<platform::openal::OpenALLoopbackDevice> device;
  std::unique_ptr<platform::PrimaryBuffer> primary;
  platform::Listener* listener = nullptr;
  void FaceNorthAt(float x, float y);
};

double Db(double ratio);

}  // namespace openal_test
