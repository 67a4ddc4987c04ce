// The sound table: what is loaded, in which order, with which description,
// and the boxes a missing or broken file brings up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/sound_bank.h"
#include "audio/sound_device.h"
#include "audio/sound_files.h"
#include "fake/test_pack.h"
#include "shell/game_state.h"
#include "shell/start_up.h"

namespace {

using fake::GameTest;

// One expected creation. The position of a row in the table is its place in the loading order.
struct Expected {
  std::string file;
  uint32_t flags;
  uint32_t size;
  double minDistance;  // 0: a plain sound, no 3D control
};

// The two flag words used by the table. The first goes with a minimum distance of 10, the second
// with none.
constexpr uint32_t k3D = 0x20090, k2D = 0xE0;

// Builds the 38 rows by hand instead of asking the sound bank, so a change in loading order or
// description has to be repeated here on purpose.
std::vector<Expected> ExpectedTable() {
  std::vector<Expected> t;
  auto d3 = [&](std::string f) { t.push_back({std::move(f), k3D, 44100, 10}); };
  auto d2 = [&](std::string f) { t.push_back({std::move(f), k2D, 44100, 0}); };
  d3("sounds/locator.wav");
  for (int n = 1; n <= 4; ++n) d2("sounds/walk0" + std::to_string(n) + ".wav");
  d2("sounds/shotgun_fire.wav");
  // Beacon and respawn sounds alternate box by box, not four of one and then four of the other.
  for (int i = 0; i < 4; ++i) {
    d3("sounds/ammobox.wav");
    d3("sounds/respawn.wav");
  }
  d3("sounds/horseq.wav");
  d2("sounds/rainloop.wav");
  d2("sounds/voices.wav");
  for (int n = 1; n <= 3; ++n) d3("sounds/thunder0" + std::to_string(n) + ".wav");
  d3("music/ambience.wav");
  d3("music/action.wav");
  d3("sounds/zwalk.wav");
  d3("sounds/Zombie_death.wav");
  for (int n = 1; n <= 4; ++n) d3("sounds/howl0" + std::to_string(n) + ".wav");
  // Here too the families interleave: hit 1, vocal 1, hit 2, vocal 2.
  for (int n = 1; n <= 2; ++n) {
    d3("sounds/Zombie_hit0" + std::to_string(n) + ".wav");
    d3("sounds/vocal0" + std::to_string(n) + ".wav");
  }
  d3("sounds/mon_attack.wav");
  d3("sounds/mon_appear.wav");
  d3("sounds/mon_disappear.wav");
  d3("sounds/boss_death.wav");
  for (int n = 1; n <= 2; ++n) d3("sounds/boss_injured0" + std::to_string(n) + ".wav");
  return t;
}

TEST_F(GameTest, LoadSoundsCreatesTheTableInOrderWithItsDescriptions) {
  ASSERT_FALSE(RunFor(10000, [] { InitSound(); }));
  const auto expected = ExpectedTable();
  const auto creates = p.CallsOf("create");
  // Both sizes are asserted before the loop, because it indexes creates with positions from
  // expected.
  ASSERT_EQ(creates.size(), 38u);
  ASSERT_EQ(expected.size(), 38u);
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& e = expected[i];
    const auto& c = creates[i];
    EXPECT_EQ(c.file, e.file) << i;
    EXPECT_EQ(c.values.at(0), e.flags) << e.file;
    EXPECT_EQ(c.values.at(1), e.size) << e.file;
    // The lookup by id throws if the buffer is gone, so it also proves that each table buffer is
    // still alive after loading.
    const fake::FakeBuffer* buffer = p.liveBuffers.at(c.buffer);
    EXPECT_EQ(buffer->desc.algorithm, e.minDistance ? "DS3DALG_HRTF_FULL" : "DS3DALG_DEFAULT")
        << e.file;
    // The minimum distance is the only call made on a fresh buffer.
    std::vector<std::string> ops;
    // Collects everything done to this buffer apart from its creation, over the whole record, so a
    // stray volume or play call shows up as well.
    for (const auto& call : p.calls)
      if (call.buffer == c.buffer && call.op != "create") ops.push_back(call.op);
    if (e.minDistance) {
      ASSERT_EQ(ops, std::vector<std::string>{"mindistance"}) << e.file;
      EXPECT_EQ(buffer->minDistance, e.minDistance) << e.file;
    } else {
      EXPECT_TRUE(ops.empty()) << e.file;
    }
  }
  // Loading must stay silent.
  EXPECT_TRUE(p.PlayedFiles().empty());
  // Four boxes, four buffers each of their own.
  EXPECT_NE(AmmoBoxes[0].BeaconSound.Buffer.get(), AmmoBoxes[1].BeaconSound.Buffer.get());
  EXPECT_NE(AmmoBoxes[2].RespawnSound.Control3D, AmmoBoxes[3].RespawnSound.Control3D);
  // The order of creation does not show which variable received which file, so two entries are
  // checked by name.
  EXPECT_EQ(static_cast<fake::FakeBuffer*>(ZombieWalkSound.Buffer.get())->file, "sounds/zwalk.wav");
  EXPECT_EQ(static_cast<fake::FakeBuffer*>(BossInjuredSounds[1].Buffer.get())->file,
            "sounds/boss_injured02.wav");
}

