// Playing, looping, stopping, rewinding, volume and release, heard through
// the loopback device. A half-second tone is 22050 frames at 44.1 kHz.
#include <gtest/gtest.h>

#include <cmath>

#include "openal_test_support.h"

namespace openal_test {
namespace {

// Takes platform sound buffers through play, stop, rewind, volume and release, and checks what
// their status says against what is in the mix. Sound time moves only as frames are rendered, by
// Advance, Listen or Render, so the tests count frames instead of waiting. The measuring calls use
// up part of a tone as well, which makes the order of renders and status checks matter.
constexpr int kHalfSecond = kRate / 2;
constexpr int kPointThreeSeconds = kRate * 3 / 10;
// An RMS bound: the 0.5 sine has RMS 0.354, so this lies about 71 dB below it.
constexpr double kSilence = 1e-4;

// Builds a new Scene without HRTF for every test. The buffers are locals of the test bodies, so
// they are destroyed before the device they came from.
struct Playback : testing::Test {
  Scene scene{false};
  std::unique_ptr<platform::SoundBuffer> Load(const char* name, double seconds, bool positional = false) {
    return scene.device->CreateSoundBufferFromFile(WriteTone(name, 1000, seconds),
                                                   positional ? Desc3D() : Desc2D());
  }
  void Advance(int frames) { scene.device->Render(frames); }
};

// A volume v means a factor of 10^(v/2000): -600 gives 10^-0.3 = 0.5012. Each level is divided by
// the one heard before any SetVolume, and the tolerance is 1% of the expected factor, so 0.0001 at
// -4000.
TEST_F(Playback, VolumeInHundredthsOfADecibelScalesAmplitude) {
  struct Case {
    int32_t volume;
    double amplitude;
  };
  const Case cases[] = {{0, 1.0}, {-600, 0.5012}, {-2000, 0.1}, {-4000, 0.01}};
  for (bool positional : {false, true}) {
    SCOPED_TRACE(positional ? "3D" : "2D");
    auto buffer = Load("tone.wav", 2.0, positional);
    if (positional) buffer->Get3DControl().SetPosition(0, -2, 0);
    buffer->Play(platform::kPlayLooping);
    const double full = Listen(*scene.device).Total();
    ASSERT_GT(full, 0.05);
    for (const Case& c : cases) {
      buffer->SetVolume(c.volume);
      EXPECT_EQ(buffer->GetVolume(), c.volume);
      EXPECT_NEAR(Listen(*scene.device).Total() / full, c.amplitude, c.amplitude * 0.01)
          << "volume " << c.volume;
    }
  }
}

TEST_F(Playback, StatusIsOneWhilePlayingOnceAndNotAfterItsLength) {
  auto buffer = Load("half.wav", 0.5);
  EXPECT_EQ(buffer->GetStatus(), 0);
  buffer->Play(platform::kPlayOnce);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
  // Looks 2048 frames to each side of the end: after 20002 of the 22050 frames it still plays,
  // after 24098 it is over.
  Advance(kHalfSecond - 2048);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
  Advance(4096);
  EXPECT_EQ(buffer->GetStatus(), 0);
}

TEST_F(Playback, LoopingReadsFiveAndOutlastsItsLength) {
  auto buffer = Load("half.wav", 0.5);
  buffer->Play(platform::kPlayLooping);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying | platform::kStatusLooping);
  Advance(3 * kHalfSecond);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying | platform::kStatusLooping);
  EXPECT_GT(Measure(scene.device->Render(4096)).Total(), 0.1);
  // Playing it once now lets the current pass finish and end there.
  buffer->Play(platform::kPlayOnce);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
  // 66150 + 4096 frames rendered so far put the loop 4096 frames into a pass; 17954 remain, which
  // this covers.
  Advance(kHalfSecond + 2048);
  EXPECT_EQ(buffer->GetStatus(), 0);
}

TEST_F(Playback, PlayingAPlayingBufferDoesNotRestartIt) {
  auto buffer = Load("half.wav", 0.5);
  buffer->Play(platform::kPlayOnce);
  Advance(kPointThreeSeconds);
  buffer->Play(platform::kPlayOnce);
  Advance(kPointThreeSeconds);  // 0.6 s since the first play: over if not restarted
  EXPECT_EQ(buffer->GetStatus(), 0);
}

