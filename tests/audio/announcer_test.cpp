// The announcer: numbers from digit and word recordings, compass words, the
// player's position, and menu announcements that keys hold back or cut off.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "audio/announcer.h"
#include "audio/playback.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "game/mouse_handler.h"
#include "input/input_devices.h"
#include "platform/error.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

// Runs the speaking code on a fake platform that logs played files, buffer calls, message boxes
// and ticks, so the checks compare words and times instead of listening. The set-up starts only
// the sound part; a test then speaks and turns the newly logged files back into words. The second
// fixture adds a menu recording and input, because its tests script key presses at later ticks.
// Failure tests run the call inside RunFor, which reports that the program ended, and then read
// the boxes.
class Announcer : public fake::GameTest {
 protected:
  void SetUp() override { ASSERT_FALSE(RunFor(100000, [] { InitSound(); })); }

  // The recordings played since `from`, by their short names: "20", "hundred".
  std::string Spoken(size_t from = 0) {
    std::string out;
    const auto played = p.PlayedFiles();
    for (size_t i = from; i < played.size(); ++i) {
      std::string name = played[i];
      // The longer prefix has to come first: with "sounds/" first, "sounds/alphanumerics/20.wav"
      // would come out as "alphanumerics/20".
      for (const char* prefix : {"sounds/alphanumerics/", "sounds/"})
        if (name.rfind(prefix, 0) == 0) {
          name = name.substr(std::string(prefix).size());
          break;
        }
      name = name.substr(0, name.size() - 4);  // ".wav"
      out += (out.empty() ? "" : " ") + name;
    }
    return out;
  }
};

TEST_F(Announcer, SpeakNumberSaysEachGroupFromItsRecordings) {
  // Up to 20 a number is one recording; above that tens and ones are separate, so 319 ends in "19"
  // but 21 is "20 1". A group of zeros is left out: 1000000 is just "1 million".
  const struct { int32_t n; const char* said; } cases[] = {
      {0, "zero"},
      {7, "7"},
      {10, "10"},
      {12, "12"},
      {21, "20 1"},
      {40, "40"},
      {100, "1 hundred"},
      {105, "1 hundred 5"},
      {1000, "1 thousand"},
      {1001, "1 thousand 1"},
      {12000, "12 thousand"},
      {25000, "20 5 thousand"},
      {1000000, "1 million"},
      {123456789, "1 hundred 20 3 million 4 hundred 50 6 thousand 7 hundred 80 9"},
      {1234567890, "2 hundred 30 4 million 5 hundred 60 7 thousand 8 hundred 90"},
      {50, "50"},
      {319, "3 hundred 19"},
  };
  for (const auto& c : cases) {
    // The log keeps growing through the loop, so each case reads only the files added after this
    // index.
    const size_t from = p.PlayedFiles().size();
    const uint32_t start = p.now;
    // A copy that is not const, so the check after the call would notice SpeakNumber changing its
    // argument.
    int32_t n = c.n;
    SpeakNumber(n);
    EXPECT_EQ(Spoken(from), c.said) << c.n;
    EXPECT_EQ(n, c.n);
    // Each recording plays to its end (200 ms) before the next starts.
    std::istringstream words(c.said);
    // One word is one recording: "20 5 thousand" must take at least 600 ms.
    int count = 0;
    for (std::string w; words >> w;) ++count;
    EXPECT_GE(p.now - start, uint32_t(200 * count)) << c.n;
  }
}

TEST_F(Announcer, SpeakDirectionByBandsWithGaps) {
  // Angles grow clockwise from east at 0. The four main points match only exactly, and the
  // fractions next to them say nothing: 89 is south east, 90 south, 89.5 silent.
  const struct { float angle; const char* said; } cases[] = {
      {270, "north"},       {271, "north east"}, {300, "north east"}, {359, "north east"},
      {0, "east"},          {1, "south east"},   {89, "south east"},  {90, "south"},
      {91, "south west"},   {179, "south west"}, {180, "west"},       {181, "north west"},
      {269, "north west"},  {89.5f, ""},         {90.25f, ""},        {179.75f, ""},
      {180.5f, ""},         {269.5f, ""},        {270.25f, ""},       {359.75f, ""},
      {-0.25f, ""},
  };
  for (const auto& c : cases) {
    const size_t from = p.PlayedFiles().size();
    PlayerAngle = c.angle;
    SpeakDirection();
    EXPECT_EQ(Spoken(from), c.said) << c.angle;
  }
}

TEST_F(Announcer, SpeakPositionRoundsHalvesToEven) {
  // 25.5 goes up to 26 and 24.5 down to 24; rounding halves up would say 25 for the second.
  PlayerX = 25.5f, PlayerY = 24.5f, PlayerAngle = 270;
  SpeakPosition();
  EXPECT_EQ(Spoken(), "20 6 delimiter 20 4 delimiter north");
}

TEST_F(Announcer, ANegativeNumberSaysNothing) {
  SpeakNumber(-5);
  EXPECT_EQ(Spoken(), "");
}

class Announcement : public Announcer {
 protected:
  void SetUp() override {
    // Two seconds leave room for key events 100 to 300 ms in to land while it plays.
    fake::WriteSilentWav(folder.path() + "/menu/mnuexitdemo.wav", 2000);
    Announcer::SetUp();
    InitInput(DirectXEvent8_DXCallback);
  }
};