TEST_F(GameTest, MenuMusicIsThe44kVariant) {
  ASSERT_FALSE(RunFor(10000, [] {
    InitSound();
    // The menu music is not part of the table InitSound loads, so it needs this call of its own,
    // made once the device is open.
    CreateSoundBuffer3D44k(MenuMusic, SoundFile::MenuMusic);
  }));
  const auto* menu = p.BufferOf("music/menu.wav");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->desc.flags, 0x90u);
  EXPECT_EQ(menu->desc.bufferBytes, 88020u);
  EXPECT_EQ(menu->desc.algorithm, "DS3DALG_HRTF_FULL");
  // Ten times the minimum distance of the table's 3D sounds.
  EXPECT_EQ(menu->minDistance, 100);
}

TEST_F(GameTest, ReloadingAnEntryReleasesTheOldBufferFirst) {
  ASSERT_FALSE(RunFor(10000, [&] {
    InitSound();
    // The old sound is running when its entry is reloaded, so the test covers replacing a buffer
    // in use.
    FootstepSounds[0].Buffer->Play(0);
    CreateSoundBuffer(FootstepSounds[0], SoundFile::FamilyFile(SoundFile::Family::Mud, 0));
  }));
  // No live buffer carries the old file any more. The entry owned it, and loading mud01 into that
  // entry released it.
  EXPECT_EQ(p.BufferOf("sounds/walk01.wav"), nullptr);
  ASSERT_NE(p.BufferOf("sounds/mud01.wav"), nullptr);
  // The release comes before the new creation.
  size_t released = 0, created = 0;
  // Notes the positions of both calls in the shared record. InitSound loads no mud file, so the
  // creation found is the one from the reload.
  for (size_t i = 0; i < p.calls.size(); ++i) {
    if (p.calls[i].op == "release" && p.calls[i].file == "sounds/walk01.wav") released = i;
    if (p.calls[i].op == "create" && p.calls[i].file == "sounds/mud01.wav") created = i;
  }
  EXPECT_LT(released, created);
}

// Replaces a pack file with the given content, or only removes it when the content is empty. Call
// it before the code that loads the file, since a buffer already created does not change.
void Break(const std::string& folder, const std::string& file, const std::string& with) {
  const std::string path = folder + "/" + file;
  std::filesystem::remove(path);
  if (!with.empty()) std::ofstream(path, std::ios::binary) << with;
}

// The error the platform gives for a file, as the boxes will show it.
platform::Error ErrorOf(const std::string& path) {
  try {
    // Opens a device of its own, because the tests ask for the error before InitSound has set one
    // up.
    platform::Current().CreateSoundDevice()->CreateSoundBufferFromFile(path, {});
  } catch (const platform::Error& e) {
    return e;
  }
  // Reached only if the file loaded. Callers assert a non-zero code, so a file that was not really
  // broken fails the test there.
  return platform::Error(0, "", "");
}

