// Where sounds are heard: left and right, distance, HRTF, stereo files, and
// the game's own placements of music and beacon, all measured in the real
// OpenAL Soft mix through the loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "openal_test_support.h"
#include "platform/openal/openal_device.h"

namespace openal_test {
namespace {

TEST(Placement, LargerXIsHeardOnTheRight) {
  // Listener facing (0, -1, 0) with top (0, 0, 1) unless the case turns it.
  struct Case {
    const char* name;
    float frontX, frontY;
    float x, y, z;
    bool rightLouder;
  };
  const Case cases[] = {
      {"east of a listener facing north", 0, -1, 5, 0, 0, true},
      {"west of a listener facing north", 0, -1, -5, 0, 0, false},
      {"east and below, as the game places sounds", 0, -1, 5, 0, -1, true},
      {"south of a listener facing east", 1, 0, 0, 5, 0, true},
      {"north of a listener facing east", 1, 0, 0, -5, 0, false},
  };
  Scene scene(false);
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("tone.wav", 1000, 2.0), Desc3D());
  buffer->Play(platform::kPlayLooping);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.listener->SetOrientation(c.frontX, c.frontY, 0, 0, 0, 1);
    buffer->Get3DControl().SetPosition(c.x, c.y, c.z);
    const Levels heard = Listen(*scene.device);
    ASSERT_GT(heard.Total(), 0.01);
    const double louder = c.rightLouder ? heard.right : heard.left;
    const double quieter = c.rightLouder ? heard.left : heard.right;
    EXPECT_GT(louder, 4.0 * quieter) << "L " << heard.left << " R " << heard.right;
  }
}

TEST(Placement, FullLoudnessWithinMinimumDistanceInverseFallOffBeyond) {
  struct Case {
    float distance;
    double expectedAmplitude;  // relative to the source 5 units away
  };
  const Case cases[] = {{5, 1.0}, {10, 1.0}, {20, 0.5}, {40, 0.25}};
  Scene scene(false);
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("tone.wav", 1000, 2.0), Desc3D());
  buffer->Get3DControl().SetMinDistance(10);
  buffer->Play(platform::kPlayLooping);
  buffer->Get3DControl().SetPosition(0, -5, 0);
  const double reference = Listen(*scene.device).Total();
  ASSERT_GT(reference, 0.05);
  for (const Case& c : cases) {
    buffer->Get3DControl().SetPosition(0, -c.distance, 0);  // straight ahead
    const double ratio = Listen(*scene.device).Total() / reference;
    EXPECT_NEAR(ratio, c.expectedAmplitude, 0.01) << "at " << c.distance << " units";
  }
}

TEST(Placement, WithHrtfASourceAtPlusXIsLouderOnTheRight) {
  Scene scene(true);
  const OpenALOutputReport report = ReportOpenALOutput(*scene.device);
  ASSERT_TRUE(report.hrtfEnabled) << "HRTF status: " << report.hrtfStatusText;
  EXPECT_FALSE(report.hrtfName.empty());
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteNoise("noise.wav", 2.0), Desc3D());
  buffer->Play(platform::kPlayLooping);
  buffer->Get3DControl().SetPosition(5, 0, -1);
  const Levels right = Listen(*scene.device);
  buffer->Get3DControl().SetPosition(-5, 0, -1);
  const Levels left = Listen(*scene.device);
  std::printf("HRTF %s: source at +x L %.4f R %.4f, at -x L %.4f R %.4f\n", report.hrtfName.c_str(),
              right.left, right.right, left.left, left.right);
  EXPECT_GT(right.right, 2.0 * right.left);
  EXPECT_GT(left.left, 2.0 * left.right);
}

TEST(Placement, StereoFileMadePositionalIsPlaced) {
  // Both channels carry the tone; unplaced, it would sound equally on both.
  Scene scene(false);
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("stereo.wav", 1000, 2.0, 2, 3), Desc3D());
  buffer->Get3DControl().SetPosition(5, 0, -1);
  buffer->Play(platform::kPlayLooping);
  const Levels heard = Listen(*scene.device);
  EXPECT_GT(heard.right, 4.0 * heard.left) << "L " << heard.left << " R " << heard.right;
}

