// One-shot cues and their waits, stopping, ducking, and the cue failure box.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using fake::FakeBuffer;

// Fixture for the one-shot cues. The fake clock p.now and the onYield hook stand in for real time,
// so a test can step into the middle of a wait and change the buffer or start another cue.
class Playback : public fake::GameTest {
 protected:
  void SetUp() override {
    // The waits below are measured against these lengths, 500 ms and 3000 ms, so changing either
    // means changing the time limits in the tests.
    fake::WriteSilentWav(folder.path() + "/sounds/hurt.wav", 500);
    fake::WriteSilentWav(folder.path() + "/sounds/long.wav", 3000);
    ASSERT_FALSE(RunFor(100000, [] { InitSound(); }));
  }
  // Gives null until a cue has been played. The next cue releases the buffer, so fetch the pointer
  // again after every PlaySound.
  FakeBuffer* OneShot() { return static_cast<FakeBuffer*>(OneShotSound.Buffer.get()); }
};

TEST_F(Playback, ACueStartsAtFullVolumeFromItsOwnBuffer) {
  PlaySound("sounds/get_ammo.wav", 0);
  ASSERT_NE(OneShot(), nullptr);
  EXPECT_EQ(OneShot()->file, "sounds/get_ammo.wav");
  EXPECT_EQ(OneShot()->desc.flags, 0x80u);
  EXPECT_EQ(OneShot()->desc.bufferBytes, 44100u);
  EXPECT_EQ(OneShot()->desc.algorithm, "DS3DALG_DEFAULT");
  std::vector<std::string> ops;
  // Keeps only the calls on this cue's buffer, each with its first value cut to an integer. The
  // flags 0x80 therefore show up as "create 128".
  for (const auto& c : p.calls)
    if (c.buffer == OneShot()->id) ops.push_back(c.op + (c.values.empty() ? "" : " " + std::to_string(int(c.values[0]))));
  // The volume is set before the start, so the cue is at full loudness from its first moment.
  EXPECT_EQ(ops, (std::vector<std::string>{"create 128", "volume 0", "play 0"}));

  PlaySoundHi("menu/mnuExiting.wav", 0);
  // The Hi variant differs in buffer size, four times 44100, while the flags stay the same.
  EXPECT_EQ(OneShot()->desc.bufferBytes, 176400u);
  EXPECT_EQ(OneShot()->desc.flags, 0x80u);
}

TEST_F(Playback, OnlyWaitOneBlocks) {
  // The wait argument is not a plain truth value: 2 and 255 return at once just like 0.
  struct { uint8_t wait; bool blocks; } cases[] = {{0, false}, {2, false}, {255, false}, {1, true}};
  for (const auto& c : cases) {
    const uint32_t start = p.now;
    const uint64_t yields = p.yields;
    PlaySound("sounds/hurt.wav", c.wait);
    if (c.blocks) {
      EXPECT_GE(p.now - start, 500u);
      // The upper limit leaves 2 ms for the steps in which the wait polls the clock.
      EXPECT_LE(p.now - start, 502u);
      EXPECT_EQ(OneShot()->GetStatus(), 0);
    } else {
      // Not a single yield may happen, so control returns before any event could be handled.
      EXPECT_EQ(p.yields, yields) << int(c.wait);
      EXPECT_EQ(IsOneShotPlaying(), kTrue) << int(c.wait);
    }
  }
}

TEST_F(Playback, ASecondCueCutsTheFirstOff) {
  PlaySound("sounds/long.wav", 0);
  // The id is kept instead of the pointer, because the second cue destroys this buffer.
  const int first = OneShot()->id;
  PlaySound("sounds/hurt.wav", 0);
  EXPECT_EQ(p.liveBuffers.count(first), 0u);  // released, and with it its sound
  // The old buffer goes before the new one is made.
  const auto releases = p.CallsOf("release", "sounds/long.wav");
  const auto creates = p.CallsOf("create", "sounds/hurt.wav");
  // Exactly one of each must exist, otherwise the search below could return the end of the list
  // and the comparison would say nothing.
  ASSERT_EQ(releases.size(), 1u);
  ASSERT_EQ(creates.size(), 1u);
  const auto at = [&](const std::string& op, const std::string& file) {
    return std::find_if(p.calls.begin(), p.calls.end(),
                        [&](const auto& c) { return c.op == op && c.file == file; }) -
           p.calls.begin();
  };
  EXPECT_LT(at("release", "sounds/long.wav"), at("create", "sounds/hurt.wav"));
}

