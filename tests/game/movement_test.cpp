// Walking: paced half-cell steps, footsteps on their own slower beat and
// surface, the one bump at the wall, and the listener and radar following.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/placement.h"
#include "fake/test_pack.h"
#include "game/movement.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace {

using namespace frmQuillmarsh;

const Vec3f kNorth{0, -1, 0}, kSouth{0, 1, 0}, kEast{1, 0, 0}, kWest{-1, 0, 0};

class MovementTest : public fake::GameTest {
 protected:
  void SetUp() override {
    InitGame();
    for (int i = 0; i < kMapSize; ++i)
      Map[i][0] = Map[i][kMapSize - 1] = Map[0][i] = Map[kMapSize - 1][i] = CellWall;
    PlayerX = 25, PlayerY = 25;
    FacingVector = kNorth;
    p.calls.clear();
  }
  // Footstep files started, in order.
  std::vector<std::string> Footsteps() {
    std::vector<std::string> out;
    for (const auto& f : p.PlayedFiles())
      if (f.rfind("sounds/walk0", 0) == 0 || f.rfind("sounds/mud0", 0) == 0) out.push_back(f);
    return out;
  }
  int Plays(const std::string& file) { return int(p.CallsOf("play", file).size()); }
  // Holds a walking key for `ms` milliseconds of a loop that runs every 1 ms.
  void Hold(void (*walk)(), uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i, ++p.now) walk();
  }
};

TEST_F(MovementTest, AHeldKeyStepsEvery151msAndSoundsAFootstepEvery453ms) {
  std::vector<uint32_t> stepTimes;
  std::vector<uint32_t> footstepTimes;
  for (uint32_t i = 0; i < 2000; ++i, ++p.now) {
    const float y = PlayerY;
    const size_t before = Footsteps().size();
    WalkForward();
    if (PlayerY != y) stepTimes.push_back(p.now);
    if (Footsteps().size() != before) footstepTimes.push_back(p.now);
  }
  ASSERT_EQ(stepTimes.size(), 14u);
  for (size_t k = 0; k < stepTimes.size(); ++k) EXPECT_EQ(stepTimes[k], 1000 + 151 * k);
  EXPECT_EQ(PlayerY, 25 - 0.5f * 14);
  EXPECT_EQ(PlayerX, 25);
  // footsteps only on step calls, more than 400 ms apart, slots 1, 2, 3, 0, 1
  EXPECT_EQ(footstepTimes, (std::vector<uint32_t>{1000, 1453, 1906, 2359, 2812}));
  EXPECT_EQ(Footsteps(), (std::vector<std::string>{"sounds/walk02.wav", "sounds/walk03.wav",
                                                   "sounds/walk04.wav", "sounds/walk01.wav",
                                                   "sounds/walk02.wav"}));
}

TEST_F(MovementTest, EachStepMovesTheListenerAndTheRadar) {
  FacingVector = kEast;
  WalkForward();
  EXPECT_EQ(PlayerX, 25.5f);
  EXPECT_EQ(p.listenerPos[0], 76.5f);
  EXPECT_EQ(p.listenerPos[1], 75);
  EXPECT_EQ(p.listenerPos[2], 0);
  EXPECT_EQ(p.Control(shpPlayer).left, 5100);
  EXPECT_EQ(p.Control(shpPlayer).top, 5000);
}

