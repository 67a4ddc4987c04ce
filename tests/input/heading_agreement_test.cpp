// Ears, aim, walking and the spoken heading agree: after every moment that
// sets or turns the facing, FacingVector, the listener's front and the way W
// walks point the same way, and so does PlayerAngle (except right after a
// mouse item, where it trails by that item), and C names that direction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/announcer.h"
#include "boss/boss_level.h"
#include "game/game_flow.h"
#include "game/helpers.h"
#include "game/movement.h"
#include "input_fixture.h"
#include "platform/error.h"
#include "shell/dispatcher.h"
#include "shell/start_up.h"
#include "zombie/zombie_level.h"

namespace {

using input_test::AngleBetween;
using input_test::CompassOf;

class HeadingAgreement : public fake::GameTest {
 protected:
  void Pump(int ms) {
    for (int i = 0; i < ms; ++i) p.DoEvents();
  }
  void Turn(int32_t counts) {
    p.MouseMoveAt(p.now + 1, counts);
    Pump(2);
  }
  // The compass words C speaks now (the part after the position).
  std::vector<std::string> SpokenHeading() {
    p.calls.clear();
    SpeakPosition();
    std::vector<std::string> words;
    for (const auto& f : p.PlayedFiles()) {
      words.push_back(f);
      if (f == "sounds/alphanumerics/delimiter.wav") words.clear();
    }
    return words;
  }
  // The way one step of W goes, as a compass angle; the player is put back.
  double WalkBearing() {
    const float x = PlayerX, y = PlayerY;
    p.now += 1000;
    WalkForward();
    const double bearing = CompassOf(PlayerX - x, PlayerY - y);
    PlayerX = x, PlayerY = y;
    PlacePlayer();
    return bearing;
  }
};

TEST_F(HeadingAgreement, FacingListenerWalkAimAndVoiceAgreeAfterEveryTurn) {
  const std::vector<std::string> kNorth = {"sounds/north.wav"};
  const std::vector<std::string> kNorthEast = {"sounds/north.wav", "sounds/east.wav"};
  const std::vector<std::string> kNorthWest = {"sounds/north.wav", "sounds/west.wav"};
  const std::vector<std::string> kSouthEast = {"sounds/south.wav", "sounds/east.wav"};
  const std::vector<std::string> kSouthWest = {"sounds/south.wav", "sounds/west.wav"};
  struct Row {
    const char* moment;
    std::function<void()> act;
    double facing;       // compass degrees everyone should agree on
    double playerAngle;  // equal to facing except right after a mouse item
    std::vector<std::string> spoken;
  };
  auto catchTransition = [](const std::function<void()>& body) {
    try {
      body();
    } catch (const Transition&) {
    }
  };
  const std::vector<Row> rows = {
      {"start-up", [] { InitGame(); }, 270, 270, kNorth},
      {"a new game after turning",
       [&] {
         LevelActive = kTrue;
         Turn(100);  // 25 degrees
         catchTransition([] { NewGame(); });
       },
       270, 270, kNorth},
      {"a zombie-level set-up after turning",
       [&] {
         LevelActive = kTrue;
         Turn(-200);
         SetUpZombieLevel();
       },
       270, 270, kNorth},
      {"a boss-level set-up after turning",
       [&] {
         Turn(300);
         SetUpBossLevel();
       },
       270, 270, kNorth},
      {"a respawn",
       [] {
         ScriptRandomResults({30, 12, 123});
         RespawnPlayer();
       },
       123, 123, kSouthWest},
      {"a turn-about", [] { TurnAround(); }, 303, 303, kNorthEast},
      {"a mouse item clockwise", [&] { Turn(40); }, 313, 303, kNorthEast},
      {"a mouse item anticlockwise", [&] { Turn(-80); }, 293, 313, kNorthEast},
      {"a still mouse catches the heading up", [&] { Turn(0); }, 293, 293, kNorthEast},
      {"across north anticlockwise (RawAngle 0 to 358)",
       [&] {
         Turn(-92);  // 293 -> 270 (RawAngle 0)
         Turn(-8);   // RawAngle 358
       },
       268, 270, kNorth},
      {"across north clockwise (RawAngle 358 to 2)", [&] { Turn(16); }, 272, 268, kNorthWest},
      {"across east clockwise (PlayerAngle 358 to 2)",
       [&] {
         Turn(344);  // 272 -> 358
         Turn(16);   // -> 2
       },
       2, 358, kNorthEast},
      {"across east anticlockwise", [&] { Turn(-16); }, 358, 2, kSouthEast},
      {"a re-acquisition of the mouse",
       [&] {
         Turn(0);  // the heading catches up first: 358
         p.mouseErrors.push_back(platform::kErrInputLost);
         Turn(40);            // the read fails and the mouse is acquired again
         p.mouse->queue.clear();  // the item that was not read
       },
       358, 358, kNorthEast},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.moment);
    ASSERT_FALSE(RunFor(p.now + 60000, row.act));
    const double facing = CompassOf(FacingVector.x, FacingVector.y);
    EXPECT_NEAR(AngleBetween(facing, row.facing), 0, 0.1) << facing;
    const double ears = CompassOf(p.listenerFront[0], p.listenerFront[1]);
    EXPECT_NEAR(AngleBetween(ears, row.facing), 0, 0.1) << ears;
    EXPECT_EQ(p.listenerTop[2], 1.0f);  // never mirrored
    EXPECT_NEAR(AngleBetween(PlayerAngle, row.playerAngle), 0, 0.1) << PlayerAngle;
    // RawAngle maps back to the facing: the next item turns on from here.
    const float player = PlayerAngle;
    UpdatePlayerAngle();
    EXPECT_NEAR(AngleBetween(PlayerAngle, row.facing), 0, 0.1) << "from RawAngle " << RawAngle;
    PlayerAngle = player;
    EXPECT_NEAR(AngleBetween(WalkBearing(), row.facing), 0, 0.1);
    EXPECT_EQ(SpokenHeading(), row.spoken);
  }
}

}  // namespace