TEST_F(Playback, ANestedCueDuringAWaitIsWaitedOnInstead) {
  const uint32_t start = p.now;
  bool fired = false;
  p.onYield = [&](fake::FakePlatform& fp) {
    // The nested cue starts about 100 ms into the wait and lasts 500 ms, which gives the limits of
    // 600 to 603 below.
    if (!fired && fp.now >= start + 100) {
      // Set before the nested call, so the hook starts the cue once and not at every later yield.
      fired = true;  // the mouse handler fires in the middle of the wait
      PlaySound("sounds/hurt.wav", 0);
    }
  };
  PlaySound("sounds/long.wav", 1);
  EXPECT_TRUE(fired);
  EXPECT_EQ(OneShot()->file, "sounds/hurt.wav");
  // The wait ended with the nested cue, 500 ms after it began, not with the
  // three-second cue it replaced.
  EXPECT_GE(p.now, start + 600);
  EXPECT_LE(p.now, start + 603);
}

TEST_F(Playback, ALostBufferEndsTheWaitAtOnce) {
  // A lost buffer is no error here: the three-second wait stops within 2 ms and no box appears.
  p.onYield = [&](fake::FakePlatform&) { OneShot()->lost = true; };
  const uint32_t start = p.now;
  PlaySound("sounds/long.wav", 1);
  EXPECT_LE(p.now - start, 2u);
  EXPECT_TRUE(p.messageBoxes.empty());
}

