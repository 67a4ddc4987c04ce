// The player's comforts laid over the fake platform under the whole game:
// arrow keys turn through the mouse handler, Space fires like the button,
// P holds the game's clock and its sounds, and the volume keys lower what
// the game sets without the game seeing it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>
#include <set>
#include <string>

#include "audio/placement.h"
#include "audio/sound_bank.h"
#include "fake/test_pack.h"
#include "platform/comfort_platform.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kInLevel = 4000;  // the game starts at 2000; its loop runs from about 2400
constexpr const char* kTick = "sounds/alphanumerics/delimiter.wav";

double Compass(double x, double y) {
  double a = std::atan2(y, x) * 180.0 / kPi;
  return a < 0 ? a + 360.0 : a;
}
double Apart(double a, double b) {
  double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
  return std::fabs(d);
}

class Comforts : public fake::GameTest {
 protected:
  Comforts() : comfort(p, Settings()) { platform::Install(&comfort); }
  ~Comforts() override { platform::Install(&p); }

  static platform::ComfortSettings Settings() {
    platform::ComfortSettings s;
    s.tickFile = [] { return SoundFilePath(kTick); };
    return s;
  }
  void PlayGame(uint32_t untilMs) {
    p.KeyPressAt(2000, kKeyReturn);
    RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  std::set<int> Playing() {
    std::set<int> ids;
    for (auto& [id, buffer] : p.liveBuffers)
      if (buffer->GetStatus() & platform::kStatusPlaying) ids.insert(id);
    return ids;
  }

  platform::ComfortPlatform comfort;
};

// Either Shift turns slowly (Left Shift holds the player still besides).
TEST_F(Comforts, HoldingAnArrowTurnsAtItsRateThroughTheMouseHandler) {
  const struct {
    int key;
    int shift;  // 0: none
    double degrees;
  } cases[] = {{kKeyRight, 0, 120},
               {kKeyLeft, 0, -120},
               {kKeyRight, platform::kKeyRightShift, 30},
               {kKeyLeft, platform::kKeyRightShift, -30},
               {kKeyRight, platform::kKeyLeftShift, 30},
               {kKeyLeft, platform::kKeyLeftShift, -30}};
  uint32_t at = kInLevel;
  std::map<uint32_t, float> rawAt;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (LevelActive == kTrue) rawAt[fp.now] = RawAngle;
  };
  for (const auto& c : cases) {
    if (c.shift) p.KeyDownAt(at - 100, c.shift);
    p.KeyDownAt(at, c.key);
    p.KeyUpAt(at + 1000, c.key);
    if (c.shift) p.KeyUpAt(at + 1100, c.shift);
    at += 2000;
  }
  PlayGame(at);
  at = kInLevel;
  for (const auto& c : cases) {
    const double turned = rawAt.at(at + 1500) - rawAt.at(at - 200);
    EXPECT_NEAR(std::remainder(turned, 360.0), c.degrees, 1.0) << c.key << " " << c.shift;
    at += 2000;
  }
  // Heading, facing and listener agree: PlayerAngle trails RawAngle by the
  // last item only, the listener looks where the player walks.
  const double fromRaw = std::fmod(std::fabs(RawAngle) + 270.0, 360.0);
  EXPECT_LT(Apart(PlayerAngle, fromRaw), 1.0);
  EXPECT_LT(Apart(Compass(FacingVector.x, FacingVector.y), fromRaw), 1.0);
  EXPECT_LT(Apart(Compass(p.listenerFront[0], p.listenerFront[1]), fromRaw), 1.0);
}

// The loops' plans would let a quiet level sleep 100 ms at a time; a held
// arrow must still turn in small steps.
TEST_F(Comforts, AHeldArrowKeepsTheYieldsShortWhenTheLoopsPlanLongSleeps) {
  p.sleepsByPlan = true;
  p.KeyDownAt(kInLevel, kKeyRight);
  p.KeyUpAt(kInLevel + 1000, kKeyRight);
  PlayGame(kInLevel + 1500);
  std::vector<uint32_t> turns;
  for (const auto& c : p.CallsOf("listener.orientation"))
    if (c.tick > kInLevel + 50 && c.tick < kInLevel + 950) turns.push_back(c.tick);
  ASSERT_GT(turns.size(), 20u);
  uint32_t widest = 0;
  for (size_t i = 1; i < turns.size(); ++i) widest = std::max(widest, turns[i] - turns[i - 1]);
  EXPECT_LE(widest, 10u) << "the turn came in lumps";
  EXPECT_GT(p.plannedYields, 0u) << "the level made no plans at all";
}

