// The sound device disappearing (headphones unplugged, a driver gone) in the
// menu, in a level and during a spoken cue: the player is told and the
// program ends, instead of playing on in silence or waiting for ever on a
// cue that will never finish.
#include <gtest/gtest.h>

#include "fake/test_pack.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using fake::GameTest;

struct Moment {
  const char* where;
  uint32_t lostAt;           // virtual ms
  std::vector<int> keys;     // pressed 1 s apart from 2 s on
  const char* boxStart;
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.where; }

class LostSoundDevice : public GameTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(LostSoundDevice, TellsThePlayerAndEnds) {
  const Moment& m = GetParam();
  uint32_t at = 2000;
  for (int key : m.keys) {
    p.KeyPressAt(at, key, 60);
    at += 1000;
  }
  p.onYield = [&m](fake::FakePlatform& fp) {
    if (fp.now >= m.lostAt) fp.soundDeviceLost = true;
  };
  const bool ended = RunFor(m.lostAt + 60000, [] {
    InitGame();
    StartMenu();
  });
  ASSERT_TRUE(ended) << m.where << ": the game went on without its sound device";
  EXPECT_NE(*p.endStatus, 0);
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_EQ(p.messageBoxes[0].first, kAppTitle);
  EXPECT_EQ(p.messageBoxes[0].second.rfind(m.boxStart, 0), 0u) << p.messageBoxes[0].second;
  EXPECT_NE(p.messageBoxes[0].second.find("disconnected"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LostSoundDevice,
    ::testing::Values(
        // Browsing the menu: the next thunder is the first sound to fail.
        Moment{"menu", 1500, {}, "Sound device error: "},
        // In a zombie level, between sounds.
        Moment{"zombie level", 5000, {kKeyReturn}, "Sound device error: "},
        // While the position is being spoken: the cue's own message.
        Moment{"spoken position", 3500, {kKeyReturn, kKeyC}, "Error: "}),
    [](const auto& info) {
      std::string name = info.param.where;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
