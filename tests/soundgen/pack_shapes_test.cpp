// Shapes in time: every one-shot dies away inside its file (no tail cut off,
// no step at the end), and the boss's attack call winds up to its strike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "pack_reader.h"
#include "spectrum.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;

TEST(SoundPackShapes, EveryOneShotFadesSixtyDecibelsBeforeItsEnd) {
  int checked = 0;
  for (const std::string& name : GameFiles()) {
    const soundgen::Role role = packtest::RoleOf(name);
    if (packtest::IsLoop(name) || role == soundgen::Role::kSpeech) continue;
    SCOPED_TRACE(name);
    ++checked;
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    for (int c = 0; c < pcm.channels; ++c) {
      const std::vector<double> db = packtest::WindowLevelsDb(packtest::Channel(pcm, c), pcm.sampleRate, 0.01);
      ASSERT_GE(db.size(), 3u);
      const double loudest = *std::max_element(db.begin(), db.end());
      EXPECT_LE(db.back() - loudest, -60.0) << "channel " << c << ": the last 10 ms are not yet silent";
    }
  }
  EXPECT_EQ(checked, 42);  // 41 effects and the pause
}

TEST(SoundPackShapes, TheBossAttackCallRisesToItsStrike) {
  // The player hears the blow coming: the call grows louder until its last
  // moment, when the strike lands, and then stops.
  const platform::PcmSound pcm = platform::LoadWavFile(PackPath("sounds/mon_attack.wav"));
  const std::vector<double> db = packtest::WindowLevelsDb(packtest::MonoOf(pcm), pcm.sampleRate, 0.05);
  const size_t peak = size_t(std::max_element(db.begin(), db.end()) - db.begin());
  const double peakAt = double(peak) * 0.05;
  std::printf("mon_attack: loudest at %.2f s of %.2f s\n", peakAt, pcm.seconds());
  EXPECT_GE(peakAt, 0.6 * pcm.seconds()) << "the call peaks too early to lead to the strike";
  // Each quarter of the wind-up louder than the one before, the first far below the strike.
  double quarter[4] = {0, 0, 0, 0};
  for (int q = 0; q < 4; ++q) {
    const size_t from = peak * size_t(q) / 4, to = std::max(from + 1, peak * size_t(q + 1) / 4);
    for (size_t i = from; i < to; ++i) quarter[q] += db[i] / double(to - from);
  }
  for (int q = 1; q < 4; ++q) EXPECT_GT(quarter[q], quarter[q - 1] + 1.0) << "quarter " << q;
  EXPECT_LE(quarter[0], db[peak] - 12.0);
}

}  // namespace
