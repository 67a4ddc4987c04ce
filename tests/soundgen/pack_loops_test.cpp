// Loops join seamlessly: the step from a loop's last sample back to its first
// is no larger than a typical step inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "pack_reader.h"

namespace {

TEST(SoundPackLoops, EveryLoopJoinsWithoutAClick) {
  int loops = 0;
  for (const std::string& name : packtest::GameFiles()) {
    if (!packtest::IsLoop(name)) continue;
    SCOPED_TRACE(name);
    ++loops;
    const platform::PcmSound pcm = platform::LoadWavFile(packtest::PackPath(name));
    const size_t frames = pcm.frames(), ch = size_t(pcm.channels);
    ASSERT_GT(frames, 1000u);
    for (size_t c = 0; c < ch; ++c) {
      double sum = 0;
      for (size_t i = 1; i < frames; ++i) sum += std::abs(pcm.samples[i * ch + c] - pcm.samples[(i - 1) * ch + c]);
      const double typical = sum / double(frames - 1);
      const double seam = std::abs(pcm.samples[c] - pcm.samples[(frames - 1) * ch + c]);
      EXPECT_LE(seam, typical) << "channel " << c;
    }
  }
  EXPECT_EQ(loops, 7);  // locator, ammo box, rain, zombie walk and the three music loops
}

TEST(SoundPackLoops, MusicIsAWholeNumberOfBeats) {
  // 132, 75 and 60 beats a minute.
  struct Case {
    const char* name;
    double beatSeconds;
  } cases[] = {{"music/action.wav", 60.0 / 132.0}, {"music/menu.wav", 0.8}, {"music/ambience.wav", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double beats = platform::LoadWavFile(packtest::PackPath(c.name)).seconds() / c.beatSeconds;
    EXPECT_NEAR(beats, std::round(beats), 0.001);
  }
}

}  // namespace