// The listener moves as the player walks (so Doppler means real motion) and
// stands still once the steps stop.
TEST_F(MovementTest, TheListenerMovesWithTheWalkAndStandsStillOnceItStops) {
  struct Case {
    const char* name;
    void (*walk)();
    float sign;  // +1 along the facing, -1 against it
    Vec3f facing;
  };
  const Case cases[] = {
      {"W facing north", WalkForward, +1, kNorth},
      {"S facing north", WalkBackward, -1, kNorth},
      {"W facing 30 degrees", WalkForward, +1, Vec3f{0.8660254f, 0.5f, 0}},
      {"S facing west", WalkBackward, -1, kWest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.now += 1000;
    PlayerX = 25, PlayerY = 25;
    FacingVector = c.facing;
    // A level pass every millisecond: the walk, then the velocity's update.
    std::vector<uint32_t> stepTicks;
    std::vector<float> stepX, stepY;
    for (uint32_t i = 0; i < 800; ++i, ++p.now) {
      const float x = PlayerX, y = PlayerY;
      c.walk();
      UpdateListenerVelocity();
      if (PlayerX != x || PlayerY != y) {
        stepTicks.push_back(p.now);
        stepX.push_back(p.listenerPos[0]), stepY.push_back(p.listenerPos[1]);
      }
      if (stepTicks.empty()) continue;
      // While the key is held the velocity never drops out between steps.
      const float vx = p.listenerVelocity[0], vy = p.listenerVelocity[1];
      const float speed = std::hypot(vx, vy);
      ASSERT_GT(speed, 0) << "at " << p.now;
      EXPECT_NEAR(vx / speed, c.sign * c.facing.x, 1e-5);
      EXPECT_NEAR(vy / speed, c.sign * c.facing.y, 1e-5);
      EXPECT_EQ(p.listenerVelocity[2], 0);
    }
    ASSERT_GE(stepTicks.size(), 5u);
    // The speed is what the steps give: sound-space distance over time.
    const size_t n = stepTicks.size() - 1;
    const double walked = std::hypot(stepX[n] - stepX[0], stepY[n] - stepY[0]);
    const double seconds = (stepTicks[n] - stepTicks[0]) / 1000.0;
    const double speed = std::hypot(p.listenerVelocity[0], p.listenerVelocity[1]);
    EXPECT_NEAR(speed, walked / seconds, 0.01 * speed);
    EXPECT_NEAR(speed, 1.5 / 0.150, 0.01 * speed);  // half a cell (1.5 units) per 150 ms

    // Released: one pace later the listener still walks, a millisecond more and it stops.
    const uint32_t last = stepTicks.back();
    p.now = last + 150;
    UpdateListenerVelocity();
    EXPECT_GT(std::hypot(p.listenerVelocity[0], p.listenerVelocity[1]), 0);
    p.now = last + 151;
    UpdateListenerVelocity();
    EXPECT_EQ(p.listenerVelocity[0], 0);
    EXPECT_EQ(p.listenerVelocity[1], 0);
    EXPECT_EQ(p.listenerVelocity[2], 0);
  }
}

TEST_F(MovementTest, PushingAgainstTheWallLeavesTheListenerStill) {
  WalkForward();
  ASSERT_NE(p.listenerVelocity[1], 0);
  PlayerY = 1.0f;  // the next cell north is the wall
  p.now += 151;
  WalkForward();
  EXPECT_EQ(PlayerY, 1.0f);
  EXPECT_EQ(p.listenerVelocity[0], 0);
  EXPECT_EQ(p.listenerVelocity[1], 0);
}

TEST_F(MovementTest, WAndSShareThePace) {
  WalkForward();
  EXPECT_EQ(PlayerY, 24.5f);
  p.now += 150;
  WalkBackward();
  EXPECT_EQ(PlayerY, 24.5f);
  p.now += 1;
  WalkBackward();
  EXPECT_EQ(PlayerY, 25);
  p.now += 150;
  WalkForward();
  EXPECT_EQ(PlayerY, 25);
}

TEST_F(MovementTest, TheWallBumpsOnceThenSilenceUntilAFreeStep) {
  PlayerY = 1.0f;  // the next cell north is the wall
  Hold(WalkForward, 3000);
  EXPECT_EQ(PlayerY, 1.0f);
  EXPECT_EQ(Plays("sounds/hitside.wav"), 1);
  // the first blocked attempt still had its footstep; then silence
  EXPECT_EQ(Footsteps(), (std::vector<std::string>{"sounds/walk02.wav"}));

  // backwards is free, and its footsteps sound as usual; the slots moved on
  // silently while the player pushed against the wall
  p.calls.clear();
  p.now += 1000;
  Hold(WalkBackward, 500);
  EXPECT_EQ(PlayerY, 1.0f + 0.5f * 4);
  EXPECT_EQ(Footsteps(), (std::vector<std::string>{"sounds/walk01.wav", "sounds/walk02.wav"}));
  EXPECT_EQ(Plays("sounds/hitside.wav"), 0);

  // forwards again: the first free steps clear the bump, a new contact bumps again
  p.calls.clear();
  p.now += 1000;
  Hold(WalkForward, 2000);
  EXPECT_EQ(PlayerY, 1.0f);
  EXPECT_EQ(Plays("sounds/hitside.wav"), 1);
}

TEST_F(MovementTest, TheWallIsTheTargetsNearestCellHalvesToEven) {
  struct {
    float x, y;
    Vec3f facing;
    bool moves;
  } cases[] = {
      {25, 1.0f, kNorth, false},  {25, 1.25f, kNorth, true}, {25, 1.5f, kNorth, true},
      {49.0f, 25, kEast, false},  {48.75f, 25, kEast, true}, {48.5f, 25, kEast, true},
      {1.0f, 25, kWest, false},   {1.5f, 25, kWest, true},   {25, 49.0f, kSouth, false},
      {25, 48.5f, kSouth, true},  {25, 48.75f, kSouth, true},
  };
  for (const auto& c : cases) {
    p.now += 1000;
    WallBumpedForward = kFalse;
    PlayerX = c.x, PlayerY = c.y;
    FacingVector = c.facing;
    WalkForward();
    const bool moved = PlayerX != c.x || PlayerY != c.y;
    EXPECT_EQ(moved, c.moves) << c.x << "," << c.y;
    EXPECT_EQ(WallBumpedForward, c.moves ? kFalse : kTrue) << c.x << "," << c.y;
  }
}

TEST_F(MovementTest, WalkingBackwardsIntoTheWallBumpsOnItsOwnFlag) {
  PlayerY = 49.0f;  // facing north, so backwards is south, into the wall
  const uint32_t start = p.now;
  WalkBackward();
  EXPECT_EQ(p.now, start);  // the bump is not waited for
  EXPECT_EQ(PlayerY, 49.0f);
  EXPECT_EQ(WallBumpedBackward, kTrue);
  EXPECT_EQ(WallBumpedForward, kFalse);
  EXPECT_EQ(Plays("sounds/hitside.wav"), 1);
}

TEST_F(MovementTest, MudRecordingsAreLoadedOncePerChangeOfSurface) {
  for (int y = 20; y <= 24; ++y) Map[25][y] = CellMud;
  Hold(WalkForward, 2000);  // footsteps from y 25, 23.5, 22, 20.5, 19
  EXPECT_EQ(Footsteps(), (std::vector<std::string>{"sounds/walk02.wav", "sounds/mud03.wav",
                                                   "sounds/mud04.wav", "sounds/mud01.wav",
                                                   "sounds/walk02.wav"}));
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(p.CallsOf("create", "sounds/mud0" + n + ".wav").size(), 1u) << k;
    EXPECT_EQ(p.CallsOf("create", "sounds/walk0" + n + ".wav").size(), 1u) << k;
  }
  EXPECT_EQ(FootstepSurface, 0);
  EXPECT_EQ(PlayerY, 25 - 0.5f * 14);  // mud does not slow the walk
}

