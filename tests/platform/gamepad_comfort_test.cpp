// A gamepad laid over the fake platform under the whole game: the stick turns
// through the arrows' path in proportion to how far it is pushed, the buttons
// hold the keys of their table, a pad taken away leaves the keyboard as it
// was, and the game's hits and the boss's strikes rumble unless turned off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/placement.h"
#include "boss/boss.h"
#include "fake/test_pack.h"
#include "game/game_flow.h"
#include "platform/comfort_platform.h"
#include "platform/pad_keys.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using platform::GamepadState;

// Runs the whole game with a scripted pad, then checks the game's globals and the calls the fake
// platform recorded. PadAt fills a script of pad states by tick, Play hands the state in force to
// the fake platform at each yield, and the comfort layer between that platform and the game turns
// it into steering, held keys and rumble. The script and any watcher must be in place before Play,
// which runs the game to its end time. The rumble tests call the game's functions directly, and
// the last test checks the key table with no game running.
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kInLevel = 4000;  // the game starts at 2000; its loop runs from about 2400

// Direction of a vector in degrees from 0 up to 360; atan2 gives negative angles for negative y,
// so (0, -1) comes out as -90 and becomes 270.
double Compass(double x, double y) {
  double a = std::atan2(y, x) * 180.0 / kPi;
  return a < 0 ? a + 360.0 : a;
}
// Smallest angle between two headings, across the wrap too: 359 and 1 give 898, which is 178
// modulo 360, then -2, so 2. The 540 keeps the sum positive for headings between 0 and 360.
double Apart(double a, double b) { return std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0); }

// A pad that is plugged in, at rest by default; a plain GamepadState stands for one that is
// unplugged.
GamepadState Pad(uint32_t buttons = 0, int32_t leftX = 0, int32_t leftY = 0) {
  GamepadState s;
  s.connected = true;
  s.buttons = buttons;
  s.leftX = leftX;
  s.leftY = leftY;
  return s;
}

// Installs the comfort layer over the fake platform and puts the fake one back in the destructor,
// because comfort is destroyed before the base class and must not stay installed after that.
class PadComforts : public fake::GameTest {
 protected:
  explicit PadComforts(bool rumble = true) : comfort(p, Settings(rumble)) { platform::Install(&comfort); }
  ~PadComforts() override { platform::Install(&p); }
  static platform::ComfortSettings Settings(bool rumble) {
    platform::ComfortSettings s;
    s.rumble = rumble;
    return s;
  }
  // The pad's state from `at` on (until the next one).
  void PadAt(uint32_t at, const GamepadState& state) { script[at] = state; }
  void Play(uint32_t untilMs, bool fromTheMenu = true) {
    if (fromTheMenu) p.KeyPressAt(2000, kKeyReturn);
    auto watch = p.onYield;
    // Wraps the watcher the test has set, so the pad is already up to date for this tick when the
    // watcher runs.
    p.onYield = [this, watch](fake::FakePlatform& fp) {
      // upper_bound finds the first entry after now, and the one before it is in force: with
      // entries at 4000 and 5000, tick 4500 gets the one from 4000. Before the first entry the pad
      // is left as it was.
      auto it = script.upper_bound(fp.now);
      if (it != script.begin()) fp.pad = std::prev(it)->second;
      if (watch) watch(fp);
    };
    RunFor(untilMs, [] {
      InitGame();
      StartMenu();
    });
  }
  std::map<uint32_t, GamepadState> script;
  platform::ComfortPlatform comfort;
};

TEST_F(PadComforts, TheStickTurnsInProportionAndTheDpadAsTheArrowsDo) {
  const struct {
    const char* name;
    GamepadState pad;
    double degrees;  // in one second
  } cases[] = {
      {"stick at rest", Pad(), 0},
      {"stick inside the dead zone", Pad(0, platform::kStickDeadZone - 100), 0},
      {"stick half way past the dead zone", Pad(0, (platform::kStickDeadZone + platform::kPadAxisFull) / 2), 60},
      {"stick full right", Pad(0, platform::kPadAxisFull), 120},
      {"stick full left", Pad(0, -32768), -120},
      {"d-pad right", Pad(platform::kPadRight), 120},
      {"d-pad left", Pad(platform::kPadLeft), -120},
  };
  std::map<uint32_t, float> rawAt;
  p.onYield = [&](fake::FakePlatform& fp) {
    if (LevelActive == kTrue) rawAt[fp.now] = RawAngle;
  };
  uint32_t at = kInLevel;
  for (const auto& c : cases) {
    // Each case gets two seconds: one of input and one at rest, so the samples 200 ms before and
    // 1500 ms after its start both fall while nothing turns.
    PadAt(at, c.pad);
    PadAt(at + 1000, Pad());
    at += 2000;
  }
  Play(at);
  at = kInLevel;
  for (const auto& c : cases) {
    // at() throws if the level had no yield on exactly that tick. The remainder below removes a
    // wrap of the angle: from 350 to 110 is -240, which becomes 120.
    const double turned = rawAt.at(at + 1500) - rawAt.at(at - 200);
    EXPECT_NEAR(std::remainder(turned, 360.0), c.degrees, 1.5) << c.name;
    at += 2000;
  }
  // Ears, aim and walking agree, as after the arrows.
  const double fromRaw = std::fmod(std::fabs(RawAngle) + 270.0, 360.0);
  // A raw angle of 0 makes fromRaw 270, the value Compass gives for facing (0, -1); 90 makes it 0,
  // facing (1, 0).
  EXPECT_LT(Apart(PlayerAngle, fromRaw), 1.0);
  EXPECT_LT(Apart(Compass(FacingVector.x, FacingVector.y), fromRaw), 1.0);
  EXPECT_LT(Apart(Compass(p.listenerFront[0], p.listenerFront[1]), fromRaw), 1.0);
}

