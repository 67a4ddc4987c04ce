// Opening the sound device: the order of the set-up calls, the first facing,
// the driver message when there is no device, and the caps figure.
#include <gtest/gtest.h>

#include "audio/placement.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace {

using fake::GameTest;

TEST_F(GameTest, InitSoundSetsUpTheDeviceInOrderThenLoadsTheTable) {
  frmQuillmarsh::Show();
  // Track and facing start at values InitSound has to replace. With the defaults in place, a
  // missing reset would go unnoticed.
  MusicTrack = 1;
  FacingVector = Vec3f{1, 0, 0};
  ASSERT_FALSE(RunFor(100000, [] { InitSound(); }));

  std::vector<std::string> calls;
  for (const auto& c : p.calls) {
    // Everything up to the first creation is device set-up. Stopping there keeps the 38 table
    // entries out of the comparison.
    if (c.op == "create") {
      calls.push_back("create " + c.file);
      break;  // the table follows; its order is checked elsewhere
    }
    std::string line = c.op;
    // Values are cut to whole numbers, which loses nothing for the figures expected here and gives
    // short lines to compare.
    for (double v : c.values) line += " " + std::to_string(int(v));
    calls.push_back(line);
  }
  // The complete sequence is compared, so an extra, missing or swapped set-up call fails. The
  // window handle in the first line is why Show has to run before InitSound.
  EXPECT_EQ(calls, (std::vector<std::string>{"coop " + std::to_string(frmQuillmarsh::Handle()) + " 2",
                                             "speaker 3", "primary 17 0", "speaker 5",
                                             "listener.orientation 0 -1 0 0 0 1",  // top up, as every later one
                                             "create sounds/locator.wav"}));
  EXPECT_NE(frmQuillmarsh::Handle(), 0u);
  EXPECT_EQ(p.CallsOf("create").size(), 38u);
  EXPECT_EQ(FacingVector.x, 0);
  EXPECT_EQ(FacingVector.y, -1);
  EXPECT_EQ(FacingVector.z, 0);
  EXPECT_EQ(MusicTrack, 0);
  EXPECT_NE(TheListener, nullptr);
  EXPECT_TRUE(p.messageBoxes.empty());
}

TEST_F(GameTest, WithoutASoundDeviceOnlyTheDriverMessageShowsAndTheProgramEnds) {
  p.noSoundDevice = true;
  ASSERT_TRUE(RunFor(100000, [] { InitSound(); }));
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
  EXPECT_EQ(p.messageBoxes[0].second,
            "Sound driver error. Please update your sound card drivers and make sure you have at "
            "least DirectX 7.0 installed.  For more TrackInfo, please refer to "
            "https://quillmarsh.org/help/sound or contact help@quillmarsh.org.");
  // The status is exactly 1 here, and no call reached a device, not even the first set-up step.
  EXPECT_EQ(p.endStatus, 1);
  EXPECT_TRUE(p.calls.empty());
}

TEST_F(GameTest, RefreshDeviceCapsShowsTheHardware3DBufferCount) {
  frmQuillmarsh::Show();
  p.hardware3DBuffers = 31;
  ASSERT_FALSE(RunFor(100000, [] { InitSound(); }));
  // Each refresh asks the device again and updates both the shared caps and the text field, so a
  // later change from 31 to 0 is seen. Zero is shown as a figure, not as an empty field.
  RefreshDeviceCaps();
  EXPECT_EQ(TheDeviceCaps.hardware3DBuffers, 31u);
  EXPECT_EQ(p.Control(frmQuillmarsh::txtCaps).text, "31");
  p.hardware3DBuffers = 0;
  RefreshDeviceCaps();
  EXPECT_EQ(p.Control(frmQuillmarsh::txtCaps).text, "0");
}

}  // namespace