TEST_F(Comforts, ArrowsAndSpaceDoNothingInTheMenu) {
  p.KeyDownAt(500, kKeyRight);
  p.KeyUpAt(1500, kKeyRight);
  p.KeyPressAt(1700, kKeySpace);
  RunFor(1900, [] {
    InitGame();
    StartMenu();
  });
  EXPECT_EQ(RawAngle, 0.0f);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_TRUE(p.CallsOf("play", "sounds/shotgun_fire.wav").empty());
}

TEST_F(Comforts, SpaceFiresLikeTheLeftButton) {
  p.KeyPressAt(kInLevel, kKeySpace, 200);  // held: one shot per press
  p.KeyPressAt(kInLevel + 1000, kKeySpace);
  PlayGame(kInLevel + 2000);
  EXPECT_EQ(ShellsLoaded, 6);
  EXPECT_EQ(p.CallsOf("play", "sounds/shotgun_fire.wav").size(), 2u);
}

TEST_F(Comforts, PauseHoldsTheClockAndTheSoundsPlayingThenAndOnlyThose) {
  // Paused when the zombie's next step is 100 ms away, for five seconds.
  constexpr uint32_t kPauseMs = 5000;
  uint32_t pausedAt = 0, resumedAt = 0, stepAfter = 0, gameTickAtPause = 0, gameTickAtResume = 0;
  int32_t lastStep = 0;
  int steps = 0;
  std::set<int> playingAtPause, playingInPause, playingAfter;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (LevelActive != kTrue || Zombie.LastStepAt == 0) return;
    const uint32_t gameNow = comfort.TickCount();
    if (lastStep != 0 && Zombie.LastStepAt != lastStep) ++steps;
    if (!pausedAt && steps >= 2 && int32_t(gameNow) - Zombie.LastStepAt == Zombie.StepInterval - 100) {
      pausedAt = fp.now + 1;
      fp.KeyPressAt(pausedAt, platform::kKeyP);
      fp.KeyPressAt(pausedAt + kPauseMs, platform::kKeyP);
    }
    lastStep = Zombie.LastStepAt;
    if (pausedAt && fp.now == pausedAt) {
      playingAtPause = Playing();
      gameTickAtPause = gameNow;
    }
    if (comfort.paused() && fp.now == pausedAt + kPauseMs / 2) playingInPause = Playing();
    if (pausedAt && !resumedAt && !comfort.paused() && fp.now > pausedAt + 10) {
      resumedAt = fp.now;
      gameTickAtResume = gameNow;
      playingAfter = Playing();
    }
  };
  // The first level's zombie wakes after 32 s; steps are recorded after that.
  int32_t stepSeen = 0;
  auto look = p.onYield;
  p.onYield = [&](fake::FakePlatform& fp) {
    look(fp);
    if (resumedAt && !stepAfter && Zombie.LastStepAt != stepSeen && stepSeen != 0) stepAfter = fp.now;
    stepSeen = Zombie.LastStepAt;
  };
  PlayGame(45000);
  ASSERT_NE(pausedAt, 0u);
  ASSERT_NE(resumedAt, 0u);
  EXPECT_GE(resumedAt - pausedAt, kPauseMs);
  EXPECT_LE(gameTickAtResume - gameTickAtPause, 3u);  // the game saw no time pass
  EXPECT_NEAR(double(stepAfter) - resumedAt, 100.0, 3.0);
  EXPECT_FALSE(playingAtPause.empty());
  EXPECT_TRUE(playingInPause.empty());
  EXPECT_EQ(playingAfter, playingAtPause);
}

TEST_F(Comforts, PauseIgnoresTheGamesKeysAndTheMouseAndEscapeResumesAndActs) {
  p.KeyPressAt(kInLevel, platform::kKeyP);
  p.KeyPressAt(kInLevel + 500, kKeyR);
  p.MouseMoveAt(kInLevel + 600, 400);
  p.ClickAt(kInLevel + 700);
  p.KeyPressAt(kInLevel + 800, kKeySpace);
  p.KeyDownAt(kInLevel + 900, kKeyRight);
  p.KeyUpAt(kInLevel + 1000, kKeyRight);
  float rawBefore = 0;
  bool seenLevel = false, leftLevel = false;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (fp.now == kInLevel - 1) rawBefore = RawAngle;
    if (LevelActive == kTrue) seenLevel = true;
    if (seenLevel && LevelActive != kTrue) leftLevel = true;
  };
  p.KeyPressAt(kInLevel + 1500, kKeyEscape);
  PlayGame(kInLevel + 3000);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_TRUE(p.CallsOf("play", "sounds/reload_ammo.wav").empty());
  EXPECT_EQ(RawAngle, rawBefore);
  EXPECT_TRUE(leftLevel);  // Escape resumed the game and took it to the menu
  EXPECT_FALSE(comfort.paused());
}