TEST_F(Playback, ADisconnectedDeviceDuringAWaitShowsTheCueBoxAndEnds) {
  // The fault arises while the wait is already polling, not at the start of the cue, so it shows
  // that errors from the status query reach the cue box too.
  p.onYield = [&](fake::FakePlatform& fp) {
    if (fp.now > 1500) OneShot()->statusError = platform::kErrDeviceLost;
  };
  ASSERT_TRUE(RunFor(100000, [] { PlaySound("sounds/long.wav", 1); }));
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
  // The box joins the pack folder and the cue name with a backslash, while the name keeps its own
  // forward slash.
  EXPECT_EQ(p.messageBoxes[0].second,
            "Error: " + std::to_string(platform::kErrDeviceLost) +
                " (The sound device was disconnected) PlaySound: " + folder.path() +
                "\\sounds/long.wav");
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

TEST_F(Playback, AMissingCueShowsOneBoxNamingTheProcedureAndEnds) {
  struct { bool hi; std::string file; } cases[] = {{false, "sounds/nothere.wav"},
                                                   {true, "menu/Nothere.wav"}};
  for (const auto& c : cases) {
    // The previous case left a box and an end status behind, which would hide what this one does.
    p.messageBoxes.clear();
    p.endStatus.reset();
    // Code 0 stands for "nothing was thrown". The assertion after the catch then fails if the file
    // unexpectedly loads.
    platform::Error e(0, "", "");
    try {
      // Loading the same file directly gives the code and text to expect, so the test does not
      // depend on the wording of the platform.
      TheSoundDevice->CreateSoundBufferFromFile(folder.path() + "/" + c.file, {});
    } catch (const platform::Error& thrown) {
      e = thrown;
    }
    ASSERT_NE(e.code(), 0);
    ASSERT_TRUE(RunFor(100000, [&] { c.hi ? PlaySoundHi(c.file, 1) : PlaySound(c.file, 0); }));
    ASSERT_EQ(p.messageBoxes.size(), 1u);
    EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
    // Both procedures share one format and differ only in the name they put before the path.
    EXPECT_EQ(p.messageBoxes[0].second, "Error: " + std::to_string(e.code()) + " (" +
                                            e.description() + ") " +
                                            (c.hi ? "PlaySoundHi" : "PlaySound") + ": " +
                                            folder.path() + "\\" + c.file);
    EXPECT_NE(p.endStatus.value_or(0), 0);
  }
}

TEST_F(Playback, IsOneShotPlayingFollowsTheCue) {
  EXPECT_EQ(IsOneShotPlaying(), kFalse);  // nothing played yet
  PlaySound("sounds/hurt.wav", 0);
  EXPECT_EQ(IsOneShotPlaying(), kTrue);
  // The clock is moved by hand. At 499 ms the cue still plays and at exactly 500 ms it is over, so
  // the end itself no longer counts as playing.
  p.now += 499;
  EXPECT_EQ(IsOneShotPlaying(), kTrue);
  p.now += 1;
  EXPECT_EQ(IsOneShotPlaying(), kFalse);
}

// The files StopAllSounds stops, in its order.
std::vector<std::string> StopOrder() {
  // The current cue comes first, followed by 32 entries of the sound table. The list is compared
  // in order, so a sound added to StopAllSounds must be added here at the same place.
  std::vector<std::string> f = {"sounds/hurt.wav"};
  for (int n = 1; n <= 4; ++n) f.push_back("sounds/walk0" + std::to_string(n) + ".wav");
  f.push_back("sounds/locator.wav");
  for (int i = 0; i < 4; ++i) {
    f.push_back("sounds/ammobox.wav");
    f.push_back("sounds/respawn.wav");
  }
  f.push_back("music/ambience.wav");
  f.push_back("music/action.wav");
  for (int n = 1; n <= 3; ++n) f.push_back("sounds/thunder0" + std::to_string(n) + ".wav");
  for (const char* s : {"sounds/rainloop.wav", "sounds/horseq.wav", "sounds/voices.wav",
                        "sounds/shotgun_fire.wav", "sounds/vocal01.wav", "sounds/vocal02.wav"})
    f.push_back(s);
  for (int n = 1; n <= 4; ++n) f.push_back("sounds/howl0" + std::to_string(n) + ".wav");
  for (const char* s : {"sounds/zwalk.wav", "sounds/mon_appear.wav", "sounds/mon_disappear.wav",
                        "sounds/mon_attack.wav"})
    f.push_back(s);
  return f;
}

TEST_F(Playback, StopAllSoundsLeavesTheDeathCriesAndTheMenuMusic) {
  CreateSoundBuffer3D44k(MenuMusic, "music/menu.wav");
  // Everything loaded is set running, so a buffer that still plays at the end was really left
  // alone and not merely silent from the start.
  for (const auto& [id, buffer] : p.liveBuffers) buffer->Play(1);
  PlaySound("sounds/hurt.wav", 0);
  // Forgets the loading and starting calls, so only what StopAllSounds does is counted.
  p.calls.clear();
  StopAllSounds();
  std::vector<std::string> stopped;
  for (const auto& c : p.CallsOf("stop")) stopped.push_back(c.file);
  EXPECT_EQ(stopped, StopOrder());
  // 38 table entries, the menu music and the cue make 40 buffers. These seven stay running, which
  // leaves the 33 in StopOrder.
  for (Sound3D* left : {&ZombieDeathSound, &ZombieHitSounds[0], &ZombieHitSounds[1],
                        &BossDeathSound, &BossInjuredSounds[0], &BossInjuredSounds[1], &MenuMusic})
    EXPECT_NE(left->Buffer->GetStatus(), 0) << static_cast<FakeBuffer*>(left->Buffer.get())->file;
}

TEST_F(Playback, DuckingTouchesOnlyTheCurrentTrack) {
  MusicTrack = 1;
  DuckMusic();
  EXPECT_EQ(static_cast<FakeBuffer*>(MusicSounds[1].Buffer.get())->volume, -1400);
  EXPECT_TRUE(p.CallsOf("volume", "music/ambience.wav").empty());
  // Restoring also goes by the track current at the time of the call, so it has to happen before
  // MusicTrack changes.
  RestoreMusicVolume();
  EXPECT_EQ(static_cast<FakeBuffer*>(MusicSounds[1].Buffer.get())->volume, 0);
  MusicTrack = 0;
  DuckMusic();
  EXPECT_EQ(static_cast<FakeBuffer*>(MusicSounds[0].Buffer.get())->volume, -1400);
}

TEST_F(Playback, StopSoundSkipsAnEmptyEntry) {
  // Default entries hold no buffer. Both overloads must return without reaching the device, which
  // the unchanged call count shows.
  Sound2D empty2D;
  Sound3D empty3D;
  const size_t before = p.calls.size();
  StopSound(empty2D);
  StopSound(empty3D);
  EXPECT_EQ(p.calls.size(), before);
}

}  // namespace