TEST_F(Announcement, WaitsForTheHeldKeyThenPlaysToItsEnd) {
  p.keysDown.insert(kKeyReturn);
  // This poll records Return as held before the announcement starts; the release comes 300 ms
  // later.
  PollKeyboard();
  p.KeyUpAt(p.now + 300, kKeyReturn);
  const uint32_t start = p.now;
  AnnouncementHi("menu/mnuexitdemo.wav");
  const auto plays = p.CallsOf("play", "menu/mnuexitdemo.wav");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_GE(plays[0].tick, start + 300);
  // Two ticks of slack for the waiting loop to notice the release.
  EXPECT_LE(plays[0].tick, start + 302);
  EXPECT_GE(p.now, plays[0].tick + 2000);  // nothing cut it short
  EXPECT_TRUE(p.CallsOf("stop").empty());
  const auto* buffer = p.BufferOf("menu/mnuexitdemo.wav");
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->desc.flags, 0x82u);
  EXPECT_EQ(buffer->desc.bufferBytes, 176400u);
  EXPECT_EQ(buffer->desc.algorithm, "DS3DALG_DEFAULT");
  EXPECT_EQ(buffer->volume, 0);
}

TEST_F(Announcement, AnyInterruptKeyCutsItShort) {
  for (int key : {kKeySpace, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyLeftControl, kKeyEscape,
                  kKeyReturn}) {
    // The key from the previous round must be up and polled as up, or the announcement would wait
    // for its release instead of playing.
    p.keysDown.clear();
    PollKeyboard();
    p.KeyDownAt(p.now + 250, key);
    AnnouncementHi("menu/mnuexitdemo.wav");
    const auto plays = p.CallsOf("play", "menu/mnuexitdemo.wav");
    const auto stops = p.CallsOf("stop", "menu/mnuexitdemo.wav");
    ASSERT_FALSE(stops.empty()) << key;
    // The last entries belong to this key, as the call log spans all rounds. The press comes at
    // 250 ms, plus two ticks to react.
    EXPECT_LE(stops.back().tick - plays.back().tick, 252u) << key;
    EXPECT_TRUE(KeyDown(key)) << key;  // the key was down at the last poll
  }
}

TEST_F(Announcement, OtherKeysDoNotCutIt) {
  p.KeyDownAt(p.now + 100, kKeyW);
  const uint32_t start = p.now;
  AnnouncementHi("menu/mnuexitdemo.wav");
  EXPECT_TRUE(p.CallsOf("stop").empty());
  EXPECT_GE(p.now - start, 2000u);
}

TEST_F(Announcement, AMissingFileShowsTwoBoxesAndEnds) {
  platform::Error e(0, "", "");
  try {
    // The same missing file is opened directly to learn the error's code, source and description,
    // which the boxes must repeat.
    TheSoundDevice->CreateSoundBufferFromFile(folder.path() + "/menu/none.wav", {});
  } catch (const platform::Error& thrown) {
    e = thrown;
  }
  // The placeholder's code is 0, so a negative one proves that the open really threw.
  ASSERT_LT(e.code(), 0);
  ASSERT_TRUE(RunFor(100000, [] { AnnouncementHi("menu/none.wav"); }));
  ASSERT_EQ(p.messageBoxes.size(), 2u);
  EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
  EXPECT_EQ(p.messageBoxes[0].second, "AnnouncementHi: menu/none.wav   Error: " + std::to_string(e.code()));
  EXPECT_EQ(p.messageBoxes[1].first, "Error");
  EXPECT_EQ(p.messageBoxes[1].second, "Error # " + std::to_string(e.code()) + " was generated by " +
                                          e.source() + "\r" + e.description());
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

TEST_F(Announcement, ADisconnectedDeviceDuringItShowsTwoBoxesAndEnds) {
  // The error appears only after 100 ms of play, so it is met while waiting for the end, not when
  // starting.
  p.onYield = [](fake::FakePlatform& fp) {
    if (auto* b = fp.BufferOf("menu/mnuexitdemo.wav"); b && fp.now > b->startedAt + 100)
      b->statusError = platform::kErrDeviceLost;
  };
  ASSERT_TRUE(RunFor(100000, [] { AnnouncementHi("menu/mnuexitdemo.wav"); }));
  ASSERT_EQ(p.messageBoxes.size(), 2u);
  const std::string code = std::to_string(platform::kErrDeviceLost);
  EXPECT_EQ(p.messageBoxes[0].second, "AnnouncementHi: menu/mnuexitdemo.wav   Error: " + code);
  EXPECT_EQ(p.messageBoxes[1].second,
            "Error # " + code + " was generated by Sound\rThe sound device was disconnected");
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

TEST_F(Announcement, AMissingDigitEndsThroughPlaySound) {
  // Removed after the sounds were loaded, so the loss shows only when the word is spoken: "3"
  // plays, "hundred" fails and the 5 is never reached.
  std::remove((folder.path() + "/sounds/alphanumerics/hundred.wav").c_str());
  ASSERT_TRUE(RunFor(100000, [] { SpeakNumber(305); }));
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_NE(p.messageBoxes[0].second.find(") PlaySound: " + folder.path() +
                                          "\\sounds/alphanumerics/hundred.wav"),
            std::string::npos);
  EXPECT_EQ(Spoken(), "3");
}

}  // namespace