TEST_F(Comforts, VolumeKeysLowerWhatTheGameSetsAndTickAtTheNewLevel) {
  p.KeyPressAt(kInLevel, platform::kKeyMinus);
  p.KeyPressAt(kInLevel + 200, platform::kKeyMinus);
  p.KeyPressAt(kInLevel + 400, platform::kKeyPageDown);
  p.KeyPressAt(kInLevel + 600, platform::kKeyPageUp);
  p.KeyPressAt(kInLevel + 800, platform::kKeyPageUp);  // already full: stays
  p.KeyPressAt(kInLevel + 1000, platform::kKeyPageDown);
  int32_t rainGame = 1, rainDevice = 1, musicGame = 1, musicDevice = 1;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (fp.now != kInLevel + 1500) return;
    rainGame = RainLoopSound.Buffer->GetVolume();
    rainDevice = p.BufferOf("sounds/rainloop.wav")->volume;
    musicGame = MusicSounds[MusicTrack].Buffer->GetVolume();
    musicDevice = p.BufferOf(MusicTrack == 0 ? "music/ambience.wav" : "music/action.wav")->volume;
  };
  PlayGame(kInLevel + 2000);
  EXPECT_EQ(rainDevice, rainGame - 600);
  EXPECT_EQ(musicDevice, musicGame - 900);
  EXPECT_EQ(comfort.masterStep(), 2);
  EXPECT_EQ(comfort.musicStep(), 1);
  // One tick a press, at the level it sets; the music ones at the music's.
  std::vector<double> tickVolumes;
  for (const auto& c : p.CallsOf("volume", kTick)) tickVolumes.push_back(c.values.at(0));
  EXPECT_EQ(tickVolumes, (std::vector<double>{-300, -600, -900, -600, -600, -900}));
}

TEST(ComfortVolume, StepsReachSilenceAndNeverGoBelowIt) {
  fake::TempFolder folder;
  fake::FakePlatform p(folder.path());
  const struct {
    int master, music;
    int32_t game;
    bool isMusic;
    int32_t device;
  } cases[] = {
      {0, 0, -800, true, -800},   {1, 0, -800, false, -1100}, {0, 2, -800, false, -800},
      {0, 2, -800, true, -1400},  {15, 0, 0, false, -4500},   {16, 0, 0, false, -10000},
      {0, 16, 0, true, -10000},   {10, 10, -5000, true, -10000},
  };
  for (const auto& c : cases) {
    platform::ComfortSettings s;
    s.masterStep = c.master;
    s.musicStep = c.music;
    platform::ComfortPlatform comfort(p, s);
    EXPECT_EQ(comfort.Scaled(c.game, c.isMusic), c.device) << c.master << " " << c.music << " " << c.game;
  }
}

// A box a player reads: it waits a while for OK.
class ReadBoxPlatform : public fake::FakePlatform {
 public:
  using FakePlatform::FakePlatform;
  void MessageBox(const std::string& caption, const std::string& text) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::kBoxReadMs + 50));
    FakePlatform::MessageBox(caption, text);
  }
};

class SpokenBoxes : public ::testing::Test {
 protected:
  platform::ComfortSettings Settings() {
    platform::ComfortSettings s;
    s.speakThroughService = [this](const std::string& text) {
      toService.push_back(text);
      return serviceAnswers;
    };
    s.stopServiceSpeech = [this] { ++serviceStops; };
    s.writeSpeechFile = [this](const std::string& text) {
      spoken.push_back(text);
      const std::string path = folder.path() + "/said" + std::to_string(spoken.size()) + ".wav";
      fake::WriteSilentWav(path, kVoiceMs);
      return path;
    };
    return s;
  }
  static constexpr uint32_t kVoiceMs = 1500;
  fake::TempFolder folder;
  ReadBoxPlatform p{folder.path()};
  bool serviceAnswers = false;
  std::vector<std::string> toService, spoken;
  int serviceStops = 0;
};

