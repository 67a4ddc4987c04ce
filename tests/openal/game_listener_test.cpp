// The game's own listener handling heard through the real mixer: the game
// runs on the fake platform (virtual clock, test pack) but its sound device
// is OpenAL Soft's loopback device, so what it does to the listener is
// rendered and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "game/movement.h"
#include "openal_test_support.h"
#include "platform/openal/openal_loopback.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace openal_test {
namespace {

using platform::openal::OpenALLoopbackDevice;

// The fake platform with the loopback device as its sound card.
class LoopbackPlatform : public fake::FakePlatform {
 public:
  using fake::FakePlatform::FakePlatform;
  std::unique_ptr<platform::SoundDevice> CreateSoundDevice() override {
    auto opened = OpenALLoopbackDevice::Open(false);
    device = opened.get();
    return opened;
  }
  OpenALLoopbackDevice* device = nullptr;
};

class GameListener : public ::testing::Test {
 protected:
  GameListener() : p(folder.path()) {
    UseTestConfig();
    fake::WritePack(folder.path());
    platform::Install(&p);
  }
  ~GameListener() override { platform::Install(nullptr); }

  // A looping 1 kHz tone of the test's own, made positional on the game's device.
  std::unique_ptr<platform::SoundBuffer> Tone() {
    auto tone = p.device->CreateSoundBufferFromFile(WriteTone("tone.wav", kToneHz, 2.0), Desc3D());
    tone->Get3DControl().SetMinDistance(10);
    tone->Play(platform::kPlayLooping);
    return tone;
  }

  // The frequency of the left channel, from its rising zero crossings
  // (interpolated) over one second after a settling pass.
  double HeardFrequency() {
    p.device->Render(8192);
    const std::vector<float> mix = p.device->Render(kRate);
    std::vector<double> crossings;
    for (size_t i = 2; i < mix.size(); i += 2) {
      const float a = mix[i - 2], b = mix[i];
      if (a < 0 && b >= 0) crossings.push_back(double(i / 2 - 1) + a / double(a - b));
    }
    if (crossings.size() < 2) return 0;
    return double(crossings.size() - 1) / ((crossings.back() - crossings.front()) / kRate);
  }

  static constexpr double kToneHz = 1000;
  fake::TempFolder folder;
  LoopbackPlatform p;
};

TEST_F(GameListener, RightAfterStartUpASourceAtLargerXIsOnTheRight) {
  frmQuillmarsh::Show();
  InitSound();  // the start-up orientation alone: nothing else has turned the listener
  ASSERT_NE(p.device, nullptr);
  auto tone = Tone();
  tone->Get3DControl().SetPosition(5, 0, -1);
  const Levels east = Listen(*p.device);
  tone->Get3DControl().SetPosition(-5, 0, -1);
  const Levels west = Listen(*p.device);
  ASSERT_GT(east.Total(), 0.01);
  EXPECT_GT(east.right, 4.0 * east.left) << "L " << east.left << " R " << east.right;
  EXPECT_GT(west.left, 4.0 * west.right) << "L " << west.left << " R " << west.right;
  std::printf("after start-up: source at +x L %.4f R %.4f, at -x L %.4f R %.4f\n", east.left, east.right,
              west.left, west.right);
}

// A tone north-east of a player who walked north: sharp while walking (the
// ears approach it), its own pitch once the player has stopped.
TEST_F(GameListener, AToneNorthEastOfAPlayerWhoWalkedAndStoppedKeepsItsPitch) {
  InitGame();
  for (int i = 0; i < kMapSize; ++i)
    Map[i][0] = Map[i][kMapSize - 1] = Map[0][i] = Map[kMapSize - 1][i] = CellWall;
  auto tone = Tone();
  for (int i = 0; i < 1000; ++i, ++p.now) {  // a second of held W, a pass per millisecond
    WalkForward();
    UpdateListenerVelocity();
  }
  ASSERT_LT(PlayerY, 22.0f);
  tone->Get3DControl().SetPosition(3 * PlayerX + 10, 3 * PlayerY - 10, -1);
  const double walking = HeardFrequency();
  // Approaching at 10 units/s, 45 degrees off the source: 1 + 7.07 / 343.3.
  EXPECT_NEAR(walking / kToneHz, 1 + 10 * std::cos(M_PI / 4) / 343.3, 0.002) << walking;

  for (int i = 0; i < 200; ++i, ++p.now) UpdateListenerVelocity();  // W released
  const double stopped = HeardFrequency();
  std::printf("1 kHz tone north-east: %.3f Hz while walking north, %.3f Hz after stopping\n", walking,
              stopped);
  EXPECT_NEAR(stopped, kToneHz, 0.0005 * kToneHz) << stopped;
}

}  // namespace
}  // namespace openal_test
