// The devices: how they are made, the keyboard snapshot and its latches, and
// the quiet repairs after a keyboard loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "platform/error.h"

namespace {

using fake::GameTest;
using input_test::InputTest;
using Log = std::vector<std::string>;

// The log that one repair leaves, in order. It holds no mouse line, and its cooperative value is 6
// where InitInput logs 10, so a comparison with this list also tells a repair from a full set-up.
const Log kRecreatedKeyboard = {
    "create input service", "create GUID_SysKeyboard", "keyboard format 1", "keyboard coop 6",
    "keyboard acquire",
};

TEST_F(GameTest, InitInputMakesBothDevicesAndAcquiresThem) {
  frmQuillmarsh::Show();
  InitInput(DirectXEvent8_DXCallback);
  // The whole list is compared, so order counts. The mouse gets its buffer size and its event
  // before it is acquired, because DirectInput refuses either change on an acquired device.
  const Log expected = {
      "create input service",
      "create GUID_SysKeyboard", "keyboard format 1", "keyboard coop 10", "keyboard acquire",
      "create guid_SysMouse", "mouse format 2", "mouse coop 5", "mouse buffersize 10",
      "create event 1", "mouse notify 1", "mouse acquire",
  };
  EXPECT_EQ(p.inputLog, expected);
  ASSERT_NE(p.mouse, nullptr);
  EXPECT_TRUE(p.mouse->acquired);
  EXPECT_EQ(p.mouse->capacity, 10u);
}

TEST_F(GameTest, InitInputAgainReplacesTheDevicesAndTheMouseStillTurns) {
  frmQuillmarsh::Show();
  InitInput(DirectXEvent8_DXCallback);
  InitInput(DirectXEvent8_DXCallback);
  // Each InitInput creates a fresh event, so the second mouse must carry number 2. The turn below
  // shows that the handler follows the new device: 8 counts at a quarter degree each take RawAngle
  // from 100 to 102.
  EXPECT_EQ(p.mouse->event, 2);
  LevelActive = kTrue;
  RawAngle = 100;
  p.MouseMoveAt(p.now + 1, 8);
  p.DoEvents();
  EXPECT_FLOAT_EQ(RawAngle, 102);
}

TEST_F(GameTest, AMouseThatCannotBeAcquiredDoesNotStopInitInput) {
  frmQuillmarsh::Show();
  p.mouseAcquireFails = true;
  EXPECT_NO_THROW(InitInput(DirectXEvent8_DXCallback));
  // The acquire is the last thing logged, so it was tried once and its failure skipped no later
  // step.
  EXPECT_EQ(p.inputLog.back(), "mouse acquire");
  EXPECT_FALSE(p.mouse->acquired);
}

TEST_F(InputTest, ThePollCopiesTheKeyboardWithBitSevenForDown) {
  p.keysDown = {kKeyW, kKeyLeftShift, kKeyDown};
  PollKeyboard();
  for (int k = 0; k < 256; ++k) {
    const bool down = k == kKeyW || k == kKeyLeftShift || k == kKeyDown;
    EXPECT_EQ(KeyDown(k), down) << k;
  }
  // W must vanish while the shift stays, so a poll replaces the snapshot and does not add to it.
  p.keysDown.erase(kKeyW);
  PollKeyboard();
  EXPECT_FALSE(KeyDown(kKeyW));
  EXPECT_TRUE(KeyDown(kKeyLeftShift));
}

// A loop as the levels run it: yield, poll, act once per press of R.
int ReloadsOver(fake::FakePlatform& p, int passes) {
  int reloads = 0;
  for (int i = 0; i < passes; ++i) {
    // The yield comes first because it moves the fake clock and lets due key events take effect;
    // the poll then sees them in the same pass.
    p.DoEvents();
    PollKeyboard();
    if (KeyDown(kKeyR) && KeyLatch[kKeyR] == kFalse) {
      // Nothing in this loop clears the latch. PollKeyboard does that when it finds R up, which is
      // what makes a second press count.
      KeyLatch[kKeyR] = kTrue;
      ++reloads;
    }
  }
  return reloads;
}

TEST_F(InputTest, AHeldKeyActsOnceAndAgainAfterARelease) {
  // Each pair is a press and a release, in milliseconds after the case starts. In the last row R
  // goes up at 100 and down again at 101, and the single poll between them is enough to free the
  // latch, so three presses give 3.
  struct { std::vector<std::pair<uint32_t, uint32_t>> presses; int reloads; } cases[] = {
      {{}, 0},
      {{{10, 400}}, 1},                          // held for hundreds of passes
      {{{10, 11}}, 1},                           // down for a single pass
      {{{10, 100}, {200, 300}}, 2},
      {{{10, 100}, {101, 300}, {302, 303}}, 3},  // up for only one pass in between
  };
  for (const auto& c : cases) {
    // The clock runs on from case to case, so the times must be taken from here. The 500 passes
    // outlast the latest release, at 400.
    const uint32_t start = p.now;
    for (auto [down, up] : c.presses) {
      p.KeyDownAt(start + down, kKeyR);
      p.KeyUpAt(start + up, kKeyR);
    }
    EXPECT_EQ(ReloadsOver(p, 500), c.reloads) << c.presses.size();
    EXPECT_EQ(KeyLatch[kKeyR], kFalse);  // released by the poll that saw R up
  }
}

TEST_F(InputTest, TheLatchIsReleasedOnlyByAPollThatSeesTheKeyUp) {
  p.keysDown = {kKeyC, kKeyE};
  PollKeyboard();
  KeyLatch[kKeyC] = kTrue;
  KeyLatch[kKeyE] = kTrue;
  KeyLatch[kKeyS] = kTrue;  // latched, and already up
  p.keysDown = {kKeyE};
  EXPECT_EQ(KeyLatch[kKeyC], kTrue);  // nothing changes between polls
  PollKeyboard();
  EXPECT_EQ(KeyLatch[kKeyC], kFalse);
  // E is still held, so its latch must stay; if a poll freed it, a held key would act on every
  // pass.
  EXPECT_EQ(KeyLatch[kKeyE], kTrue);
  EXPECT_EQ(KeyLatch[kKeyS], kFalse);
}

TEST_F(InputTest, AKeyboardLossRecreatesItAndKeepsThePreviousSnapshot) {
  for (int32_t code : {platform::kErrInputLost, platform::kErrNotAcquired}) {
    p.keysDown = {kKeyR};
    PollKeyboard();
    KeyLatch[kKeyR] = kTrue;
    // The keys change before the failing poll, so a snapshot taken from the lost or the re-created
    // device would show W instead of R.
    p.keysDown = {kKeyW};
    p.keyboardErrors.push_back(code);
    p.inputLog.clear();
    EXPECT_NO_THROW(PollKeyboard());
    EXPECT_EQ(p.inputLog, kRecreatedKeyboard) << code;
    EXPECT_TRUE(KeyDown(kKeyR)) << code;   // the old snapshot stays
    EXPECT_FALSE(KeyDown(kKeyW)) << code;
    EXPECT_EQ(KeyLatch[kKeyR], kTrue) << code;  // and no latch moved
    // The re-created keyboard reads on the next pass.
    PollKeyboard();
    EXPECT_TRUE(KeyDown(kKeyW));
    EXPECT_FALSE(KeyDown(kKeyR));
    EXPECT_EQ(KeyLatch[kKeyR], kFalse);
  }
}

TEST_F(InputTest, OtherKeyboardErrorsKeepTheSnapshotWithoutARepair) {
  p.keysDown = {kKeyR};
  PollKeyboard();
  KeyLatch[kKeyR] = kTrue;
  p.keysDown = {};
  p.keyboardErrors.push_back(platform::kErrGeneric);
  PollKeyboard();
  // An empty log means that no device was made, so the successful poll further down reads the same
  // keyboard that failed.
  EXPECT_TRUE(p.inputLog.empty());
  EXPECT_TRUE(KeyDown(kKeyR));
  EXPECT_EQ(KeyLatch[kKeyR], kTrue);
  PollKeyboard();
  EXPECT_FALSE(KeyDown(kKeyR));
  EXPECT_EQ(KeyLatch[kKeyR], kFalse);
}

TEST_F(InputTest, AKeyboardThatKeepsFailingIsRepairedOnEveryPoll) {
  p.keysDown = {kKeyUp};
  PollKeyboard();
  for (int i = 0; i < 3; ++i) p.keyboardErrors.push_back(platform::kErrInputLost);
  for (int i = 0; i < 3; ++i) PollKeyboard();
  // One repair for each failed poll: 3 polls of 5 entries make 15.
  EXPECT_EQ(p.inputLog.size(), 3 * kRecreatedKeyboard.size());
  EXPECT_TRUE(KeyDown(kKeyUp));
}

// A platform whose input service cannot be made again once the game runs.
class NoSecondInputService : public fake::FakePlatform {
 public:
  using fake::FakePlatform::FakePlatform;
  std::unique_ptr<platform::InputService> CreateInputService() override {
    // The counter goes up even when this throws, so it counts attempts. The first, from InitInput,
    // passes through; the second, from the repair, fails and leaves it at 2.
    if (servicesMade++ > 0) throw platform::Error(platform::kErrGeneric, "Input", "No input service");
    return fake::FakePlatform::CreateInputService();
  }
  int servicesMade = 0;
};

TEST(InputDevices, AFailedRepairIsSwallowedAndTheSnapshotStays) {
  fake::TempFolder folder;
  fake::WritePack(folder.path());
  NoSecondInputService p(folder.path());
  platform::Install(&p);
  frmQuillmarsh::Show();
  InitInput(DirectXEvent8_DXCallback);
  p.keysDown = {kKeyEscape};
  PollKeyboard();
  p.keyboardErrors.push_back(platform::kErrInputLost);
  p.keysDown = {};
  EXPECT_NO_THROW(PollKeyboard());
  EXPECT_EQ(p.servicesMade, 2);
  EXPECT_TRUE(KeyDown(kKeyEscape));
  // The old keyboard is still there and reads again.
  PollKeyboard();
  EXPECT_FALSE(KeyDown(kKeyEscape));
  // The installed pointer refers to a local, so it is taken back before p is destroyed.
  platform::Install(nullptr);
}

TEST_F(GameTest, PollingBeforeTheDevicesExistMakesAKeyboard) {
  frmQuillmarsh::Show();
  // The snapshot is filled by hand, since no poll has run. The first poll finds no device, takes
  // the repair path and reads nothing, so W stays down until the second.
  KeyState[kKeyW] = 0x80;
  PollKeyboard();
  EXPECT_EQ(p.inputLog, kRecreatedKeyboard);
  EXPECT_TRUE(KeyDown(kKeyW));  // that pass keeps what was there
  PollKeyboard();
  EXPECT_FALSE(KeyDown(kKeyW));
}

}  // namespace