TEST_F(SpokenBoxes, TheSpeechServiceGetsTheTextWhenItAnswers) {
  serviceAnswers = true;
  fake::FakePlatform quick(folder.path());
  platform::ComfortPlatform comfort(quick, Settings());
  auto device = comfort.CreateSoundDevice();
  comfort.MessageBox("Error", "Error # -5 was generated by Sound\rThe buffer went away");
  EXPECT_EQ(toService, std::vector<std::string>{"Error # -5 was generated by Sound. The buffer went away"});
  EXPECT_TRUE(spoken.empty());  // the game's own voice stays silent
  ASSERT_EQ(quick.messageBoxes.size(), 1u);
  EXPECT_EQ(quick.messageBoxes[0].second, "Error # -5 was generated by Sound\rThe buffer went away");
}

TEST_F(SpokenBoxes, WithoutTheServiceTheGamesVoiceReadsItThroughTheSoundDevice) {
  fake::FakePlatform quick(folder.path());  // its boxes come back at once, as on a display without them
  platform::ComfortPlatform comfort(quick, Settings());
  comfort.MessageBox("Quillmarsh", "before the sound device");  // nothing to speak with yet
  EXPECT_TRUE(spoken.empty());
  auto device = comfort.CreateSoundDevice();
  comfort.MessageBox("Quillmarsh", "first");
  comfort.MessageBox("Error", "second");
  EXPECT_THROW(comfort.EndProgram(3), fake::ProgramEnded);
  EXPECT_EQ(toService, (std::vector<std::string>{"before the sound device", "first", "second"}));
  EXPECT_EQ(spoken, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(quick.messageBoxes.size(), 3u);
  // Each voice is heard whole: the next message, and the end, wait for it.
  const auto plays1 = quick.CallsOf("play", "said1.wav");
  const auto plays2 = quick.CallsOf("play", "said2.wav");
  ASSERT_EQ(plays1.size(), 1u);
  ASSERT_EQ(plays2.size(), 1u);
  EXPECT_GE(plays2[0].tick - plays1[0].tick, kVoiceMs);
  EXPECT_GE(quick.now - plays2[0].tick, kVoiceMs);
  EXPECT_EQ(quick.endStatus, 3);
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/said1.wav"));  // loaded, then removed
}

TEST_F(SpokenBoxes, ReturnCutsAVoiceShortAsOkWould) {
  fake::FakePlatform quick(folder.path());
  platform::ComfortPlatform comfort(quick, Settings());
  auto device = comfort.CreateSoundDevice();
  comfort.MessageBox("Quillmarsh", "first");
  quick.KeyPressAt(quick.now + 300, platform::kKeyReturn);
  comfort.MessageBox("Error", "second");
  const uint32_t gap = quick.CallsOf("play", "said2.wav").at(0).tick - quick.CallsOf("play", "said1.wav").at(0).tick;
  EXPECT_GE(gap, 300u);
  EXPECT_LT(gap, 400u);
}

TEST_F(SpokenBoxes, OkOnABoxThePlayerReadEndsItsVoice) {
  platform::ComfortPlatform comfort(p, Settings());
  auto device = comfort.CreateSoundDevice();
  const uint32_t before = p.now;
  comfort.MessageBox("Quillmarsh", "first");
  EXPECT_EQ(p.CallsOf("play", "said1.wav").size(), 1u);
  EXPECT_EQ(p.CallsOf("release", "said1.wav").size(), 1u);  // gone with the box
  EXPECT_THROW(comfort.EndProgram(3), fake::ProgramEnded);
  EXPECT_EQ(p.now, before);  // nothing was waited for
}

// OK on a box the player read ends the service's voice too; a box that came
// back at once (it could not show) leaves the service to finish, and so does
// a message the game's own voice speaks.
TEST_F(SpokenBoxes, OkOnABoxThePlayerReadEndsTheServicesVoice) {
  struct Case {
    const char* name;
    bool boxShows, serviceAnswers;
    int stops;
  } cases[] = {{"read box, service", true, true, 1},
               {"unshown box, service", false, true, 0},
               {"read box, own voice", true, false, 0}};
  for (const Case& c : cases) {
    serviceAnswers = c.serviceAnswers;
    serviceStops = 0;
    fake::FakePlatform quick(folder.path());
    platform::Platform& inner = c.boxShows ? static_cast<platform::Platform&>(p) : quick;
    platform::ComfortPlatform comfort(inner, Settings());
    auto device = comfort.CreateSoundDevice();
    comfort.MessageBox("Quillmarsh", "first");
    EXPECT_EQ(serviceStops, c.stops) << c.name;
  }
}

}  // namespace
