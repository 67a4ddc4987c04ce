// The generated pack holds every file the game reads, each decodable by the
// game's own reader, in a format the game can place, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "audio/learn_files.h"
#include "fake/test_pack.h"
#include "pack_reader.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;

TEST(SoundPack, EveryFileTheGameReadsExistsAndDecodes) {
  const std::vector<std::string> names = GameFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(PackPath(name))) << "missing from the pack";
    platform::PcmSound pcm;
    ASSERT_NO_THROW(pcm = platform::LoadWavFile(PackPath(name)));
    EXPECT_GT(pcm.frames(), 0u);
  }
}

TEST(SoundPack, HoldsExactlyTheGamesFilesAndTheTestPacksList) {
  const std::vector<std::string> game = GameFiles();
  std::set<std::string> gameNames(game.begin(), game.end());
  std::set<std::string> listed(fake::AllPackFiles().begin(), fake::AllPackFiles().end());
  // Besides them, the optional words of the tour and the help.
  gameNames.insert(OptionalSoundFiles().begin(), OptionalSoundFiles().end());
  listed.insert(OptionalSoundFiles().begin(), OptionalSoundFiles().end());
  std::set<std::string> onDisk;
  for (const char* dir : {"sounds", "music", "menu"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(packtest::PackDir() + "/" + dir))
      if (entry.is_regular_file())
        onDisk.insert(std::filesystem::relative(entry.path(), packtest::PackDir()).generic_string());
  EXPECT_EQ(onDisk, gameNames) << "the pack and the game's list differ";
  EXPECT_EQ(onDisk, listed) << "the pack and the test pack's list differ";
}

TEST(SoundPack, SixteenBitAtTheMixersRateAndMonoWhereverPlaced) {
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    EXPECT_EQ(packtest::BitsPerSample(PackPath(name)), 16);
    EXPECT_EQ(pcm.sampleRate, 44100) << "OpenAL Soft mixes at 44.1 kHz and would resample anything else";
    if (packtest::IsPositional(name)) {
      EXPECT_EQ(pcm.channels, 1) << "a 3D sound must be mono to be placed";
    }
  }
}

TEST(SoundPack, CuesAreShortAndMusicIsLong) {
  // The game waits for many cues to end; only music, loops and the long
  // ambient sounds may run past a second and a half.
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const double seconds = platform::LoadWavFile(PackPath(name)).seconds();
    if (name.rfind("music/", 0) == 0) {
      EXPECT_GE(seconds, 20.0);
    }
    if (!packtest::MayBeLong(name)) {
      EXPECT_LE(seconds, 1.5);
    }
    EXPECT_GE(seconds, 0.05);
  }
}

TEST(SoundPack, NoTwoFilesAreTheSameRecording) {
  std::vector<std::pair<std::vector<int16_t>, std::string>> all;
  for (const std::string& name : GameFiles()) all.push_back({platform::LoadWavFile(PackPath(name)).samples, name});
  std::sort(all.begin(), all.end());
  for (size_t i = 1; i < all.size(); ++i)
    EXPECT_NE(all[i].first, all[i - 1].first) << all[i].second << " and " << all[i - 1].second;
}

TEST(SoundPack, FitsInSixtyFourMegabytes) {
  // Everything the generator writes, the game's table and the extras beside it.
  uintmax_t bytes = 0;
  size_t files = 0;
  for (const char* dir : {"sounds", "music", "menu"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(packtest::PackDir() + "/" + dir))
      if (entry.is_regular_file()) bytes += entry.file_size(), ++files;
  std::printf("pack size: %.2f MB in %zu files\n", double(bytes) / 1e6, files);
  EXPECT_GE(files, GameFiles().size());
  EXPECT_LE(bytes, 64u * 1000 * 1000);
}

}  // namespace
