// The pack's placed cues through the game's own OpenAL Soft set-up with HRTF
// (the loopback device renders the same mix the game hears): each must be
// clearly louder in the near ear at 90 degrees, and sound different in front
// and behind, where only the pinnae's shaping of the highs tells them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "openal/openal_test_support.h"
#include "pack_reader.h"
#include "platform/openal/openal_device.h"
#include "spectrum.h"

namespace {

using openal_test::Scene;

struct Rendering {
  packtest::Samples left, right;
  packtest::Spectrum leftSpectrum, rightSpectrum;
};

// One play of the whole file, looping so the mix is steady, from (x, y) in
// the horizontal plane through the ears (the listener at the origin facing
// north), where 0, 90 and 180 degrees are measured.
Rendering RenderAt(Scene& scene, platform::SoundBuffer& buffer, int frames, float x, float y) {
  buffer.Get3DControl().SetPosition(x, y, 0.0f);
  scene.device->Render(8192);  // HRTF settles on the new direction
  const std::vector<float> mix = scene.device->Render(frames);
  Rendering r;
  for (size_t i = 0; i + 1 < mix.size(); i += 2) r.left.push_back(mix[i]), r.right.push_back(mix[i + 1]);
  r.leftSpectrum = packtest::PowerSpectrum(r.left, 44100);
  r.rightSpectrum = packtest::PowerSpectrum(r.right, 44100);
  return r;
}

double RmsDb(const packtest::Samples& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return 10 * std::log10(sum / double(std::max<size_t>(1, x.size())) + 1e-30);
}

// Level of both ears together in the third octave around `centre`.
double ThirdOctaveDb(const Rendering& r, double centre) {
  const double lo = centre / std::pow(2.0, 1.0 / 6), hi = centre * std::pow(2.0, 1.0 / 6);
  const double e = r.leftSpectrum.Energy(lo, hi) + r.rightSpectrum.Energy(lo, hi);
  return 10 * std::log10(e + 1e-30);
}

TEST(SoundPackHrtf, EveryPlacedCueHasInterauralAndFrontBackCues) {
  Scene scene(true);
  const OpenALOutputReport report = ReportOpenALOutput(*scene.device);
  ASSERT_TRUE(report.hrtfEnabled) << "HRTF status: " << report.hrtfStatusText;
  constexpr float kAway = 9.0f;  // three cells, inside the minimum distance: full loudness
  int cues = 0;
  for (const std::string& name : packtest::GameFiles()) {
    if (!packtest::IsPositional(name) || packtest::RoleOf(name) == soundgen::Role::kMusic) continue;
    SCOPED_TRACE(name);
    ++cues;
    auto buffer = scene.device->CreateSoundBufferFromFile(packtest::PackPath(name), openal_test::Desc3D());
    const int frames = std::max(8192, int(platform::LoadWavFile(packtest::PackPath(name)).frames()));
    buffer->Play(platform::kPlayLooping);
    const Rendering left = RenderAt(scene, *buffer, frames, -kAway, 0);
    const Rendering right = RenderAt(scene, *buffer, frames, kAway, 0);
    const Rendering front = RenderAt(scene, *buffer, frames, 0, -kAway);
    const Rendering back = RenderAt(scene, *buffer, frames, 0, kAway);
    buffer->Stop();
    const double ildLeft = RmsDb(left.left) - RmsDb(left.right), ildRight = RmsDb(right.right) - RmsDb(right.left);
    // Only bands that carry the sound count: a difference between two
    // near-silences would place nothing.
    double loudestBand = -HUGE_VAL;
    for (double centre = 100; centre < 16000; centre *= std::pow(2.0, 1.0 / 3))
      loudestBand = std::max(loudestBand, ThirdOctaveDb(front, centre));
    double frontBack = 0, at = 0;
    for (const double centre : {4000.0, 5000.0, 6300.0, 8000.0, 10000.0}) {
      const double inFront = ThirdOctaveDb(front, centre), behind = ThirdOctaveDb(back, centre);
      if (std::max(inFront, behind) < loudestBand - 30.0) continue;
      const double d = std::fabs(inFront - behind);
      if (d > frontBack) frontBack = d, at = centre;
    }
    std::printf("%-28s ILD left %5.1f dB, right %5.1f dB; front/back %4.1f dB at %.0f Hz\n", name.c_str(), ildLeft,
                ildRight, frontBack, at);
    EXPECT_GE(ildLeft, 6.0);
    EXPECT_GE(ildRight, 6.0);
    EXPECT_GE(frontBack, 3.0);
  }
  EXPECT_EQ(cues, 23);
}

}  // namespace
