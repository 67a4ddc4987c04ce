// Spectra of the pack: nothing near the top of the band, where it would only
// alias or hiss; enough highs in every placed cue for HRTF to place it; rain
// made of single drops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "pack_reader.h"
#include "spectrum.h"

namespace {

using packtest::GameFiles;
using packtest::PackPath;

TEST(SoundPackSpectra, NothingAboveFortySixHundredthsOfTheRate) {
  // Partials stop at 0.45 of the rate; the band-limiting filter leaves at most
  // its stop-band floor beyond 0.46.
  for (const std::string& name : GameFiles()) {
    SCOPED_TRACE(name);
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    for (int c = 0; c < pcm.channels; ++c) {
      const double share = packtest::BandShare(packtest::Channel(pcm, c), pcm.sampleRate, 0.46 * pcm.sampleRate,
                                               pcm.sampleRate);
      EXPECT_LE(10 * std::log10(share + 1e-30), -60.0) << "channel " << c;
    }
  }
}

TEST(SoundPackSpectra, EveryPlacedCueHasAQuarterOfItsEnergyBetweenTwoAndTwelveKilohertz) {
  // Where the head and the pinnae shape a sound most: without energy there,
  // HRTF has nothing to place (music is placed too, but as a bed, not a cue).
  int cues = 0;
  for (const std::string& name : GameFiles()) {
    if (!packtest::IsPositional(name) || packtest::RoleOf(name) == soundgen::Role::kMusic) continue;
    SCOPED_TRACE(name);
    ++cues;
    const platform::PcmSound pcm = platform::LoadWavFile(PackPath(name));
    const double share = packtest::BandShare(packtest::MonoOf(pcm), pcm.sampleRate, 2000, 12000);
    std::printf("%-28s %4.1f %% in 2-12 kHz\n", name.c_str(), 100 * share);
    EXPECT_GE(share, 0.25);
  }
  EXPECT_EQ(cues, 23);  // locator, ammo box, respawn, horse, 3 thunders, 10 zombie and 6 boss sounds
}

TEST(SoundPackSpectra, RainIsMadeOfSingleDrops) {
  // Plain noise has a kurtosis of 3; drops, each a click standing out of the
  // quiet between them, give far more where they ring (1.5-6 kHz).
  const platform::PcmSound pcm = platform::LoadWavFile(PackPath("sounds/rainloop.wav"));
  ASSERT_EQ(pcm.channels, 2);
  for (int c = 0; c < 2; ++c) {
    const double k = packtest::Kurtosis(packtest::BandPassed(packtest::Channel(pcm, c), pcm.sampleRate, 1500, 6000));
    std::printf("rain channel %d: kurtosis %.1f in 1.5-6 kHz\n", c, k);
    EXPECT_GE(k, 6.0) << "channel " << c;
  }
}

}  // namespace
