// The mouse handler: turning by horizontal counts (with the heading lagging
// one item), the 0/360 seam, firing on presses only, the ten-item read and
// the quiet repair after a mouse loss. Also the heading and the turn-about.
#include <gtest/gtest.h>

#include <random>

#include "input/input_fixture.h"
#include "platform/error.h"

namespace {

using input_test::AngleBetween;
using input_test::FaceCompass;
using input_test::InputTest;
namespace frm = frmQuillmarsh;

TEST(Heading, UpdatePlayerAngleTurnsTheRawAngleIntoACompassAngle) {
  struct { float raw, expected; } cases[] = {
      {0, 270}, {90, 0}, {180, 90}, {270, 180}, {89.75f, 359.75f}, {359.75f, 269.75f}, {100, 10}, {-10, 280},
  };
  for (const auto& c : cases) {
    RawAngle = c.raw;
    UpdatePlayerAngle();
    EXPECT_FLOAT_EQ(PlayerAngle, c.expected) << c.raw;
    EXPECT_FLOAT_EQ(RawAngle, c.raw);
  }
}

TEST_F(InputTest, HorizontalItemsTurnThePlayerByAQuarterDegreePerCount) {
  LevelActive = kTrue;
  struct { float raw; int32_t counts; float rawAfter, playerAngleAfter, turn; } cases[] = {
      {100, 4, 101, 10, 1},
      {100, -4, 99, 10, -1},
      {90, 40, 100, 0, 10},          // the heading is the one before the item
      {10, 0, 10, 280, 0},
      {359.5f, 4, 0.5f, 269.5f, 1},  // across the seam clockwise
      {359.5f, 2, 0, 269.5f, 0.5f},
      {0.5f, -4, 359.5f, 270.5f, -1},  // and back
      {0, -1, 359.75f, 270, -0.25f},
      {200, 1440, 200, 110, 360},    // a whole turn in one item
      {300, -2000, 160, 210, -500},
  };
  for (const auto& c : cases) {
    RawAngle = c.raw;
    UpdatePlayerAngle();
    FaceCompass(PlayerAngle);
    const double before = Facing();
    Move(c.counts);
    EXPECT_FLOAT_EQ(RawAngle, c.rawAfter) << c.raw << " " << c.counts;
    EXPECT_FLOAT_EQ(PlayerAngle, c.playerAngleAfter) << c.raw << " " << c.counts;
    EXPECT_NEAR(AngleBetween(Facing(), before), AngleBetween(c.turn, 0), 1e-3) << c.raw << " " << c.counts;
    EXPECT_NEAR(AngleBetween(ListenerFacing(), Facing()), 0, 1e-3) << c.raw << " " << c.counts;
    EXPECT_EQ(p.Control(frm::shpCursor).left, int(std::nearbyint(c.rawAfter + 4400))) << c.raw;
  }
}

TEST_F(InputTest, TheNextItemTakesUpTheHeadingThePreviousOneLeft) {
  LevelActive = kTrue;
  RawAngle = 90;
  Move(40);
  EXPECT_FLOAT_EQ(PlayerAngle, 0);
  EXPECT_FLOAT_EQ(RawAngle, 100);
  Move(4);
  EXPECT_FLOAT_EQ(PlayerAngle, 10);
  EXPECT_FLOAT_EQ(RawAngle, 101);
}

TEST_F(InputTest, FacingAndHeadingAgreeAfterARandomWalkOfTurns) {
  LevelActive = kTrue;
  RawAngle = 0;
  UpdatePlayerAngle();
  FaceCompass(PlayerAngle);
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<int32_t> counts(-700, 700);
  for (int i = 0; i < 2000; ++i) {
    std::vector<platform::MouseItem> items;
    const int n = 1 + i % 4;
    for (int k = 0; k < n; ++k) items.push_back(Turn(counts(rng)));
    Deliver(items);
    ASSERT_GE(RawAngle, 0.0f) << i;
    ASSERT_LT(RawAngle, 360.0f) << i;
  }
  Move(0);  // brings the heading level with the last turn
  EXPECT_NEAR(AngleBetween(Facing(), PlayerAngle), 0, 0.05);
  EXPECT_NEAR(AngleBetween(input_test::CompassOf(p.listenerFront[0], p.listenerFront[1]), PlayerAngle), 0, 0.05);
  EXPECT_NEAR(std::hypot(FacingVector.x, FacingVector.y), 1.0, 1e-3);
}

TEST_F(InputTest, OutsideALevelTheMouseChangesNothing) {
  LevelActive = kFalse;
  RawAngle = 45;
  PlayerAngle = 123;
  FaceCompass(300);
  ShellsLoaded = 8;
  const int cursorLeft = p.Control(frm::shpCursor).left;
  const size_t played = p.PlayedFiles().size();
  Deliver({Turn(40), Button(platform::kMouseButtonDown), Turn(-8), Button(0)});
  EXPECT_FLOAT_EQ(RawAngle, 45);
  EXPECT_FLOAT_EQ(PlayerAngle, 123);
  EXPECT_NEAR(Facing(), 300, 1e-3);
  EXPECT_EQ(ShellsLoaded, 8);
  EXPECT_EQ(p.PlayedFiles().size(), played);
  EXPECT_EQ(p.Control(frm::shpCursor).left, cursorLeft);

  // The items were used up: back in a level only new movement counts.
  LevelActive = kTrue;
  Move(4);
  EXPECT_FLOAT_EQ(RawAngle, 46);
}

// The zombie stands south while the player faces north: every shot misses.
void SetUpHarmlessShot() {
  LevelActive = kTrue;
  LevelKind = 0;
  PlayerX = PlayerY = 25;
  PlayerAngle = 270;
  Zombie.X = 25, Zombie.Y = 40;
  Zombie.Health = 100;
  AimTolerance = 30;
  ShellsLoaded = 8;
}

int ShotsHeard(const fake::FakePlatform& p) {
  int n = 0;
  for (const auto& f : p.PlayedFiles()) n += f == "sounds/shotgun_fire.wav";
  return n;
}

TEST_F(InputTest, PressesFireAndReleasesDoNot) {
  SetUpHarmlessShot();
  struct { std::vector<uint32_t> buttons; int shots; } cases[] = {
      {{0}, 0},
      {{0x7F}, 0},  // only bit 7 means pressed
      {{platform::kMouseButtonDown}, 1},
      {{0xFF}, 1},
      {{platform::kMouseButtonDown, 0}, 1},
      {{platform::kMouseButtonDown, platform::kMouseButtonDown}, 2},  // two presses in one read
      {{platform::kMouseButtonDown, 0, platform::kMouseButtonDown, 0, platform::kMouseButtonDown}, 3},
  };
  for (const auto& c : cases) {
    ShellsLoaded = 8;
    const int heard = ShotsHeard(p);
    std::vector<platform::MouseItem> items;
    for (uint32_t b : c.buttons) items.push_back(Button(b));
    Deliver(items);
    EXPECT_EQ(ShellsLoaded, 8 - c.shots) << c.buttons.size();
    EXPECT_EQ(ShotsHeard(p) - heard, c.shots) << c.buttons.size();
  }
}

TEST_F(InputTest, OtherPartsOfTheMouseAreIgnored) {
  SetUpHarmlessShot();
  RawAngle = 50;
  platform::MouseItem vertical{platform::kMouseOffsetY, 40};
  platform::MouseItem wheel{8, 120};
  platform::MouseItem rightButton{13, platform::kMouseButtonDown};
  Deliver({vertical, wheel, rightButton});
  EXPECT_FLOAT_EQ(RawAngle, 50);
  EXPECT_EQ(ShellsLoaded, 8);
}

TEST_F(InputTest, AReadTakesAtMostTenItemsInTheirOrder) {
  LevelActive = kTrue;
  RawAngle = 100;
  ASSERT_NE(p.mouse, nullptr);
  // Twelve items waiting at once, k quarter degrees each: 1, 2, ..., 12.
  for (int32_t k = 1; k <= 12; ++k) p.mouse->queue.push_back(Turn(k));
  DirectXEvent8_DXCallback(0);
  EXPECT_FLOAT_EQ(RawAngle, 100 + 55 * 0.25f);            // 1 + ... + 10
  EXPECT_FLOAT_EQ(PlayerAngle, 10 + 45 * 0.25f);          // before the tenth
  ASSERT_EQ(p.mouse->queue.size(), 2u);
  EXPECT_EQ(p.mouse->queue.front().data, 11u);
  DirectXEvent8_DXCallback(0);
  EXPECT_FLOAT_EQ(RawAngle, 100 + 78 * 0.25f);
  EXPECT_FLOAT_EQ(PlayerAngle, 10 + 66 * 0.25f);
  EXPECT_TRUE(p.mouse->queue.empty());
}

TEST_F(InputTest, AnOrderOfItemsShowsInTheHeading) {
  LevelActive = kTrue;
  RawAngle = 100;
  Deliver({Turn(4), Turn(40)});
  EXPECT_FLOAT_EQ(PlayerAngle, 11);
  RawAngle = 100;
  Deliver({Turn(40), Turn(4)});
  EXPECT_FLOAT_EQ(PlayerAngle, 20);
}

TEST_F(InputTest, AMouseLossReacquiresQuietlyAndLeavesTheFacingAlone) {
  LevelActive = kTrue;
  for (int32_t code : {platform::kErrInputLost, platform::kErrNotAcquired}) {
    RawAngle = 100;
    PlayerAngle = 123;
    FaceCompass(123);
    p.inputLog.clear();
    p.mouseErrors.push_back(code);
    Move(4);
    EXPECT_EQ(p.inputLog, std::vector<std::string>{"mouse acquire"}) << code;
    EXPECT_FLOAT_EQ(RawAngle, 100);
    EXPECT_FLOAT_EQ(PlayerAngle, 123);  // a re-acquisition does not touch the facing
    EXPECT_NEAR(Facing(), 123, 1e-3);
    // The mouse works again from the next notification on.
    p.mouse->queue.clear();
    Move(8);
    EXPECT_FLOAT_EQ(RawAngle, 102);
  }
}

TEST_F(InputTest, OtherMouseErrorsEndTheReadQuietly) {
  LevelActive = kTrue;
  RawAngle = 100;
  p.mouseErrors.push_back(platform::kErrGeneric);
  Move(4);
  EXPECT_TRUE(p.inputLog.empty());
  EXPECT_FLOAT_EQ(RawAngle, 100);
  Move(4);  // the item left waiting and the new one
  EXPECT_FLOAT_EQ(RawAngle, 102);
}

TEST_F(InputTest, AFailedReacquisitionIsSwallowed) {
  LevelActive = kTrue;
  RawAngle = 100;
  p.mouseAcquireFails = true;
  p.mouseErrors.push_back(platform::kErrInputLost);
  EXPECT_NO_THROW(Move(4));
  EXPECT_EQ(p.inputLog, std::vector<std::string>{"mouse acquire"});
  EXPECT_NO_THROW(AcquireMouse());
  EXPECT_FLOAT_EQ(RawAngle, 100);
}

TEST_F(InputTest, TurnAroundFlipsHeadingAndFacing) {
  struct { float angle, expected; } cases[] = {{270, 90}, {90, 270}, {180, 0}, {0, 180}, {179.5f, 359.5f}, {359.75f, 179.75f}};
  for (const auto& c : cases) {
    PlayerAngle = c.angle;
    RawAngle = 42;
    FaceCompass(c.angle);
    TurnAround();
    EXPECT_FLOAT_EQ(PlayerAngle, c.expected) << c.angle;
    EXPECT_FLOAT_EQ(RawAngle, 222);  // the half turn carries into the raw heading
    EXPECT_NEAR(AngleBetween(Facing(), c.expected), 0, 1e-3) << c.angle;
  }
}

// The next mouse item derives the heading from RawAngle: after a turn-about
// the aim must stay with the facing, not swing back to the old direction.
TEST_F(InputTest, AfterATurnAboutTheMouseKeepsAimAndFacingTogether) {
  LevelActive = kTrue;
  struct { float raw, rawAfter, headingAfter; } cases[] = {
      {0, 180, 90}, {100, 280, 190}, {180, 0, 270}, {300, 120, 30}, {359.75f, 179.75f, 89.75f},
  };
  for (const auto& c : cases) {
    RawAngle = c.raw;
    UpdatePlayerAngle();
    FaceCompass(PlayerAngle);
    TurnAround();
    EXPECT_FLOAT_EQ(RawAngle, c.rawAfter) << c.raw;
    Move(0);  // a still mouse: the heading catches up with RawAngle
    EXPECT_FLOAT_EQ(PlayerAngle, c.headingAfter) << c.raw;
    EXPECT_NEAR(AngleBetween(Facing(), PlayerAngle), 0, 1e-3) << c.raw;
    EXPECT_NEAR(AngleBetween(ListenerFacing(), PlayerAngle), 0, 1e-3) << c.raw;
    Move(8);  // and a real turn goes on from there
    EXPECT_NEAR(AngleBetween(Facing(), c.headingAfter + 2), 0, 1e-3) << c.raw;
  }
}

}  // namespace