// The south button holds both Return and Space, so one button serves menu and gun. Play is told
// not to press Return itself, leaving the pad as the only way into the level. The shot count
// covers the whole run, so a shot from the menu press would show as a third.
TEST_F(PadComforts, TheSouthButtonStartsTheGameAndFiresAndTheTriggerFiresToo) {
  PadAt(1900, Pad(platform::kPadSouth));  // in the menu: Return
  PadAt(2000, Pad());
  PadAt(kInLevel, Pad(platform::kPadSouth));  // held: one shot
  PadAt(kInLevel + 300, Pad());
  GamepadState trigger = Pad();
  trigger.rightTrigger = platform::kPadAxisFull;
  PadAt(kInLevel + 600, trigger);
  PadAt(kInLevel + 700, Pad());
  Play(kInLevel + 1500, false);
  EXPECT_EQ(LevelActive, kTrue) << "the south button started no game";
  EXPECT_EQ(ShellsLoaded, 6);
  EXPECT_EQ(p.CallsOf("play", "sounds/shotgun_fire.wav").size(), 2u);
}

TEST_F(PadComforts, TheButtonsDoWhatTheirKeysDo) {
  GamepadState turnAbout = Pad();
  turnAbout.leftTrigger = platform::kPadAxisFull;
  PadAt(kInLevel, Pad(platform::kPadNorth));  // C: the position spoken
  PadAt(kInLevel + 100, Pad());
  PadAt(kInLevel + 3000, Pad(platform::kPadEast));  // E: the locator
  PadAt(kInLevel + 3100, Pad());
  PadAt(kInLevel + 4000, turnAbout);  // Ctrl + S: about turn
  PadAt(kInLevel + 4100, Pad());
  PadAt(kInLevel + 5000, Pad(0, 0, -platform::kPadAxisFull));  // stick pushed away: walk
  PadAt(kInLevel + 6000, Pad());
  PadAt(kInLevel + 7000, Pad(platform::kPadBack));  // Escape: the menu
  PadAt(kInLevel + 7100, Pad());
  float yBefore = 0, yAfter = 0;
  p.onYield = [&](fake::FakePlatform& fp) {
    // The last passes before and after the walk, whatever ticks the passes land on.
    if (fp.now <= kInLevel + 4900) yBefore = PlayerY;
    if (fp.now <= kInLevel + 6500) yAfter = PlayerY;
  };
  Play(kInLevel + 9000);
  // True if the file started within 300 ms of the given tick. The lower bound matters for sounds
  // that can also play earlier, such as the menu's.
  auto playedAfter = [&](const std::string& file, uint32_t from) {
    for (uint32_t t : PlayTicks(file))
      if (t >= from && t < from + 300) return true;
    return false;
  };
  EXPECT_TRUE(playedAfter("sounds/alphanumerics/delimiter.wav", kInLevel) ||
              playedAfter("sounds/alphanumerics/20.wav", kInLevel)) << "C spoke nothing";
  EXPECT_TRUE(playedAfter("sounds/locator_on.wav", kInLevel + 3000));
  EXPECT_TRUE(playedAfter("sounds/turn180.wav", kInLevel + 4000));
  // Compares only whether y changed, not which way, since the about turn has reversed the heading
  // before the walk.
  EXPECT_NE(yBefore, yAfter) << "the stick walked nowhere";
  EXPECT_TRUE(playedAfter("menu/mnuStartDemo.wav", kInLevel + 7000)) << "Back did not leave the level";
}