TEST_F(Playback, StopSilencesAndKeepsThePlace) {
  auto buffer = Load("half.wav", 0.5);
  buffer->Play(platform::kPlayOnce);
  Advance(kPointThreeSeconds);
  buffer->Stop();
  EXPECT_EQ(buffer->GetStatus(), 0);
  // Listen renders while the buffer is stopped, and those frames must not use up the 8820 still to
  // play.
  EXPECT_LT(Listen(*scene.device).Total(), kSilence);
  buffer->Play(platform::kPlayOnce);  // sounds again, for the 0.2 s that were left
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
  // 13230 frames cover the 8820 left but not a whole 22050, so a buffer that had lost its place
  // would still be playing below.
  Advance(kPointThreeSeconds);
  EXPECT_EQ(buffer->GetStatus(), 0);
}

TEST_F(Playback, RewindMakesTheNextPlayStartFromTheBeginning) {
  struct Case {
    const char* name;
    bool stopFirst;
  };
  for (const Case& c : {Case{"stopped, rewound, played", true}, Case{"rewound while playing", false}}) {
    SCOPED_TRACE(c.name);
    auto buffer = Load("half.wav", 0.5);
    buffer->Play(platform::kPlayOnce);
    Advance(kPointThreeSeconds);
    if (c.stopFirst) buffer->Stop();
    // Play by itself resumes a stopped buffer and leaves a playing one alone, so the return to the
    // start has to come from this call.
    buffer->SetCurrentPosition(0);
    buffer->Play(platform::kPlayOnce);
    Advance(kPointThreeSeconds);  // a resumed sound would be over by now
    EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
    Advance(kPointThreeSeconds);
    EXPECT_EQ(buffer->GetStatus(), 0);
  }
}

TEST_F(Playback, AFinishedBufferPlaysAgainFromTheStart) {
  auto buffer = Load("half.wav", 0.5);
  buffer->Play(platform::kPlayOnce);
  Advance(kHalfSecond + 4096);
  ASSERT_EQ(buffer->GetStatus(), 0);
  buffer->Play(platform::kPlayOnce);
  Advance(kPointThreeSeconds);
  EXPECT_EQ(buffer->GetStatus(), platform::kStatusPlaying);
  // Measures frames 13230 to 15278 of the second pass, well before its end at 22050.
  EXPECT_GT(Measure(scene.device->Render(2048)).Total(), 0.1);
}

TEST_F(Playback, ReleasingABufferEndsItsSound) {
  auto buffer = Load("tone.wav", 2.0, true);
  buffer->Get3DControl().SetPosition(0, -2, 0);
  buffer->Play(platform::kPlayLooping);
  ASSERT_GT(Listen(*scene.device).Total(), 0.05);
  // A looping tone does not end by itself, so the silence below has to come from the release.
  buffer.reset();
  EXPECT_LT(Listen(*scene.device).Total(), kSilence);
}

TEST_F(Playback, BuffersOfOneFileSoundIndependently) {
  // The four ammo boxes share one file; one stopping must not stop another.
  const std::string file = WriteTone("box.wav", 1000, 2.0);
  auto first = scene.device->CreateSoundBufferFromFile(file, Desc3D());
  auto second = scene.device->CreateSoundBufferFromFile(file, Desc3D());
  first->Get3DControl().SetPosition(5, 0, 0);
  second->Get3DControl().SetPosition(-5, 0, 0);
  first->Play(platform::kPlayLooping);
  second->Play(platform::kPlayLooping);
  const Levels both = Listen(*scene.device);
  first->Stop();
  const Levels onlySecond = Listen(*scene.device);
  EXPECT_GT(both.right, 0.05);
  EXPECT_GT(both.left, 0.05);
  EXPECT_LT(onlySecond.right, 0.1 * both.right);
  EXPECT_NEAR(onlySecond.left, both.left, 0.01 * both.left);
  EXPECT_EQ(second->GetStatus(), platform::kStatusPlaying | platform::kStatusLooping);
}

}  // namespace
}  // namespace openal_test
