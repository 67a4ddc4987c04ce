// The pack's words for the sound tour and the spoken help: one recording for
// every group, name, meaning and phrase of the game's table, spoken like the
// rest of the pack's speech, and a table that plays only the game's own cues.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "audio/learn_files.h"
#include "pack_reader.h"

namespace {

using packtest::PackPath;

// The list's length is checked first, then each recording in turn for format, duration and level.
// Most checks carry on after a failure, so one run reports several faults of a file.
TEST(SoundPackWords, EveryTourEntryHelpPhraseAndSummaryWordHasItsRecording) {
  // The pack's speech rate, taken from a word the game cannot do without.
  const int speechRate = platform::LoadWavFile(PackPath("menu/mnuExiting.wav")).sampleRate;
  // The count is derived from the table, two recordings for each entry, and a mismatch ends the
  // test before any listed file is opened.
  ASSERT_EQ(OptionalSoundFiles().size(),
            size_t(1 + std::size(Learn::kGroups) + 2 * Learn::kEntryCount + Learn::kHelpCount +
                   std::size(Learn::Summary::kAll)));
  for (const std::string& name : OptionalSoundFiles()) {
    SCOPED_TRACE(name);
    // A missing file ends the whole test here, so the load below is not tried on it and later
    // names go unchecked.
    ASSERT_TRUE(std::filesystem::is_regular_file(PackPath(name))) << "missing from the pack";
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, speechRate);
    EXPECT_EQ(packtest::BitsPerSample(PackPath(name)), 16);
    EXPECT_GE(pcm.seconds(), 0.15);
    EXPECT_LE(pcm.seconds(), 8.0) << "a tour or help phrase should be short";
    const packtest::Measured m = packtest::MeasureLoudness(pcm);
    const soundgen::LevelTarget target = soundgen::TargetOf(soundgen::Role::kSpeech);
    // LevelFor picks the reading that the speech target is stated in; the tolerance is 1.0 here,
    // against 0.5 for the game's own files in pack_levels_test.cpp.
    EXPECT_NEAR(packtest::LevelFor(m, target.by), target.value, 1.0);
    EXPECT_LE(m.samplePeakDb, soundgen::kSamplePeakDbfs + 0.01);
    EXPECT_LE(m.truePeakDb, soundgen::kTruePeakDbtp + 0.01);
  }
}

TEST(SoundPackWords, NoTwoPhrasesAreTheSameRecording) {
  // Whole sample vectors are the keys, so only sample-for-sample copies collide; insert then
  // returns false in second.
  std::set<std::vector<int16_t>> seen;
  for (const std::string& name : OptionalSoundFiles())
    EXPECT_TRUE(seen.insert(platform::LoadWavFile(PackPath(name)).samples).second) << name;
}

TEST(SoundPackWords, TheTourPlaysGameCuesInGroupsAndPlacesOnlyMonoOnes) {
  const std::vector<std::string> game = packtest::GameFiles();
  std::set<std::string> ids;
  int lastGroup = 0;
  std::set<int> groupsSeen;
  for (const auto& entry : Learn::kEntries) {
    const std::string cue = Learn::CueFile(entry);
    SCOPED_TRACE(cue);
    EXPECT_NE(std::find(game.begin(), game.end(), cue), game.end()) << "not a file of the game";
    EXPECT_TRUE(ids.insert(entry.id).second) << "two entries share the id " << entry.id;
    // Groups may repeat or rise but not fall: 0, 0, 1 passes, while 0, 1, 0 fails at the third
    // entry.
    EXPECT_GE(int(entry.group), lastGroup) << "a group's entries must follow each other";
    EXPECT_LT(size_t(entry.group), std::size(Learn::kGroups));
    lastGroup = entry.group;
    groupsSeen.insert(entry.group);
    const bool placed = entry.kind == Learn::CueKind::Positional || entry.kind == Learn::CueKind::PositionalLoop;
    if (placed) {
      EXPECT_EQ(platform::LoadWavFile(PackPath(cue)).channels, 1) << "a placed cue must be mono";
    }
    const bool looped = entry.kind == Learn::CueKind::Loop || entry.kind == Learn::CueKind::PositionalLoop;
    // Equality works both ways: a one-shot marked as a loop fails, and so does a loop marked as a
    // one-shot.
    EXPECT_EQ(looped, packtest::IsLoop(cue)) << "the game loops exactly these";
  }
  // Each index was held below the number of groups, so an equal count of distinct ones means no
  // group is left out.
  EXPECT_EQ(groupsSeen.size(), std::size(Learn::kGroups)) << "a group without entries";
}

}  // namespace