TEST(Placement, PlainStereoFileKeepsItsChannels) {
  struct Case {
    const char* name;
    int mask;
    bool hrtf;
  };
  const Case cases[] = {{"left only", 1, false}, {"right only", 2, false}, {"left only, HRTF on", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(c.hrtf);
    auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("side.wav", 1000, 2.0, 2, c.mask), Desc2D());
    buffer->Play(platform::kPlayLooping);
    const Levels heard = Listen(*scene.device);
    const double sounding = c.mask == 1 ? heard.left : heard.right;
    const double silent = c.mask == 1 ? heard.right : heard.left;
    EXPECT_GT(sounding, 0.3);  // the file's 0.5 sine has RMS 0.354
    EXPECT_LT(silent, 0.001);
  }
}

TEST(Placement, PlainMonoFileSitsOnTheListener) {
  Scene scene(false);
  auto buffer = scene.device->CreateSoundBufferFromFile(WriteTone("mono.wav", 1000, 2.0), Desc2D());
  buffer->Play(platform::kPlayLooping);
  const Levels near = Listen(*scene.device);
  scene.FaceNorthAt(300, 300);  // walking away changes nothing for a plain sound
  const Levels far = Listen(*scene.device);
  EXPECT_GT(near.left, 0.1);
  EXPECT_NEAR(near.left, near.right, 0.005 * near.left);
  EXPECT_NEAR(far.Total(), near.Total(), 0.005 * near.Total());
}

// The level music one cell behind a player at (25, 25) facing north. At
// 3.2 units it is inside its minimum distance of 10, and so is the same
// source one cell in front: distance leaves both at full loudness, so only
// direction can tell them apart. With HRTF (how the game runs on
// headphones) behind means less of the pinna's high-frequency gain, so the
// test plays broadband noise; the plain stereo panner also dims the rear.
TEST(Placement, MusicBehindThePlayerIsCentredAndQuieterThanInFront) {
  for (bool hrtf : {true, false}) {
    SCOPED_TRACE(hrtf ? "HRTF on" : "HRTF off");
    Scene scene(hrtf);
    scene.FaceNorthAt(75, 75);
    scene.listener->SetVelocity(5, 5, -1);  // what walking leaves behind
    auto music = scene.device->CreateSoundBufferFromFile(WriteNoise("music.wav", 2.0), Desc3D());
    music->Get3DControl().SetMinDistance(10);
    music->Play(platform::kPlayLooping);
    music->Get3DControl().SetPosition(75, 78, -1);
    const Levels behind = Listen(*scene.device, 16384);
    music->Get3DControl().SetPosition(75, 72, -1);
    const Levels front = Listen(*scene.device, 16384);
    std::printf("%s: behind L %.4f R %.4f, in front L %.4f R %.4f (%.1f dB)\n", hrtf ? "HRTF" : "no HRTF",
                behind.left, behind.right, front.left, front.right, Db(behind.Total() / front.Total()));
    EXPECT_LT(std::abs(Db(behind.left / behind.right)), 0.5);
    EXPECT_LT(Db(behind.Total() / front.Total()), -2.0);
  }
}

// An ammo box beacon ten cells to the right of a player facing north.
TEST(Placement, BeaconTenCellsToTheRightIsHeardOnTheRight) {
  for (bool hrtf : {false, true}) {
    SCOPED_TRACE(hrtf ? "HRTF on" : "HRTF off");
    Scene scene(hrtf);
    scene.FaceNorthAt(75, 75);
    auto beacon = scene.device->CreateSoundBufferFromFile(WriteNoise("beacon.wav", 2.0), Desc3D());
    beacon->Get3DControl().SetMinDistance(10);
    beacon->Get3DControl().SetPosition(105, 75, -1);
    beacon->Play(platform::kPlayLooping);
    const Levels heard = Listen(*scene.device);
    EXPECT_GT(heard.right, 2.0 * heard.left) << "L " << heard.left << " R " << heard.right;
  }
}

}  // namespace
}  // namespace openal_test