TEST_F(GameTest, AMissing3DFileShowsBothBoxesAndEnds) {
  Break(folder.path(), "sounds/thunder02.wav", "");
  const platform::Error e = ErrorOf(folder.path() + "/sounds/thunder02.wav");
  ASSERT_NE(e.code(), 0);
  // Failure codes of the platform are negative, and the minus sign has to appear in the box text
  // as well.
  ASSERT_LT(e.code(), 0);
  ASSERT_TRUE(RunFor(10000, [] { InitSound(); }));
  // A 3D sound brings up two boxes: first the procedure, file and code, then the source and
  // description of the same error.
  ASSERT_EQ(p.messageBoxes.size(), 2u);
  EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
  EXPECT_EQ(p.messageBoxes[0].second,
            "CreateSoundBuffer3D: sounds/thunder02.wav   Error: " + std::to_string(e.code()));
  EXPECT_EQ(p.messageBoxes[1].first, "Error");
  EXPECT_EQ(p.messageBoxes[1].second, "Error # " + std::to_string(e.code()) + " was generated by " +
                                          e.source() + "\r" + e.description());
  ASSERT_TRUE(p.endStatus.has_value());
  EXPECT_NE(*p.endStatus, 0);
  // Nothing after the failing entry was attempted.
  EXPECT_EQ(p.CallsOf("create", "music/ambience.wav").size(), 0u);
}

TEST_F(GameTest, ABrokenMenuMusicShowsThe44kBoxes) {
  // The file exists but is no complete wave file, so the failure comes from reading it and not
  // from looking it up.
  Break(folder.path(), "music/menu.wav", "RIFF\x10\0\0\0WAVEfmt junk");
  const platform::Error e = ErrorOf(folder.path() + "/music/menu.wav");
  ASSERT_NE(e.code(), 0);
  ASSERT_TRUE(RunFor(10000, [] {
    InitSound();
    CreateSoundBuffer3D44k(MenuMusic, SoundFile::MenuMusic);
  }));
  ASSERT_EQ(p.messageBoxes.size(), 2u);
  // The first box must name the 44k procedure, which tells this failure from one in
  // CreateSoundBuffer3D.
  EXPECT_EQ(p.messageBoxes[0],
            std::make_pair(std::string("Quillmarsh"),
                           "CreateSoundBuffer3D44k: music/menu.wav   Error: " + std::to_string(e.code())));
  EXPECT_EQ(p.messageBoxes[1].first, "Error");
  EXPECT_EQ(p.messageBoxes[1].second, "Error # " + std::to_string(e.code()) + " was generated by " +
                                          e.source() + "\r" + e.description());
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

TEST_F(GameTest, AMissing2DFileShowsOneBoxAndEnds) {
  Break(folder.path(), "sounds/voices.wav", "");
  const platform::Error e = ErrorOf(folder.path() + "/sounds/voices.wav");
  ASSERT_NE(e.code(), 0);
  ASSERT_TRUE(RunFor(10000, [] { InitSound(); }));
  // Unlike the 3D loaders, the plain one puts everything into a single box.
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_EQ(p.messageBoxes[0].first, "Quillmarsh");
  // The spacing differs from the 3D boxes: no space after the number sign, and two spaces before
  // the procedure name.
  EXPECT_EQ(p.messageBoxes[0].second, "Error #" + std::to_string(e.code()) + " (" + e.description() +
                                          ")  CreateSoundBuffer: sounds/voices.wav");
  EXPECT_NE(p.endStatus.value_or(0), 0);
}

TEST_F(GameTest, AnEmpty2DFileShowsOneBoxAndEnds) {
  Break(folder.path(), "sounds/walk03.wav", "");
  // Break only deletes here, and opening the stream creates the file again with zero bytes.
  std::ofstream(folder.path() + "/sounds/walk03.wav");  // present, but empty
  const platform::Error e = ErrorOf(folder.path() + "/sounds/walk03.wav");
  ASSERT_NE(e.code(), 0);
  ASSERT_TRUE(RunFor(10000, [] { InitSound(); }));
  ASSERT_EQ(p.messageBoxes.size(), 1u);
  EXPECT_EQ(p.messageBoxes[0].second, "Error #" + std::to_string(e.code()) + " (" + e.description() +
                                          ")  CreateSoundBuffer: sounds/walk03.wav");
  EXPECT_NE(p.endStatus.value_or(0), 0);
  // walk04 directly follows walk03 in the table, so its absence shows that loading stopped at the
  // failing entry.
  EXPECT_EQ(p.CallsOf("create", "sounds/walk04.wav").size(), 0u);
}

}  // namespace