TEST_F(MovementTest, PlacePlayerMovesListenerRadarMusicAndLocator) {
  AmmoBoxes[1].X = 45, AmmoBoxes[1].Y = 5;
  PlayerX = 45, PlayerY = 25;
  PlayerAngle = 270;  // facing north: the music one cell south
  PlacePlayer();
  EXPECT_EQ(p.listenerPos[0], 135);
  EXPECT_EQ(p.listenerPos[1], 75);
  EXPECT_EQ(p.listenerPos[2], 0);
  EXPECT_EQ(p.Control(shpPlayer).left, 9000);
  EXPECT_EQ(p.Control(shpPlayer).top, 5000);
  EXPECT_NEAR(p.Control(shpMusic).left, 9000, 1);
  EXPECT_NEAR(p.Control(shpMusic).top, 5010, 1);
  const auto music = p.CallsOf("position", "music/ambience.wav");
  ASSERT_FALSE(music.empty());
  EXPECT_NEAR(music.back().values[0], 135, 1e-3);
  EXPECT_NEAR(music.back().values[1], 78, 1e-3);
  const auto locator = p.CallsOf("position", "sounds/locator.wav");
  ASSERT_FALSE(locator.empty());
  EXPECT_NEAR(locator.back().values[0], 135, 1e-2);
  EXPECT_NEAR(locator.back().values[1], 72, 1e-2);
}

}  // namespace