TEST_F(PadComforts, APadTakenAwayMidTurnStopsTurningAndTheKeyboardGoesOn) {
  PadAt(kInLevel, Pad(platform::kPadWest, platform::kPadAxisFull));  // turning, X held
  GamepadState gone;                                                // unplugged
  // The last entry of the script, so the pad stays away while the arrow key is tested.
  PadAt(kInLevel + 500, gone);
  p.KeyDownAt(kInLevel + 1500, kKeyRight);
  p.KeyUpAt(kInLevel + 2000, kKeyRight);
  std::map<uint32_t, float> rawAt;
  p.onYield = [&](fake::FakePlatform& fp) { rawAt[fp.now] = RawAngle; };
  Play(kInLevel + 3000);
  EXPECT_NEAR(rawAt.at(kInLevel + 1400) - rawAt.at(kInLevel + 600), 0.0, 0.01) << "still turning";
  // Half a second of the arrow at 120 degrees a second makes 60.
  EXPECT_NEAR(rawAt.at(kInLevel + 2500) - rawAt.at(kInLevel + 1400), 60.0, 1.5) << "the arrow turned";
  // The west button holds kKeyR; its down bit, 0x80, must clear although the button was never
  // released before the pad went.
  EXPECT_EQ(KeyState[kKeyR] & 0x80, 0) << "the pad's X is still held";
}

TEST_F(PadComforts, AHitAndABossStrikeRumble) {
  InitGame();
  PlayerHealth = 100;
  PlayerHit(10);
  ASSERT_EQ(p.rumbles.size(), 1u);
  EXPECT_GT(p.rumbles[0].strength, 0);
  EXPECT_GT(p.rumbles[0].ms, 0u);
  // A strike out of reach still rumbles, stronger than a hit.
  PlayerX = PlayerY = 25;
  // 23 units off on each axis, about 32.5 in a straight line; health staying at 90 below shows the
  // strike missed.
  Boss.X = Boss.Y = 48;
  Boss.State = 2;  // striking
  Boss.AttackCount = 0;
  UpdateBoss();
  ASSERT_EQ(p.rumbles.size(), 2u);
  EXPECT_GT(p.rumbles[1].strength, p.rumbles[0].strength);
  EXPECT_EQ(PlayerHealth, 90);
}

// The rumble setting goes in when the fixture builds its comfort layer, before a test body runs,
// so turning it off takes a fixture of its own.
class PadComfortsNoRumble : public PadComforts {
 protected:
  PadComfortsNoRumble() : PadComforts(false) {}
};

TEST_F(PadComfortsNoRumble, RumbleOffKeepsThePadsStill) {
  InitGame();
  PlayerHealth = 100;
  // The same hit gives one rumble with the setting on, so the empty list comes from the setting.
  PlayerHit(10);
  EXPECT_TRUE(p.rumbles.empty());
}

TEST(PadKeys, EveryButtonHoldsItsKeysAndTheStickItsRate) {
  const struct {
    GamepadState pad;
    std::vector<int> keys;
  } cases[] = {
      {Pad(platform::kPadSouth), {kKeySpace, kKeyReturn}},
      {Pad(platform::kPadWest), {kKeyR}},
      {Pad(platform::kPadEast), {kKeyE}},
      {Pad(platform::kPadNorth), {kKeyC}},
      {Pad(platform::kPadRightShoulder), {kKeyW}},
      {Pad(platform::kPadLeftShoulder), {kKeyS}},
      {Pad(platform::kPadBack), {kKeyEscape}},
      {Pad(platform::kPadStart), {kKeyP}},
      {Pad(platform::kPadGuide), {kKeyF1}},
      {Pad(platform::kPadRightStick), {kKeyF1}},
      {Pad(platform::kPadLeftStick), {kKeyLeftShift}},
      {Pad(platform::kPadUp), {kKeyUp}},
      {Pad(platform::kPadDown), {kKeyDown}},
      {Pad(0, 0, platform::kPressedAt), {kKeyS}},
      {Pad(0, 0, -platform::kPressedAt), {kKeyW}},
      {Pad(0, 0, platform::kPressedAt - 1), {}},
      {Pad(0, platform::kPadAxisFull), {}},  // the stick's x turns, it holds no key
  };
  for (const auto& c : cases) {
    // Left uninitialised: PadKeys has to write all 256 entries, the released keys included.
    uint8_t keys[256];
    platform::PadKeys(c.pad, keys);
    std::vector<int> down;
    for (int k = 0; k < 256; ++k)
      if (keys[k] & 0x80) down.push_back(k);
    std::vector<int> expected = c.keys;
    // The keys held are collected in ascending order, so the expected ones are sorted to match,
    // whatever order the table lists them in.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(down, expected) << c.pad.buttons << " " << c.pad.leftY;
  }
  // Button and stick still read as pushed, so only the connected flag can bring the keys and the
  // turn rate to zero.
  GamepadState unplugged = Pad(platform::kPadSouth, platform::kPadAxisFull);
  unplugged.connected = false;
  uint8_t keys[256];
  platform::PadKeys(unplugged, keys);
  for (uint8_t k : keys) EXPECT_EQ(k, 0);
  EXPECT_EQ(platform::StickTurnRate(unplugged, 120), 0.0);
}

}  // namespace
