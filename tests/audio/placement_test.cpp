// The field in sound space: facing, the music behind the player, the locator
// towards its box, and loudness by distance.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/placement.h"
#include "audio/playback.h"
#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "fake/test_pack.h"
#include "shell/game_state.h"
#include "shell/start_up.h"
#include "shell/status_window.h"

namespace {

using fake::FakeBuffer;

// Fixture for placement. Each test starts with a shown status window and a loaded sound table,
// changes the shared globals such as PlayerX or MusicTrack, calls one placement function, and
// reads the outcome from the fake buffers or from the platform record p.
class Placement : public fake::GameTest {
 protected:
  void SetUp() override {
    // The window comes first because opening the device passes its handle on. RunFor yields false
    // when the body finished without ending the program, so a failed load stops the test here.
    frmQuillmarsh::Show();
    ASSERT_FALSE(RunFor(100000, [] { InitSound(); }));
  }
  // The cast is unchecked. It holds because the fake platform made the buffers, and the entry must
  // already be loaded, since an empty one would be dereferenced as null.
  static FakeBuffer& Fake(Sound3D& s) { return *static_cast<FakeBuffer*>(s.Buffer.get()); }
  static void ExpectAt(Sound3D& s, float x, float y, float z) {
    EXPECT_NEAR(Fake(s).x, x, 1e-4);
    EXPECT_NEAR(Fake(s).y, y, 1e-4);
    // The height is a fixed -1 in these tests, so it is compared exactly, while x and y come from
    // float arithmetic and get a tolerance.
    EXPECT_EQ(Fake(s).z, z);
  }
};

TEST_F(Placement, RotateFacingTurnsClockwiseOnTheMap) {
  // On the map y grows southwards, so north is (0, -1). A turn of 90 gives (1, 0), east, and 45
  // gives north-east with both parts at 0.7071.
  struct { float angle, x, y; } cases[] = {
      {90, 1, 0}, {-90, -1, 0}, {180, 0, 1}, {45, 0.70710677f, -0.70710677f}, {0, 0, -1},
  };
  for (const auto& c : cases) {
    // Turns add up in the global vector, so each case starts again from north.
    FacingVector = Vec3f{0, -1, 0};
    RotateFacing(c.angle);
    EXPECT_NEAR(FacingVector.x, c.x, 1e-6) << c.angle;
    EXPECT_NEAR(FacingVector.y, c.y, 1e-6) << c.angle;
    EXPECT_EQ(FacingVector.z, 0) << c.angle;
  }
}

TEST_F(Placement, ManySmallTurnsStayUnitLengthAndFlat) {
  FacingVector = Vec3f{0, -1, 0};
  // One circle is 1440 turns of 0.25 degrees, 5760 turns in all. The length may not drift by more
  // than 1e-6, but the direction is allowed 1e-3 for rounding gathered on the way.
  for (int i = 0; i < 1440 * 4; ++i) RotateFacing(0.25f);  // four full circles
  EXPECT_NEAR(std::hypot(FacingVector.x, FacingVector.y), 1.0, 1e-6);
  EXPECT_EQ(FacingVector.z, 0);
  EXPECT_NEAR(FacingVector.y, -1, 1e-3);
}

TEST_F(Placement, TheListenerLooksAlongTheFacingWithTopUp) {
  // InitSound left the facing at north, so a quarter turn clockwise makes it east.
  RotateFacing(90);
  UpdateListenerOrientation();
  EXPECT_NEAR(p.listenerFront[0], 1, 1e-6);
  EXPECT_NEAR(p.listenerFront[1], 0, 1e-6);
  EXPECT_EQ(p.listenerFront[2], 0);
  EXPECT_EQ(p.listenerTop[0], 0);
  EXPECT_EQ(p.listenerTop[1], 0);
  EXPECT_EQ(p.listenerTop[2], 1);
}

TEST_F(Placement, MusicSitsOneCellBehindThePlayer) {
  PlayerX = 25, PlayerY = 25;
  MusicTrack = 0;
  PlaceMusic(270);  // facing north: the music is to the south
  // One cell is three units of sound space: 25 * 3 = 75 across, and 25 * 3 + 3 = 78 for one cell
  // further south.
  ExpectAt(MusicSounds[0], 75, 78, -1);
  // The marker uses another scale, 200 per cell with an offset of 10 towards the music: 25 * 200 =
  // 5000 and 25 * 200 + 10 = 5010.
  EXPECT_EQ(p.Control(frmQuillmarsh::shpMusic).left, 5000);
  EXPECT_EQ(p.Control(frmQuillmarsh::shpMusic).top, 5010);
  EXPECT_TRUE(p.CallsOf("position", "music/action.wav").empty());

  MusicTrack = 1;
  PlayerX = 10, PlayerY = 40;
  PlaceMusic(0);  // facing east: the action music is to the west
  // West is one cell less in x: 10 * 3 - 3 = 27, and 40 * 3 = 120. The marker follows with 10 *
  // 200 - 10 = 1990.
  ExpectAt(MusicSounds[1], 27, 120, -1);
  EXPECT_EQ(p.Control(frmQuillmarsh::shpMusic).left, 1990);
  EXPECT_EQ(p.Control(frmQuillmarsh::shpMusic).top, 8000);
  ExpectAt(MusicSounds[0], 75, 78, -1);  // the ambience stays where it was
}

TEST_F(Placement, LocatorSoundsOneCellTowardsTheSecondBox) {
  AmmoBoxes[1].X = 45, AmmoBoxes[1].Y = 5;
  PlayerX = 45, PlayerY = 25;  // the box lies due north, bearing 270
  const int textWritesBefore = int(p.window->textWrites);
  PlaceLocator();
  // 45 * 3 = 135 and 25 * 3 - 3 = 72. Only the direction to the box counts, not its distance.
  ExpectAt(LocatorSound, 135, 72, -1);
  PlayerX = 25, PlayerY = 5;  // due east, twenty cells away: still one cell
  PlaceLocator();
  ExpectAt(LocatorSound, 78, 15, -1);
  // Placing the locator must not write to any text field of the window.
  EXPECT_EQ(int(p.window->textWrites), textWritesBefore);
}

TEST_F(Placement, PlaceAtScalesCellsIntoSoundSpace) {
  PlaceAt(ZombieWalkSound, 12.5f, 7);
  ExpectAt(ZombieWalkSound, 37.5f, 21, -1);
}

TEST_F(Placement, BeaconsLoseFourTenthsOfADecibelPerCell) {
  // Halves go to the even cell, so 24.5 drops to 24 while 25.5 rises to 26. Box 0 is then exactly
  // ten cells away, and 10 * -40 gives -400.
  PlayerX = 24.5f, PlayerY = 25.5f;  // rounds to (24, 26)
  const struct { float x, y; Flag taken; } boxes[4] = {
      {34, 26, kFalse}, {24.4f, 26.4f, kFalse}, {24, 20, kTrue}, {30, 34, kFalse}};
  for (int i = 0; i < 4; ++i) {
    AmmoBoxes[i].X = boxes[i].x, AmmoBoxes[i].Y = boxes[i].y, AmmoBoxes[i].Taken = boxes[i].taken;
    // The odd starting value tells a volume set to 0 from one that was never touched.
    AmmoBoxes[i].BeaconSound.Buffer->SetVolume(-1);
  }
  UpdateAmmoBoxVolumes();
  EXPECT_EQ(Fake(AmmoBoxes[0].BeaconSound).volume, -400);  // ten cells east
  EXPECT_EQ(Fake(AmmoBoxes[1].BeaconSound).volume, 0);     // the player's own cell
  EXPECT_EQ(Fake(AmmoBoxes[2].BeaconSound).volume, -1);    // taken: left alone
  EXPECT_EQ(Fake(AmmoBoxes[3].BeaconSound).volume, -400);  // (6, 8) away: ten cells
}

TEST_F(Placement, ActionMusicByDistanceToTheZombie) {
  MusicTrack = 1;
  PlayerX = 20, PlayerY = 20;
  // Up to three cells the music stays full, and each further cell takes off 80: 13 cells give -80
  // * 10 = -800. In the last case 20.5 and 30.5 round to 20 and 30, so the distance is 10 and the
  // volume -560. A null att means the field is not written.
  const struct { float zx, zy; int volume; const char* closest; const char* att; } cases[] = {
      {22, 20, 0, "2", nullptr}, {20, 23, 0, "3", "0"}, {33, 20, -800, "13", "-800"},
      {24, 23, -160, "5", "-160"}, {20.5f, 30.5f, -560, "10", "-560"},
  };
  for (const auto& c : cases) {
    Zombie.State = 0, Zombie.X = c.zx, Zombie.Y = c.zy;
    // Neither -5 nor the text x is an expected result, so both show whether the update wrote
    // anything.
    MusicSounds[1].Buffer->SetVolume(-5);
    frmQuillmarsh::SetText(frmQuillmarsh::txtAtt, "x");
    const int front = p.window->zCounter;
    UpdateActionMusicVolume();
    EXPECT_EQ(Fake(MusicSounds[1]).volume, c.volume) << c.closest;
    EXPECT_EQ(p.Control(frmQuillmarsh::txtClosest).text, c.closest);
    EXPECT_EQ(p.Control(frmQuillmarsh::txtAtt).text, c.att ? c.att : "x") << c.closest;
    // The indicator comes to the front only when the music is attenuated.
    EXPECT_EQ(p.window->zCounter != front, c.att != nullptr) << c.closest;
    if (c.att) {
      EXPECT_EQ(p.Control(frmQuillmarsh::shpInd1).zOrder, p.window->zCounter);
    }
  }
}

TEST_F(Placement, ActionMusicWithTheZombieDead) {
  MusicTrack = 1;
  Zombie.State = 1, Zombie.X = 40, Zombie.Y = 40;
  MusicSounds[1].Buffer->SetVolume(-700);
  // With State 1 the distance is not used: the zombie stands far off at (40, 40), yet the closest
  // field reads 0.
  UpdateActionMusicVolume();  // no cue playing: nothing changes
  EXPECT_EQ(Fake(MusicSounds[1]).volume, -700);
  EXPECT_EQ(p.Control(frmQuillmarsh::txtClosest).text, "0");
  PlaySound("sounds/hurt.wav", 0);
  UpdateActionMusicVolume();  // a cue is playing: full loudness
  EXPECT_EQ(Fake(MusicSounds[1]).volume, 0);
}

TEST_F(Placement, AmbienceIsBroughtBackToFullLoudness) {
  MusicTrack = 0;
  // This is the level DuckMusic leaves behind. Only the current track is restored, so the action
  // music keeps its -300.
  MusicSounds[0].Buffer->SetVolume(-1400);
  MusicSounds[1].Buffer->SetVolume(-300);
  UpdateActionMusicVolume();
  EXPECT_EQ(Fake(MusicSounds[0]).volume, 0);
  EXPECT_EQ(Fake(MusicSounds[1]).volume, -300);
  const size_t volumeCalls = p.CallsOf("volume", "music/ambience.wav").size();
  UpdateActionMusicVolume();  // already full: no further call
  EXPECT_EQ(p.CallsOf("volume", "music/ambience.wav").size(), volumeCalls);
}

}  // namespace
